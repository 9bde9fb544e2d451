// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// The moves between the four windows, each started by a handler.
namespace WindowFlow {
void endSplash();          // first tick of the device window's splash timer
void startDeviceFadeIn();  // the splash window was hidden
void toHomeScreen();       // home button
void backToDevice();       // browser icon on the home screen: fade-out starts
void handOverToDevice();   // home fade-out reached 0
void exitFromHome();       // exit icon
void exitFromDevice();     // Exit in the device window's menu
} // namespace WindowFlow
