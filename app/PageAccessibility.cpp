// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/PageAccessibility.h"

#include <QByteArray>
#include <QtGlobal>

// Sets each variable to 1 only where it is absent, so one that is present but empty also stays.
void preparePageAccessibility()
{
    for (const char *variable : {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"})
        if (!qEnvironmentVariableIsSet(variable))
            qputenv(variable, "1");
}
