// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/EngineSetup.h"
#include "app/QuietTerminal.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {
bool hasExtensions(xcb_connection_t *connection, std::initializer_list<const char *> names)
{
    std::vector<xcb_query_extension_cookie_t> cookies;
    for (const char *name : names)
        cookies.push_back(xcb_query_extension(connection, uint16_t(std::strlen(name)), name));
    bool any = false;
    for (auto cookie : cookies) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        any = any || (reply && reply->present);
        std::free(reply);
    }
    return any;
}

bool isSet(const QByteArray &value)
{
    return !value.isEmpty() && value != "0" && value.toLower() != "false";
}

QByteArray switchName(const QByteArray &flag)
{
    const qsizetype equals = flag.indexOf('=');
    QByteArray name = equals < 0 ? flag : flag.left(equals);
    while (name.startsWith('-'))
        name.remove(0, 1);
    return name;
}

GlHints readGlHints()
{
    GlHints hints;
    hints.libglAlwaysSoftware = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    hints.galliumDriver = qgetenv("GALLIUM_DRIVER");
    hints.x11 = qgetenv("QT_QPA_PLATFORM").startsWith("xcb");
    if (!hints.x11)
        return hints;
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray host = display.left(display.lastIndexOf(':'));
    // "host:0" and "localhost:10" (ssh) go over TCP: no direct rendering.
    hints.localDisplay = host.isEmpty() || host == "unix" || host.startsWith('/');
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection))
        hints.directRendering = hasExtensions(connection, {"DRI3", "DRI2", "NV-GLX"});
    xcb_disconnect(connection);
    return hints;
}

bool choseNoDriver = false;

QByteArrayList ourEngineFlags()
{
    // The zygote that would run unsandboxed is one process and 6-9 MiB more;
    // the renderers stay sandboxed without it.
    return QByteArrayList{"--no-unsandboxed-zygote"} + phoneEngineFlags();
}
} // namespace

QByteArrayList phoneEngineFlags()
{
    // Blink's own names and values (pointer: 1 none, 2 coarse, 4 fine; hover:
    // 1 none, 2 hover), the settings a phone's browser starts with. Without
    // shrinking to fit, a page laid out wider than the screen would widen
    // the viewport itself. A phone's viewport style is left out: the engine
    // would lay a page without the tag out 980 px wide in the screen's
    // pixels, over twice the screen at the zoom, and not shrink it.
    // Scroll bars are hidden: the engine's overlay ones flash at every load,
    // for half a second more of drawing, which a phone's do not.
    return {"--touch-events=enabled",
            "--blink-settings=primaryPointerType=2,availablePointerTypes=2,primaryHoverType=1,availableHoverTypes=1,"
            "maxTouchPoints=1,viewportEnabled=true,viewportMetaEnabled=true,shrinksViewportContentToFit=true,hideScrollbars=true"};
}

bool softwareGl(const GlHints &hints)
{
    if (isSet(hints.libglAlwaysSoftware))
        return true;
    const QByteArray driver = hints.galliumDriver.toLower();
    if (driver == "llvmpipe" || driver == "softpipe" || driver == "swr")
        return true;
    // Other platforms (Wayland) render directly as a rule.
    if (!hints.x11)
        return false;
    return !hints.localDisplay || !hints.directRendering;
}

QByteArray mergedEngineFlags(const QByteArray &user, const QByteArrayList &ours)
{
    const QByteArray simplified = user.simplified();
    const QByteArrayList given = simplified.isEmpty() ? QByteArrayList() : simplified.split(' ');
    QByteArrayList merged;
    for (const QByteArray &flag : ours) {
        const bool set = std::any_of(given.begin(), given.end(),
                                     [&](const QByteArray &g) { return switchName(g) == switchName(flag); });
        if (!set)
            merged << flag;
    }
    merged += given;
    return merged.join(' ');
}

GlUse glUse(const RendererChoice &chosen, bool softwareGl)
{
    // Qt reads an empty variable as an unset one.
    const bool viewChosen = !chosen.quickBackend.isEmpty() || !chosen.rhiBackend.isEmpty();
    if (chosen.xcbGlIntegration == "none")
        return viewChosen ? GlUse::Hardware : GlUse::NoDriver;
    if (viewChosen || !softwareGl)
        return GlUse::Hardware;
    return chosen.xcbGlIntegration.isEmpty() ? GlUse::NoDriver : GlUse::SoftwareView;
}

void prepareEngine()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", mergedEngineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), ourEngineFlags()));
    const RendererChoice chosen{qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND"), qgetenv("QT_XCB_GL_INTEGRATION")};
    const bool probe = chosen.quickBackend.isEmpty() && chosen.rhiBackend.isEmpty() && chosen.xcbGlIntegration != "none";
    const GlUse use = glUse(chosen, probe && softwareGl(readGlHints()));
    // On a software GL the web view's GL compositing costs memory and CPU for
    // nothing, and Mesa's driver with its LLVM some 30-90 MiB more.
    if (use != GlUse::Hardware)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (use == GlUse::NoDriver) {
        choseNoDriver = chosen.xcbGlIntegration.isEmpty();
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        // The engine still asks for a GL context, and is told there is none.
        // Qt 6.8's engine also probes GL and Vulkan for the GPU it reports.
        dropExpectedWarnings({QStringLiteral("QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled"),
                              QStringLiteral("No suitable graphics backend found"),
                              QStringLiteral("QRhiGles2: Failed to create temporary context"),
                              QStringLiteral("QXcbIntegration: Cannot create platform offscreen surface, neither GLX nor EGL are enabled"),
                              QStringLiteral("QRhiGles2: Failed to create context"),
                              QStringLiteral("Failed to create Vulkan instance: -9"),
                              QStringLiteral("Failed to create platform Vulkan instance"),
                              QStringLiteral("Unable to detect GPU vendor.")});
    }
    // The engine shares its GL contexts with Qt's; without GL there is none
    // to share, and asking for one would only print that it failed.
    if (qgetenv("QT_XCB_GL_INTEGRATION") != "none")
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void releaseEngineEnvironment()
{
    if (choseNoDriver)
        qunsetenv("QT_XCB_GL_INTEGRATION");
    choseNoDriver = false;
}
