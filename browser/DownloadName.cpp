// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/DownloadName.h"
#include "browser/AddressPolicy.h"

#include <QStringView>

namespace DownloadName {
namespace {

constexpr qsizetype MaxExtensionBytes = 32;

qsizetype utf8Bytes(QStringView text)
{
    return text.toUtf8().size();
}

// The longest start of the text within that many bytes, never splitting a
// character.
QString cutTo(const QString &text, qsizetype bytes)
{
    QString out;
    qsizetype used = 0;
    for (char32_t c : QStringView(text).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        used += utf8Bytes(one);
        if (used > bytes)
            break;
        out += one;
    }
    return out;
}

QString cleaned(const QString &offered)
{
    QString out;
    for (char32_t c : QStringView(offered).toUcs4()) {
        const bool separator = c == U'/' || c == U'\\';
        out += (separator || (c != U' ' && AddressPolicy::hides(c))) ? QStringLiteral("_")
                                                                              : QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace

QString proposed(const QString &offered)
{
    QString name = cleaned(offered).trimmed();
    // Leading dots and the spaces between them: a hidden file, or a name
    // that walks up the folders.
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') || name.front() == QLatin1Char(' ')))
        name.remove(0, 1);
    if (name.isEmpty())
        return QStringLiteral("download");
    if (utf8Bytes(name) <= MaxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    if (extension.isEmpty() || utf8Bytes(extension) > MaxExtensionBytes)
        return cutTo(name, MaxBytes);
    return cutTo(name.left(dot), MaxBytes - utf8Bytes(extension)) + extension;
}

} // namespace DownloadName
