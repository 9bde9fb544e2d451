// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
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

// The engine switches that make pages see a touch phone: its viewport, a
// coarse pointer without hover, touch events, no scroll bars. They are
// the engine's internals, which may change with its version; the tests check
// each on the engine they run on.
QByteArrayList phoneEngineFlags();

// How the program draws. Where GL would be done in software, no GL driver is
// loaded at all: the windows are raster already and the view draws with Qt
// Quick's software renderer.
enum class GlUse {
    Hardware,     // GL as the system gives it
    SoftwareView, // the user's GL integration, but the view drawn in software
    NoDriver,     // no GL driver loaded
};
// The renderer the user chose, as the environment names it (empty: none).
struct RendererChoice {
    QByteArray quickBackend;     // QT_QUICK_BACKEND
    QByteArray rhiBackend;       // QSG_RHI_BACKEND
    QByteArray xcbGlIntegration; // QT_XCB_GL_INTEGRATION
};
GlUse glUse(const RendererChoice &chosen, bool softwareGl);

// Sets the engine's arguments and how the program draws (glUse), before the
// application object exists.
void prepareEngine();

// Once the application object exists, Qt has read the GL integration, so the
// one the program chose leaves the environment again: programs started from
// here (a link opened with another program) get the user's.
void releaseEngineEnvironment();
