// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>
#include <exception>
#include <functional>

// The error box's text: a full stop is added unless the message already ends
// in "." or a character with a lower code.
QString messageWithFullStop(const QString &message);

// An error raised inside an event handler stops the handler at that step and
// goes to one report, which the application object sets (its standard error
// box). No error ever reaches Qt's event loop: with no report set it is only
// written to the log.
namespace Guard {
using Report = std::function<void(const QString &text)>;
// Errors go to this report from now on; returns the one before.
Report setReport(Report report);
} // namespace Guard

// Reports an error raised in a handler, its text with the full-stop rule.
void HandleException(const std::exception &error);
// Runs one event handler (an empty one is nothing) under the guard.
void fireHandler(const std::function<void()> &handler);
