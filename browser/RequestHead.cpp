// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/RequestHead.h"

namespace {
// Finds the end of an HTTP/1.x request head in a byte buffer, then splits and checks it. A caller
// skips leadingEmptyLines(), asks find() for the Extent and hands parse() its first `head` bytes.
// parse() walks the bytes through views and copies what it keeps, so the result outlives the
// buffer. The character tests decide what it refuses, and one bad line refuses the whole head.
// Nothing is remembered between calls.
bool isTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    // Refuses an empty method, as a request line with a leading space gives.
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

bool isVisible(QByteArrayView text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return !text.isEmpty();
}

// Tabs, spaces, visible characters and bytes above ASCII; no other controls.
bool isFieldValue(QByteArrayView text)
{
    for (char c : text) {
        // Where char is signed, bytes above 0x7f would compare as negative and be refused as
        // controls.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}
} // namespace

std::optional<RequestHead::Extent> RequestHead::find(QByteArrayView received)
{
    // A line feed, then an empty line: CRLF or LF.
    for (qsizetype at = received.indexOf('\n'); at >= 0; at = received.indexOf('\n', at + 1)) {
        const QByteArrayView rest = received.sliced(at + 1);
        // "GET / HTTP/1.1\r\n\r\n" has its first line feed at 15, so head is 14 and whole is 18.
        const qsizetype head = at > 0 && received[at - 1] == '\r' ? at - 1 : at;
        if (rest.startsWith('\n'))
            return Extent{head, at + 2};
        if (rest.startsWith("\r\n"))
            return Extent{head, at + 3};
    }
    // Also the result while the closing line is only half there, as in "\r\n\r"; searching again
    // with more bytes finds it.
    return std::nullopt;
}

qsizetype RequestHead::leadingEmptyLines(QByteArrayView received)
{
    // A lone carriage return at the end is not counted, since its line feed may still come.
    qsizetype at = 0;
    for (;;) {
        if (received.sliced(at).startsWith('\n'))
            at += 1;
        else if (received.sliced(at).startsWith("\r\n"))
            at += 2;
        else
            return at;
    }
}

std::optional<RequestHead> RequestHead::parse(QByteArrayView head)
{
    RequestHead out;
    bool first = true;
    // An empty head still goes round once, so that the request line check refuses it.
    while (!head.isEmpty() || first) {
        const qsizetype end = head.indexOf('\n');
        QByteArrayView line = end < 0 ? head : head.first(end);
        head = end < 0 ? QByteArrayView() : head.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (first) {
            first = false;
            // Each space splits, so a doubled one makes a fourth, empty part and the line is
            // refused.
            const QList<QByteArray> parts = line.toByteArray().split(' ');
            if (parts.size() != 3 || !isToken(parts[0]) || !isVisible(parts[1]))
                return std::nullopt;
            if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
                return std::nullopt;
            out.method = parts[0];
            out.target = parts[1];
            out.version = parts[2];
            continue;
        }
        // No folded lines, no space before the colon, no bare carriage returns.
        const qsizetype colon = line.indexOf(':');
        // Covers a missing colon (-1) and an empty name (0).
        if (colon <= 0 || !isToken(line.first(colon)))
            return std::nullopt;
        const QByteArrayView value = line.sliced(colon + 1);
        if (!isFieldValue(value))
            return std::nullopt;
        out.fields.append({line.first(colon).toByteArray().toLower(), trimmed(value).toByteArray()});
    }
    return out;
}

// A repeated field gives several entries, so the caller can tell duplicates; an absent one gives
// an empty list.
QList<QByteArray> RequestHead::values(QByteArrayView name) const
{
    QList<QByteArray> out;
    for (const auto &[field, value] : fields)
        if (field == name)
            out.append(value);
    return out;
}
