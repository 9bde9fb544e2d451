// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QStringList>

// Keeps the terminal quiet: the engine's start-up report, the graphics
// drivers' chatter and pages' console output stay behind logging switches.
// The user's own QT_LOGGING_RULES, driver variables and engine flags win.
void keepTerminalQuiet();

// Warnings Qt or the engine print for a set-up the program chose on purpose;
// they are dropped, everything else goes on as before.
void dropExpectedWarnings(const QStringList &texts);
