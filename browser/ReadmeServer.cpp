// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/ReadmeServer.h"
#include "browser/RequestHead.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <sys/socket.h>

namespace {
QByteArray resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// After a refusal, what the client still sends is read and thrown away up
// to this much, so the refusal reaches it before the connection is cut.
constexpr qint64 LingerBytes = 64 * 1024;

bool asksToClose(const RequestHead &head)
{
    if (head.version == "HTTP/1.0")
        return true;
    for (const QByteArray &value : head.values("connection"))
        for (const QByteArray &option : value.split(','))
            if (option.trimmed().toLower() == "close")
                return true;
    return false;
}
} // namespace

struct ReadmeServer::Reply {
    QByteArray status;
    QByteArray type;
    QByteArray body;
    QByteArray extraFields;
    bool headOnly = false;
    bool close = false;
};

struct ReadmeServer::Connection {
    enum class State {
        ReadingHead, // idle or a head coming in
        Writing,     // an answer not yet taken up
        Closing,     // answered for the last time; what still comes is thrown away
    };
    QTcpSocket *socket = nullptr;
    QTimer deadline;
    QByteArray buffer;
    State state = State::ReadingHead;
    bool closeAfterWrite = false;
    bool served = false; // has sent a whole head before
    qint64 discarded = 0;
};

ReadmeServer::ReadmeServer(QObject *parent, int idleTimeout)
    : QObject(parent), m_listener(this), m_idleTimeout(idleTimeout), m_readme(resource(QStringLiteral(":/readme/readme.htm"))),
      m_picture(resource(QStringLiteral(":/readme/readme-handset.svg")))
{
    // Queued: the listener accepts a bounded batch before the event loop
    // runs again, however fast connections come in.
    connect(&m_listener, &QTcpServer::newConnection, this, &ReadmeServer::accept, Qt::QueuedConnection);
    // A burst of connections waits in the kernel's queue rather than having
    // its handshakes dropped, which would hold a client back a second or more;
    // they are taken up a batch at a time.
    m_listener.setListenBacklogSize(ListenBacklog);
    m_listener.setMaxPendingConnections(ListenBacklog);
}

ReadmeServer::~ReadmeServer() = default;

quint16 ReadmeServer::listen()
{
    if (m_listener.listen(QHostAddress::LocalHost, 0))
        m_port = m_listener.serverPort();
    return m_port;
}

void ReadmeServer::accept()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        if (m_connections.size() >= MaxConnections)
            makeRoom();
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        m_connections.push_back(std::move(connection));
        admit(m_connections.back().get());
    }
}

void ReadmeServer::makeRoom()
{
    // A head that has come in by now is answered before its connection could
    // go for a newcomer: under a flood of silent connections, a request sent
    // whole at once is served, not pushed out unread.
    for (size_t tries = m_connections.size(); tries > 0; --tries) {
        Connection *victim = leastUseful();
        if (victim->state != Connection::State::ReadingHead || victim->served)
            return drop(victim);
        victim->socket->waitForReadyRead(0);
        serveBuffered(victim);
        if (!victim->served)
            return drop(victim);
    }
    drop(leastUseful());
}

ReadmeServer::Connection *ReadmeServer::leastUseful() const
{
    // One being closed, else the oldest that never sent a whole head (a client
    // that means it sends its head at once, so a crowd of idle or slow
    // connections goes before the engine's kept-alive ones), else the oldest
    // idle one, else the oldest.
    auto first = [this](auto condition) {
        auto it = std::find_if(m_connections.begin(), m_connections.end(), [&](const auto &c) { return condition(*c); });
        return it == m_connections.end() ? nullptr : it->get();
    };
    using State = Connection::State;
    if (Connection *c = first([](const Connection &c) { return c.state == State::Closing; }))
        return c;
    if (Connection *c = first([](const Connection &c) { return c.state == State::ReadingHead && !c.served; }))
        return c;
    if (Connection *c = first([](const Connection &c) { return c.state == State::ReadingHead; }))
        return c;
    return m_connections.front().get();
}

void ReadmeServer::admit(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    // Bytes beyond a head stay in the kernel until there is room for them.
    socket->setReadBufferSize(MaxHeadBytes);
    // Queued, so no handler runs inside another one on the same connection;
    // each finds its connection anew, which may be gone by then.
    auto on = [this, socket](void (ReadmeServer::*handler)(Connection *)) {
        return [this, socket, handler] {
            auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                   [socket](const auto &c) { return c->socket == socket; });
            if (it != m_connections.end())
                (this->*handler)(it->get());
        };
    };
    connect(socket, &QTcpSocket::readyRead, this, on(&ReadmeServer::read), Qt::QueuedConnection);
    connect(socket, &QTcpSocket::bytesWritten, this, on(&ReadmeServer::written), Qt::QueuedConnection);
    connect(socket, &QTcpSocket::disconnected, this, on(&ReadmeServer::drop), Qt::QueuedConnection);
    connection->deadline.setSingleShot(true);
    connect(&connection->deadline, &QTimer::timeout, this, on(&ReadmeServer::drop));
    connection->deadline.start(m_idleTimeout);
    // A head that came with the connection is answered now, before a crowd
    // of later connections could push this one out.
    socket->waitForReadyRead(0);
    read(connection);
}

