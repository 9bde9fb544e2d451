#pragma once
#include <QByteArray>
#include <QByteArrayList>

// What tells, before the application object exists, whether the GL renderer
// will be a software one (Mesa's llvmpipe: virtual machines, remote desktops,
// Xvfb). Reading it costs one round trip to the X server; no GL is loaded.
struct GlHints {
    QByteArray libglAlwaysSoftware; // LIBGL_ALWAYS_SOFTWARE
    QByteArray galliumDriver;       // GALLIUM_DRIVER
    bool x11 = true;                // the program talks to an X server
    bool localDisplay = true;       // through a local socket: direct rendering is possible
    bool directRendering = false;   // the X server offers DRI3, DRI2 or NVIDIA's GLX
};
bool softwareGl(const GlHints &hints);

// The engine's arguments: ours that the user's QTWEBENGINE_CHROMIUM_FLAGS do
// not already set, then the user's, unchanged.
QByteArray mergedEngineFlags(const QByteArray &user, const QByteArrayList &ours);

// Sets the engine's arguments and, where GL is software, Qt Quick's software
// renderer for the web view, unless the user chose a renderer.
void prepareEngine();
