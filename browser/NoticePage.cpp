// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/NoticePage.h"

#include <QLocale>
#include <QStringList>

namespace NoticePage {
namespace {

// Makes the HTML pages that tell the user why an address was not loaded or that a page stopped,
// and keeps the typed text behind a few notice addresses. Each message function hands its wording
// to one shared template, and forTyped picks the message from the kind the address was given.
// NoticeAddresses works apart from them: add files a text under a new address, and typed finds it
// again.
QString page(const QString &title, const QString &heading, const QStringList &paragraphs)
{
    QString body;
    // Paragraphs go in as HTML, unlike the title and heading, which are escaped below. Whoever
    // passes typed text must have put it through quoted first.
    for (const QString &p : paragraphs)
        body += QStringLiteral("<p>") + p + QStringLiteral("</p>");
    // The three values are filled in by one arg call, which does not look again at what it has put
    // in: a typed %1 or %2 inside the body stays as typed.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset='utf-8'><title>%1</title></head>"
               "<body style='margin:0;font:22px/1.4 sans-serif;color:#3f4a56;background:#f4f6f9'>"
               "<div style='padding:40px 48px'><h1 style='font-size:30px;color:#173e7a'>%2</h1>%3</div>"
               "</body></html>")
        .arg(title.toHtmlEscaped(), heading.toHtmlEscaped(), body);
}

// Typed text as text: escaped, isolated from the sentence's direction,
// broken anywhere, and cut when it is long.
QString quoted(const QString &typed)
{
    // Cut before it is escaped: the other way round, the cut could fall inside an entity such as
    // &amp; and show a piece of it.
    QString text = typed.left(QuotedLength);
    if (typed.size() > QuotedLength)
        text += QChar(0x2026);
    return QStringLiteral("\u201c<bdi style='white-space:pre-wrap;overflow-wrap:anywhere'>%1</bdi>\u201d").arg(text.toHtmlEscaped());
}

QString number(qsizetype n)
{
    // The locale is fixed so that the digits match the English sentence around them on every
    // system: 12345 becomes 12,345.
    return QLocale(QLocale::English).toString(qlonglong(n));
}

} // namespace

QString stopped()
{
    return page(QStringLiteral("The page stopped"), QStringLiteral("The page stopped working"),
                {QStringLiteral("Its process ended before the page was done. Press Enter in the address bar to"
                                " load it again, or type another address.")});
}

QString notAnAddress(const QString &typed)
{
    // An empty text gets its own sentence, since quoted would show a pair of quotation marks with
    // nothing between them.
    const QString what = typed.isEmpty() ? QStringLiteral("Nothing was typed, and that is not an address.")
                                          : quoted(typed) + QStringLiteral(" is not an address.");
    return page(QStringLiteral("Not an address"), QStringLiteral("Not an address"),
                {what, QStringLiteral("Type an address such as example.com or https://example.com/ and press Enter.")});
}

QString tooLong(qsizetype length, qsizetype limit)
{
    return page(QStringLiteral("Address too long"), QStringLiteral("Address too long"),
                {QStringLiteral("The address has %1 characters once encoded; the screen takes at most %2, so"
                                " nothing was loaded.")
                     .arg(number(length), number(limit))});
}

QString debugAddress(const QString &typed)
{
    return page(QStringLiteral("Address refused"), QStringLiteral("Address refused"),
                {quoted(typed) + QStringLiteral(" is one of the web engine's test addresses that crash, hang or"
                                                " stop a part of it, so it is not loaded."),
                 QStringLiteral("Type another address.")});
}

QString toolsAddress(const QString &typed)
{
    return page(QStringLiteral("Address refused"), QStringLiteral("Address refused"),
                {quoted(typed) + QStringLiteral(" is a page of the web engine's developer tools, which open in a"
                                                " window of their own beside the handset."),
                 QStringLiteral("Press F12 or Ctrl+Shift+I, or choose Inspect in the page's menu.")});
}

QString forTyped(const AddressPolicy::TypedAddress &address, const QString &typed)
{
    using AddressPolicy::Typed;
    // The size is taken from the encoded form, as the message says: a space counts as the three
    // characters %20.
    if (address.kind == Typed::TooLong)
        return tooLong(address.url.toEncoded().size(), AddressPolicy::MaxLength);
    if (address.kind == Typed::DebugAddress)
        return debugAddress(typed);
    if (address.kind == Typed::ToolsAddress)
        return toolsAddress(typed);
    // Any other kind ends here, so a kind added later gets this message until it has a branch
    // above.
    return notAnAddress(typed);
}

} // namespace NoticePage

QUrl NoticeAddresses::add(const QString &typed)
{
    QUrl address;
    address.setScheme(scheme());
    // The number goes up with each notice and is not used again, so an old address cannot come to
    // show a newer text: after path 7 comes 8, even once 7 has been dropped.
    address.setPath(QString::number(m_next++));
    m_notices.emplace_back(address, typed);
    // One goes in and at most one comes out, the oldest, so the list holds no more than Kept.
    if (m_notices.size() > Kept)
        m_notices.pop_front();
    return address;
}

std::optional<QString> NoticeAddresses::typed(const QUrl &address) const
{
    if (address.scheme() != scheme())
        return std::nullopt;
    for (const auto &[url, text] : m_notices)
        if (url == address)
            return text;
    // A notice's address whose text is no longer kept: the result holds an empty string. Only
    // nullopt means that the address is not a notice's at all, so callers should test for that and
    // not for empty text.
    return QString();
}
