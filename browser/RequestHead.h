// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>
#include <utility>

// The head of one HTTP/1.x request: request line and header fields, parsed
// strictly. Whatever is not plainly well formed is refused, not guessed at.
struct RequestHead {
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QList<std::pair<QByteArray, QByteArray>> fields; // names in lower case, values trimmed

    // Where a head ends in what has come in so far: its length without the
    // closing empty line, and with it. Lines may end in CRLF or, as HTTP
    // allows, a bare LF.
    struct Extent {
        qsizetype head;
        qsizetype whole;
    };
    static std::optional<Extent> find(QByteArrayView received);
    // How many bytes of empty lines come before a request line, which HTTP
    // asks a server to ignore.
    static qsizetype leadingEmptyLines(QByteArrayView received);
    // The head without its closing empty line.
    static std::optional<RequestHead> parse(QByteArrayView head);
    // Every value of the field of that (lower-case) name, in order.
    QList<QByteArray> values(QByteArrayView name) const;
};