void ReadmeServer::read(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    switch (connection->state) {
    case Connection::State::Closing:
        connection->discarded += socket->skip(socket->bytesAvailable());
        if (connection->discarded > LingerBytes)
            drop(connection);
        return;
    case Connection::State::Writing:
        return; // the next request waits until this answer is taken up
    case Connection::State::ReadingHead:
        serveBuffered(connection);
        return;
    }
}

void ReadmeServer::serveBuffered(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    while (connection->state == Connection::State::ReadingHead && socket->state() == QAbstractSocket::ConnectedState) {
        if (connection->buffer.size() < MaxHeadBytes)
            connection->buffer += socket->read(MaxHeadBytes - connection->buffer.size());
        connection->buffer.remove(0, RequestHead::leadingEmptyLines(connection->buffer));
        const std::optional<RequestHead::Extent> extent = RequestHead::find(connection->buffer);
        if (!extent) {
            if (connection->buffer.size() >= MaxHeadBytes)
                send(connection, {.status = "431 Request Header Fields Too Large", .close = true});
            return;
        }
        const std::optional<RequestHead> head = RequestHead::parse(QByteArrayView(connection->buffer).first(extent->head));
        connection->buffer.remove(0, extent->whole);
        connection->served = true;
        send(connection, head ? answer(*head) : Reply{.status = "400 Bad Request", .close = true});
        settle(connection);
    }
}

ReadmeServer::Reply ReadmeServer::answer(const RequestHead &head) const
{
    const QList<QByteArray> hosts = head.values("host");
    if (hosts.size() != 1)
        return {.status = "400 Bad Request", .close = true};
    // Only this machine's own names: a page whose name was rebound to
    // 127.0.0.1 reads nothing here.
    const QByteArray host = hosts.first().toLower(), port = ':' + QByteArray::number(m_port);
    if (host != "127.0.0.1" + port && host != "localhost" + port)
        return {.status = "421 Misdirected Request", .close = true};
    // No body is read; a request with one is answered and its connection
    // closed, the body never stored.
    const QList<QByteArray> lengths = head.values("content-length");
    if (!head.values("transfer-encoding").isEmpty() || lengths.size() > 1
        || (lengths.size() == 1 && lengths.first() != "0"))
        return {.status = "413 Content Too Large", .close = true};
    if (head.method != "GET" && head.method != "HEAD")
        return {.status = "405 Method Not Allowed", .extraFields = "Allow: GET, HEAD\r\n", .close = true};

    const qsizetype query = head.target.indexOf('?');
    const QByteArray path = query < 0 ? head.target : head.target.first(query);
    Reply reply{.status = "404 Not Found", .headOnly = head.method == "HEAD", .close = asksToClose(head)};
    if (path == "/readme.htm" && !m_readme.isEmpty()) {
        reply.status = "200 OK";
        reply.type = "text/html; charset=utf-8";
        reply.body = m_readme;
    } else if (path == "/readme-handset.svg" && !m_picture.isEmpty()) {
        reply.status = "200 OK";
        reply.type = "image/svg+xml";
        reply.body = m_picture;
    }
    return reply;
}

void ReadmeServer::send(Connection *connection, const Reply &reply)
{
    QByteArray out = "HTTP/1.1 " + reply.status + "\r\n";
    if (!reply.type.isEmpty())
        out += "Content-Type: " + reply.type + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "X-Content-Type-Options: nosniff\r\n" + reply.extraFields;
    if (reply.close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!reply.headOnly)
        out += reply.body;
    connection->state = Connection::State::Writing;
    connection->closeAfterWrite = reply.close;
    connection->deadline.start(m_idleTimeout);
    connection->socket->write(out);
    connection->socket->flush();
}

void ReadmeServer::written(Connection *connection)
{
    if (settle(connection))
        serveBuffered(connection);
}

bool ReadmeServer::settle(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (connection->state != Connection::State::Writing || socket->bytesToWrite() > 0)
        return false;
    if (connection->closeAfterWrite) {
        // Half-close: the client reads the answer to its end, then closes.
        connection->state = Connection::State::Closing;
        connection->buffer.clear();
        connection->discarded += socket->skip(socket->bytesAvailable());
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        return false;
    }
    connection->state = Connection::State::ReadingHead;
    connection->deadline.start(m_idleTimeout);
    return true;
}

void ReadmeServer::drop(Connection *connection)
{
    auto it = std::find_if(m_connections.begin(), m_connections.end(),
                           [connection](const auto &c) { return c.get() == connection; });
    if (it == m_connections.end())
        return;
    const std::unique_ptr<Connection> gone = std::move(*it);
    m_connections.erase(it);
    QTcpSocket *socket = gone->socket;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
