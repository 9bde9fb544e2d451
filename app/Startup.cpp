#include "app/Startup.h"
#include "app/EngineSetup.h"
#include "app/QuietTerminal.h"
#include "platform/Diskless.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

void prepareProcess()
{
    // Placement and opacity need X11; on Wayland that is XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // The engine will not start as root with its sandbox on; everyone else keeps it.
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("corvane: running as root, the web engine's sandbox is off\n", stderr);
    }
    prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    keepTerminalQuiet();
    Diskless::setUp();
}

void processStarted()
{
    releaseEngineEnvironment();
}
