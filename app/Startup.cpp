// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/Startup.h"
#include "app/EngineSetup.h"
#include "app/QuietTerminal.h"
#include "app/SessionBus.h"
#include "platform/Diskless.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>
#include <unistd.h>

namespace {
// Without an X server Qt's xcb platform aborts with advice about reinstalling;
// the user is told what is missing instead.
void requireX11()
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb"))
        return;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reached = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (reached)
        return;
    std::fputs("corvane: cannot open an X display: it needs X11, or XWayland on a Wayland session\n", stderr);
    std::exit(EXIT_FAILURE);
}
} // namespace

void prepareProcess()
{
    // Placement and opacity need X11; on Wayland that is XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    requireX11();
    // The engine will not start as root with its sandbox on; everyone else keeps it.
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("corvane: running as root, the web engine's sandbox is off\n", stderr);
    }
    preventBusAutolaunch();
    prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    keepTerminalQuiet();
    Diskless::setUp();
}

void processStarted()
{
    releaseEngineEnvironment();
}
