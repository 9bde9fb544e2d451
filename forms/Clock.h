// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QLocale>
#include <QString>
#include <QTime>

// Status-bar clocks: a space, the 12-hour hour as two digits, the locale's
// time separator, two-digit minutes, a space and a morning/afternoon marker.
QString clockText(const QTime &time, QChar separator, const QString &am, const QString &pm);

// Device window: the literal letters "AM" and "PM".
QString deviceClockText(const QTime &time, const QLocale &locale);
// Home screen: the locale's own designators (empty where it has none).
QString homeClockText(const QTime &time, const QLocale &locale);
