// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Guard.h"
#include "platform/Exception.h"

#include <QLoggingCategory>
#include <stdexcept>

namespace {
// Whatever is reported ends up at the single report held below, or in this log category when that
// one is empty.
Q_LOGGING_CATEGORY(lcGuard, "corvane.errors")

Guard::Report &currentReport()
{
    // Built empty on the first call, so HandleException logs until setReport has stored something.
    static Guard::Report report;
    return report;
}
} // namespace

QString messageWithFullStop(const QString &message)
{
    // "Failed" becomes "Failed.", while "Failed!" stays, as "!" has a lower code than ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

Guard::Report Guard::setReport(Report report)
{
    return std::exchange(currentReport(), std::move(report));
}

void HandleException(const std::exception &error)
{
    // An Exception's own text is used directly; what() of other types goes through the local 8-bit
    // encoding.
    const auto *own = dynamic_cast<const Exception *>(&error);
    const QString text = messageWithFullStop(own ? own->message() : QString::fromLocal8Bit(error.what()));
    if (const Guard::Report &report = currentReport())
        report(text);
    else
        qCWarning(lcGuard).noquote() << text;
}

void fireHandler(const std::function<void()> &handler)
{
    // Calling an empty std::function would throw std::bad_function_call, and that would be
    // reported as an error.
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception &error) {
        HandleException(error);
    } catch (...) {
        // Whatever else is thrown still stops here, not in Qt's event loop.
        HandleException(std::runtime_error("Unknown error"));
    }
}
