// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Diskless.h"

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
}
