// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTcpServer>

// The few QHttpServer calls of tests and benches that differ between Qt versions.

// A handler that answers later takes the responder: by rvalue reference up to
// Qt 6.7, by reference from Qt 6.8 on; either way it may be moved from.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using HeldResponder = QHttpServerResponder &;
#else
using HeldResponder = QHttpServerResponder &&;
#endif

// Serves on 127.0.0.1, on a free port; 0 if none. (Qt 6.8 has no listen().)
inline quint16 listenLocally(QHttpServer &server)
{
    auto *tcp = new QTcpServer(&server);
    if (!tcp->listen(QHostAddress::LocalHost, 0))
        return 0;
    server.bind(tcp);
    return tcp->serverPort();
}

inline void addHeader(QHttpServerResponse &response, const QByteArray &name, const QByteArray &value)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 replaced setHeader() with the headers as a whole.
    QHttpHeaders headers = response.headers();
    headers.append(name, value);
    response.setHeaders(std::move(headers));
#else
    response.setHeader(name, value);
#endif
}
