// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Settings that must be made before the application object exists: the X11
// platform, the engine's sandbox rule, no shader cache on disk, a quiet terminal.
void prepareProcess();

// What follows once the application object exists: the environment as the
// user gave it, for the programs the user lets us start.
void processStarted();
