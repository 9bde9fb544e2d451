// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/SessionBus.h"

#include <QByteArray>
#include <QtGlobal>

void preventBusAutolaunch()
{
    // "disabled:" names a transport libdbus does not have: connecting fails
    // at once, so Qt's accessibility and platform code and the engine start
    // no bus. The engine's processes inherit the same address.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}
