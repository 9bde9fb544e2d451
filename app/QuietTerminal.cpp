// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/QuietTerminal.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QtGlobal>

namespace {
QtMessageHandler previousHandler = nullptr;

QStringList &expectedWarnings()
{
    static QStringList texts;
    return texts;
}

void dropOrPassOn(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && expectedWarnings().contains(message.trimmed()))
        return;
    previousHandler(type, context, message);
}
} // namespace

void dropExpectedWarnings(const QStringList &texts)
{
    // Set before any thread but the main one runs; only read afterwards.
    if (expectedWarnings().isEmpty())
        previousHandler = qInstallMessageHandler(dropOrPassOn);
    expectedWarnings() += texts;
}

void keepTerminalQuiet()
{
    // These rules rank below QT_LOGGING_CONF and QT_LOGGING_RULES, so whoever
    // asks for a category there still gets it.
    QLoggingCategory::setFilterRules(QStringLiteral(
        "qt.webenginecontext.info=false\n" // the engine's report of its GL and switches
        "default.info=false\n"             // its "Sandboxing disabled by user."
        "corvane.page.console=false"));     // what pages write to their console
    const std::pair<const char *, const char *> drivers[] = {
        {"LIBGL_DEBUG", "quiet"}, {"EGL_LOG_LEVEL", "fatal"}, {"LIBVA_MESSAGING_LEVEL", "0"}};
    for (const auto &[name, value] : drivers)
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    // The engine's own log (GPU process errors and the like) only on request.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level") && !flags.contains("--enable-logging"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --log-level=3").trimmed());
}
