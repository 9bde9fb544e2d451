// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// What tells, before the engine starts, that assistive technology listens.
struct AccessibilityHints {
    bool userChose = false;  // QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set, to whatever
    bool alwaysOn = false;   // QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set
    bool busEnabled = false; // AT_SPI_BUS_ADDRESS is set, or the accessibility bus says it is enabled
};
bool pageAccessibilityWanted(const AccessibilityHints &hints);

// The engine shows page content to assistive technology only when asked
// before it starts; it is asked when Qt's own accessibility will be on. Needs
// the application object. Asks the session bus only where one is given, and
// only a bus launcher already running: no bus is started.
void preparePageAccessibility();
