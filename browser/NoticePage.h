// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "browser/AddressPolicy.h"

#include <QString>
#include <QUrl>

#include <deque>
#include <optional>
#include <utility>

// The program's own pages in the screen, where a page cannot be shown. Any
// text from outside appears in them as text, never as markup.
namespace NoticePage {
// A page whose renderer died.
QString stopped();
// Typed text that the engine makes no address of.
QString notAnAddress(const QString &typed);
// Typed text longer than the engine takes.
QString tooLong(qsizetype length, qsizetype limit);
// One of the engine's crash, hang and kill addresses.
QString debugAddress(const QString &typed);
// The notice for typed text that is not loaded.
QString forTyped(const AddressPolicy::TypedAddress &address, const QString &typed);

// The longest piece of typed text a notice quotes.
constexpr qsizetype QuotedLength = 300;
} // namespace NoticePage

// Addresses of the notices shown for typed text. Each notice gets one of its
// own, in a scheme no page can open, and reports the text as its location so
// that the URL bar keeps what was typed (also back and forth in history).
class NoticeAddresses {
public:
    QUrl add(const QString &typed);
    std::optional<QString> typed(const QUrl &address) const;

    static constexpr int Kept = 16; // older notices read as empty
    static QString scheme() { return QStringLiteral("corvane-notice"); }

private:
    std::deque<std::pair<QUrl, QString>> m_notices;
    quint64 m_next = 1;
};
