// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/X11.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

void flushWindowSystem()
{
    auto *app = qGuiApp;
    if (!app)
        return;
    // The offscreen platform offers the interface without a connection.
    if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t *connection = x11->connection())
            xcb_flush(connection);
}
