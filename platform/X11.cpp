// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/X11.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

// Flushes the application's own X connection, if there is one.
void flushWindowSystem()
{
    auto *app = qGuiApp;
    if (!app)
        return;
    // Null on other platforms, such as Wayland.
    if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        xcb_flush(x11->connection());
}
