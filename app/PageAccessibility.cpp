// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/PageAccessibility.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QVariant>
#include <QtGlobal>

namespace {
bool accessibilityBusEnabled()
{
    // Without an address the bus library would launch a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    const QString launcher = QStringLiteral("org.a11y.Bus");
    // Asking the name's owner activates nothing, unlike a call to it.
    if (!session.interface()->isServiceRegistered(launcher))
        return false;
    QDBusInterface status(launcher, QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Status"), session);
    return status.property("IsEnabled").toBool() || status.property("ScreenReaderEnabled").toBool();
}
} // namespace

bool pageAccessibilityWanted(const AccessibilityHints &hints)
{
    return !hints.userChose && (hints.alwaysOn || hints.busEnabled);
}

void preparePageAccessibility()
{
    AccessibilityHints hints;
    hints.userChose = qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY");
    hints.alwaysOn = qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    if (!hints.userChose && !hints.alwaysOn)
        hints.busEnabled = qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS") || accessibilityBusEnabled();
    if (pageAccessibilityWanted(hints))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}
