// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

class TApplication;

// The four windows in the order the program makes them: the device window
// first (it becomes the main window), then the splash, the home screen and
// the About box.
void createForms(TApplication &application);
