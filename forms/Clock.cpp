// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "forms/Clock.h"

#include <QRegularExpression>

// Builds the clock strings: the two wrappers at the end find the separator with timeSeparator and
// differ only in where their markers come from.
QString clockText(const QTime &time, QChar separator, const QString &am, const QString &pm)
{
    // Hours 0 and 12 both show as 12: with a colon, 00:05 becomes " 12:05 AM" and 13:05 becomes "
    // 01:05 PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral(" %1%2%3 %4")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? am : pm);
}

namespace {
QChar timeSeparator(const QLocale &locale)
{
    // The first character after the hours in the locale's short time format.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hours = format.indexOf(QRegularExpression(QStringLiteral("[hH]+")));
    for (qsizetype i = hours < 0 ? 0 : hours; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Quotes and further hour letters are passed over; a letter, digit or space then gives a
        // colon. "HH.mm" yields a dot, "HH 'h' mm" a colon.
        if (c != QLatin1Char('h') && c != QLatin1Char('H') && c != QLatin1Char('\''))
            return c.isLetterOrNumber() || c.isSpace() ? QLatin1Char(':') : c;
    }
    return QLatin1Char(':');
}
} // namespace

QString deviceClockText(const QTime &time, const QLocale &locale)
{
    return clockText(time, timeSeparator(locale), QStringLiteral("AM"), QStringLiteral("PM"));
}

QString homeClockText(const QTime &time, const QLocale &locale)
{
    return clockText(time, timeSeparator(locale), locale.amText(), locale.pmText());
}
