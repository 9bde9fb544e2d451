// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <memory>
#include <vector>

struct RequestHead;

// Serves the read-me and its picture from the program's resources on the
// loopback address, to this machine's own name only. Anyone on the machine and
// any web page can reach the port, so it holds nothing it did not ask for:
// GET and HEAD of its two paths, no request bodies, a bounded head, a few
// dozen connections, and none of them kept idle for long.
class ReadmeServer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxConnections = 32;
    static constexpr int MaxHeadBytes = 16 * 1024;
    static constexpr int IdleTimeout = 5000; // ms
    static constexpr int ListenBacklog = 1024;

    // An idle connection, a request head still coming in or an answer not
    // taken up is closed after idleTimeout milliseconds.
    explicit ReadmeServer(QObject *parent = nullptr, int idleTimeout = IdleTimeout);
    ~ReadmeServer() override;
    // Listens on 127.0.0.1 on a free port; returns it, or 0.
    quint16 listen();
    quint16 port() const { return m_port; }

private:
    struct Connection;
    struct Reply;
    void accept();
    void makeRoom();
    Connection *leastUseful() const;
    void admit(Connection *connection);
    void read(Connection *connection);
    void serveBuffered(Connection *connection);
    Reply answer(const RequestHead &head) const;
    void send(Connection *connection, const Reply &reply);
    void written(Connection *connection);
    bool settle(Connection *connection);
    void drop(Connection *connection);

    QTcpServer m_listener;
    std::vector<std::unique_ptr<Connection>> m_connections; // oldest first
    const int m_idleTimeout;
    const QByteArray m_readme;
    const QByteArray m_picture;
    quint16 m_port = 0;
};
