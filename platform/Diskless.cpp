// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Diskless.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>

QString Diskless::nowhere()
{
    return QStringLiteral("/dev/null/corvane");
}

void Diskless::setUp()
{
    // Mesa's own cache of compiled shaders, under ~/.cache; the older name
    // of the setting counts as the user's choice too.
    if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE") && !qEnvironmentVariableIsSet("MESA_GLSL_CACHE_DISABLE"))
        qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    // The file dialog keeps its last folder, history and layout in
    // QtProject.conf; with nowhere to write it, they last for this run only.
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, nowhere());
    // A page that probes sound makes the engine's PulseAudio client look for
    // its server, and make the folder of its socket (under the runtime
    // folder, or the home) where none runs. Where the user named no server
    // and none listens in its usual place, it is told of one that is nowhere.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!qEnvironmentVariableIsSet("PULSE_SERVER") && !qEnvironmentVariableIsSet("PULSE_RUNTIME_PATH")
        && (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/pulse/native"))))
        qputenv("PULSE_SERVER", QFile::encodeName(QStringLiteral("unix:") + nowhere()));
}
