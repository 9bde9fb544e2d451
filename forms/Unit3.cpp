// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "forms/Unit3.h"
#include "app/WindowFlow.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3()
{
    loadDescription();
}

void TForm3::FormHide()
{
    WindowFlow::startDeviceFadeIn();
}

void TForm3::FormClose()
{
    // Nothing: the splash goes at the end of its five seconds, and its going
    // starts the device window's fade-in; a close from the window system
    // would start that early.
}
