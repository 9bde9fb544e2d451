// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The read-me server as any program on the machine or any web page meets it:
// raw requests over TCP, and what it answers, keeps or closes.
#include "TestMain.h"
#include "browser/ReadmeServer.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// The idle-timeout test hands this to the server as its second constructor argument and drips
// bytes at an eighth of it, 50 ms.
constexpr int ShortIdle = 400; // ms, for the tests that wait for a timeout

// One client connection, driven by the test's event loop, which also runs the server.
class Client {
public:
    // status is the first line without its line end. head holds that line and the fields, up to
    // and including the CRLF of the last one, so a search for "\r\nName: value\r\n" finds the last
    // field as well.
    struct Response {
        QByteArray status;
        QByteArray head;
        QByteArray body;
    };

    // The handlers are connected before the dialling starts, so no byte and no early close is
    // missed. They hold this object's address, so a Client has to stay where it was made.
    explicit Client(quint16 port, const QString &address = QStringLiteral("127.0.0.1"))
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        socket.connectToHost(address, port);
    }
    // True once connected. A refused connection leaves both waiting states as well, so it gives
    // false at once and not after the ten seconds.
    bool connect()
    {
        return QTest::qWaitFor([this] { return socket.state() != QAbstractSocket::HostLookupState
                                               && socket.state() != QAbstractSocket::ConnectingState; }, 10000)
            && socket.state() == QAbstractSocket::ConnectedState;
    }
    // Only queued here; the bytes leave when the event loop next runs, in one of the waits. An
    // empty array sends nothing.
    void send(const QByteArray &bytes) { socket.write(bytes); }
    // The next whole response; a HEAD answer has no body whatever its length says.
    std::optional<Response> response(bool toHead = false, int timeout = 10000)
    {
        // The search comes before the look at closed, so an answer that arrived together with the
        // close still counts. No end of head by then means no response.
        qsizetype end = -1;
        if (!QTest::qWaitFor([&] { return (end = received.indexOf("\r\n\r\n")) >= 0 || closed; }, timeout) || end < 0)
            return std::nullopt;
        Response r{received.left(received.indexOf("\r\n")), received.left(end + 2), {}};
        // Without a Content-Length the capture is empty and converts to 0, so the response ends
        // with its head.
        const auto length = QRegularExpression(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"))
                                .match(QString::fromLatin1(r.head)).captured(1).toLongLong();
        // With the blank line found at 100 and a length of 50, the response takes 154 bytes: the
        // head and its four closing bytes, then the body from 104 on.
        const qsizetype size = end + 4 + (toHead ? 0 : length);
        if (!QTest::qWaitFor([&] { return received.size() >= size || closed; }, timeout) || received.size() < size)
            return std::nullopt;
        r.body = received.mid(end + 4, size - end - 4);
        // Takes away just this response. What came after it stays in received for the next call,
        // which is how answers to requests sent together are read one by one.
        received.remove(0, size);
        return r;
    }
    // For comparisons: a missing answer becomes a word, so a failed QCOMPARE shows whether the
    // server hung up or stayed silent.
    QByteArray status(int timeout = 10000)
    {
        const auto r = response(false, timeout);
        return r ? r->status : QByteArray(closed ? "closed" : "nothing");
    }
    bool waitClosed(int timeout) { return QTest::qWaitFor([this] { return closed; }, timeout); }

    QTcpSocket socket;
    // Bytes that arrived and that response() has not yet taken.
    QByteArray received;
    bool closed = false;
};

// A whole request with no body. Host carries the port, without which the server answers 421, and
// as HTTP/1.1 with no Connection field it leaves the connection open.
QByteArray get(quint16 port, const QByteArray &path = "/readme.htm", const QByteArray &method = "GET")
{
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
}

// Plain blocking sockets, for clients on threads of their own.
int dial(quint16 port, int timeoutSeconds = 0)
{
    // The caller owns the descriptor returned and must close it; -1 means no connection. With
    // timeoutSeconds at 0 no limit is set, and connect() waits as long as the kernel does.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval patience{timeoutSeconds, 0}; // connect() waits as long as a send would
    if (fd >= 0 && timeoutSeconds > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    // A failed attempt gives its descriptor back, or a flood of failures would use up the
    // process's supply.
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// One request sent whole at once on a new connection; whether a whole 200
// answer came back, each step within two seconds (a handshake the server's
// queue dropped comes again after one).
bool fetchOnce(quint16 port)
{
    // Every call here blocks the calling thread, so the server must run on another one; on the
    // same thread it could never accept or answer.
    const int fd = dial(port, 2);
    if (fd < 0)
        return false;
    timeval patience{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const QByteArray request = get(port);
    // MSG_NOSIGNAL turns a connection already closed by the server into a failed send; otherwise
    // SIGPIPE would end the whole test program. A partial send counts as a failure too.
    bool answered = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    QByteArray in;
    char buffer[16384];
    // The size of the complete answer, -1 until its head has arrived. The loop runs until that
    // many bytes are in.
    qsizetype whole = -1;
    while (answered && (whole < 0 || in.size() < whole)) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // 0 means the server closed, a negative value an error or two seconds without a byte. What
        // has come so far is judged below.
        if (n <= 0)
            break;
        in.append(buffer, n);
        // Searches all that was received and not just the new piece, since the blank line may be
        // split between two reads.
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (whole < 0 && end >= 0)
            whole = end + 4 + QRegularExpression(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"))
                                  .match(QString::fromLatin1(in.left(end + 2))).captured(1).toLongLong();
    }
    ::close(fd);
    // An answer cut short fails on its size, and one closed before the end of its head on whole,
    // still -1.
    return answered && whole > 0 && in.size() >= whole && in.startsWith("HTTP/1.1 200 OK\r\n");
}

// The server on a thread of its own, as the program runs it.
class ServerThread {
public:
    ServerThread()
    {
        // Made without a parent, because Qt refuses to move an object that has one to another
        // thread.
        auto *server = new ReadmeServer;
        server->moveToThread(&m_thread);
        // The server belongs to the other thread and is deleted there as that thread finishes, not
        // by this class.
        QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
        m_thread.start();
        // Runs listen() on the server's thread, so its socket lives there, and waits for the
        // result, so m_port is set before the constructor returns. The thread must have been
        // started first, or this call would wait forever.
        QMetaObject::invokeMethod(server, [this, server] { m_port = server->listen(); }, Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        // quit() only asks the event loop to end. The wait is needed because destroying a QThread
        // that still runs aborts the program.
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    // Stays 0 when listening failed; the test checks for that.
    quint16 m_port = 0;
};
} // namespace

// Each test makes a server of its own. All but the last run it on the test's thread, where it
// works only while the event loop does: there the clients must wait through Qt and never block.
class TestServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersOnlyItsOwnPagesToItsOwnName_data();
    void answersOnlyItsOwnPagesToItsOwnName();
    void headAndFurtherRequestsOnOneConnection();
    void listensOnLoopbackOnly();
    void closesConnectionsThatKeepItWaiting_data();
    void closesConnectionsThatKeepItWaiting();
    void connectionsBeyondTheCapPushOutSilentOnesFirst();
    void pageLoadsDuringAnIdleFlood();
    void answersWholeHeadsDuringAConnectionFlood();
};

void TestServer::answersOnlyItsOwnPagesToItsOwnName_data()
{
    // %1 stands for the server's port; "closes" means closed with the answer,
    // else the connection takes the same request again.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("closes");
    const QByteArray ok = "HTTP/1.1 200 OK", missing = "HTTP/1.1 404 Not Found", bad = "HTTP/1.1 400 Bad Request",
                     misdirected = "HTTP/1.1 421 Misdirected Request", body = "HTTP/1.1 413 Content Too Large",
                     method = "HTTP/1.1 405 Method Not Allowed";
    auto row = [](const char *name, const QByteArray &request, const QByteArray &status, bool closes) {
        QTest::newRow(name) << request << status << closes;
    };
    const QByteArray host = "Host: 127.0.0.1:%1\r\n";
    row("read-me", "GET /readme.htm HTTP/1.1\r\n" + host + "\r\n", ok, false);
    row("its picture", "GET /readme-handset.svg HTTP/1.1\r\n" + host + "\r\n", ok, false);
    row("with a query", "GET /readme.htm?from=test HTTP/1.1\r\n" + host + "\r\n", ok, false);
    // The host name is matched without regard to case.
    row("named localhost", "GET /readme.htm HTTP/1.1\r\nHost: LocalHost:%1\r\n\r\n", ok, false);
    row("browser-like head", "GET /readme.htm HTTP/1.1\r\n" + host + "Connection: keep-alive\r\nUser-Agent: Mozilla/5.0\r\n"
        "Accept: text/html,*/*;q=0.8\r\nAccept-Encoding: gzip, deflate\r\nAccept-Language: en-US,en;q=0.9\r\n\r\n", ok, false);
    // A good answer still ends the connection when the request is HTTP/1.0, or when, as in the
    // next row, it asks for the close.
    row("HTTP/1.0", "GET /readme.htm HTTP/1.0\r\n" + host + "\r\n", ok, true);
    row("asks to close", "GET /readme.htm HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n", ok, true);
    row("other path", "GET /index.html HTTP/1.1\r\n" + host + "\r\n", missing, false);
    // Paths that name no page get a plain 404 and keep the connection, whatever dots, escapes or
    // resource prefixes they hold.
    row("traversal", "GET /../../etc/passwd HTTP/1.1\r\n" + host + "\r\n", missing, false);
    row("encoded traversal", "GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n" + host + "\r\n", missing, false);
    row("resource path", "GET /:/readme/readme.htm HTTP/1.1\r\n" + host + "\r\n", missing, false);
    row("absolute form", "GET http://127.0.0.1:%1/readme.htm HTTP/1.1\r\n" + host + "\r\n", missing, false);

    row("rebound name", "GET /readme.htm HTTP/1.1\r\nHost: intruder.example\r\n\r\n", misdirected, true);
    row("rebound name with port", "GET /readme.htm HTTP/1.1\r\nHost: intruder.example:%1\r\n\r\n", misdirected, true);
    // The port is part of the name: left out or different, it is as wrong as a foreign host.
    row("no port", "GET /readme.htm HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", misdirected, true);
    row("other port", "GET /readme.htm HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", misdirected, true);
    // A missing or repeated Host is a malformed request, so 400 and not 421. Two equal ones are
    // refused as well.
    row("no host", "GET /readme.htm HTTP/1.1\r\n\r\n", bad, true);
    row("two hosts", "GET /readme.htm HTTP/1.1\r\n" + host + host + "\r\n", bad, true);

    // A length of 0 announces no body, so the method decides and the answer is 405.
    row("POST", "POST /readme.htm HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n", method, true);
    row("PUT", "PUT /readme.htm HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n", method, true);
    row("DELETE", "DELETE /readme.htm HTTP/1.1\r\n" + host + "\r\n", method, true);
    row("OPTIONS", "OPTIONS * HTTP/1.1\r\n" + host + "\r\n", method, true);
    row("CONNECT", "CONNECT 127.0.0.1:%1 HTTP/1.1\r\n" + host + "\r\n", method, true);
    row("lower-case get", "get /readme.htm HTTP/1.1\r\n" + host + "\r\n", method, true);

    // An announced body outweighs the method: this POST gets 413, where the one with length 0
    // above gets 405.
    row("body by length", "POST /readme.htm HTTP/1.1\r\n" + host + "Content-Length: 10\r\n\r\n0123456789", body, true);
    row("GET with a body", "GET /readme.htm HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nhello", body, true);
    row("chunked body", "POST /readme.htm HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", body, true);
    // Announces 256 MiB and sends 1 MiB. The answer has to come without the rest, and has to reach
    // the client although it was still sending.
    row("huge body streaming in", "POST /readme.htm HTTP/1.1\r\n" + host + "Content-Length: 268435456\r\n\r\n"
        + QByteArray(1024 * 1024, 'x'), body, true);
    // A repeated length is refused as a body even though both say 0.
    row("two lengths", "GET /readme.htm HTTP/1.1\r\n" + host + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", body, true);

    row("no version", "GET /readme.htm\r\n" + host + "\r\n", bad, true);
    row("HTTP/2", "GET /readme.htm HTTP/2.0\r\n" + host + "\r\n", bad, true);
    row("folded field", "GET /readme.htm HTTP/1.1\r\n" + host + "X-A: b\r\n c\r\n\r\n", bad, true);
    row("space before colon", "GET /readme.htm HTTP/1.1\r\nHost : 127.0.0.1:%1\r\n\r\n", bad, true);
    // A bare line feed ends a line, so the second Host is a field of its own and the request has
    // two, hence 400. Taken as part of X-A it would have slipped by as 200.
    row("bare line feed before a second host", "GET /readme.htm HTTP/1.1\r\n" + host + "X-A: b\nHost: intruder.example\r\n\r\n", bad, true);
    // As HTTP allows: empty lines before the request, bare line feeds as line ends.
    row("empty line first", "\r\nGET /readme.htm HTTP/1.1\r\n" + host + "\r\n", ok, false);
    row("empty lines first", "\r\n\n\r\nGET /readme.htm HTTP/1.1\r\n" + host + "\r\n", ok, false);
    row("bare line feeds", "GET /readme.htm HTTP/1.1\nHost: 127.0.0.1:%1\nAccept: */*\n\n", ok, false);
    row("mixed line ends", "GET /readme.htm HTTP/1.1\r\nHost: 127.0.0.1:%1\nAccept: */*\r\n\n", ok, false);
    row("bare line feeds, rebound name", "GET /readme.htm HTTP/1.1\nHost: intruder.example\n\n", misdirected, true);
    // A carriage return alone, unlike a line feed alone, does not end a line and makes the request
    // malformed.
    row("bare carriage return", "GET /readme.htm HTTP/1.1\r\nHost: 127.0.0.1:%1\rX-A: b\r\n\r\n", bad, true);
    // The length is given because the fifth byte is zero, where a plain C string would end.
    row("not HTTP", QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), bad, true);

    // The filler's value alone is as long as the limit, so the head around it must exceed it.
    const QByteArray fill = "X-Fill: " + QByteArray(ReadmeServer::MaxHeadBytes, 'a') + "\r\n";
    row("head too large", "GET /readme.htm HTTP/1.1\r\n" + host + fill + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large", true);
    const QByteArray head = "GET /readme.htm HTTP/1.1\r\n" + host + "X-Fill: ";
    // The request comes to MaxHeadBytes - 60: the 64 left out, less the four closing bytes.
    // Putting a port of up to five digits for the two characters of %1 adds at most three, which
    // still fits.
    row("head within the limit", head + QByteArray(ReadmeServer::MaxHeadBytes - head.size() - 64, 'a') + "\r\n\r\n", ok, false);
}

void TestServer::answersOnlyItsOwnPagesToItsOwnName()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    QFETCH(bool, closes);
    ReadmeServer server;
    QVERIFY(server.listen() != 0);
    request.replace("%1", QByteArray::number(server.port()));
    Client client(server.port());
    QVERIFY(client.connect());
    client.send(request);
    QCOMPARE(client.status(), status);
    if (closes) {
        // Well before the idle timeout.
        QVERIFY(client.waitClosed(ReadmeServer::IdleTimeout / 2));
        return;
    }
    // The second round also shows that the first request was consumed completely; bytes left over
    // from it would spoil this one.
    client.send(request);
    QCOMPARE(client.status(), status);
    QVERIFY(!client.closed);
}

void TestServer::headAndFurtherRequestsOnOneConnection()
{
    ReadmeServer server;
    QVERIFY(server.listen() != 0);
    Client client(server.port());
    QVERIFY(client.connect());
    client.send(get(server.port()));
    const auto page = client.response();
    QVERIFY(page);
    QCOMPARE(page->status, QByteArray("HTTP/1.1 200 OK"));
    QVERIFY(page->head.contains("\r\nContent-Type: text/html; charset=utf-8\r\n"));
    QVERIFY(page->body.contains("<title>Corvane Web Simulator - read me</title>"));

    client.send(get(server.port(), "/readme.htm", "HEAD"));
    // Told that this answers a HEAD, response() does not wait for the body its length announces.
    const auto head = client.response(true);
    QVERIFY(head);
    QCOMPARE(head->status, QByteArray("HTTP/1.1 200 OK"));
    QVERIFY(head->head.contains("\r\nContent-Length: " + QByteArray::number(page->body.size()) + "\r\n"));

    // Requests sent together are answered in turn, and only what was asked.
    client.send(get(server.port(), "/readme-handset.svg") + get(server.port(), "/none") + get(server.port()));
    // Had the HEAD answer brought a body, its bytes would still stand in front of this status line
    // and the comparison would fail.
    QCOMPARE(client.response()->status, QByteArray("HTTP/1.1 200 OK"));
    QCOMPARE(client.response()->status, QByteArray("HTTP/1.1 404 Not Found"));
    QCOMPARE(client.response()->body, page->body);
    QVERIFY(client.received.isEmpty());
    QVERIFY(!client.closed);
}

void TestServer::listensOnLoopbackOnly()
{
    ReadmeServer server;
    const quint16 port = server.listen();
    QVERIFY(port != 0);
    // Another loopback address reaches the same machine but not this socket.
    Client other(port, QStringLiteral("127.0.0.2"));
    // A server bound to every address would accept this one too.
    QVERIFY(!other.connect());
}

void TestServer::closesConnectionsThatKeepItWaiting_data()
{
    // answeredFirst: one request is served before the wait. start: what is sent once at its
    // beginning. trickle: what is then sent again and again; empty means silence.
    QTest::addColumn<bool>("answeredFirst");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("trickle");
    QTest::newRow("idle from the start") << false << QByteArray() << QByteArray();
    QTest::newRow("idle after an answer") << true << QByteArray() << QByteArray();
    QTest::newRow("half-sent head") << false << QByteArray("GET /readme.htm HTTP/1.1\r\nHost: 127.0.0.1:") << QByteArray();
    QTest::newRow("slow sender") << false << QByteArray("GET /readme.htm HTTP/1.1\r\nX-Slow: ") << QByteArray("a");
}

void TestServer::closesConnectionsThatKeepItWaiting()
{
    QFETCH(bool, answeredFirst);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, trickle);
    ReadmeServer server(nullptr, ShortIdle);
    QVERIFY(server.listen() != 0);
    Client client(server.port());
    QVERIFY(client.connect());
    if (answeredFirst) {
        client.send(get(server.port()));
        QCOMPARE(client.status(), QByteArray("HTTP/1.1 200 OK"));
    }
    // Started after the connection is up, or after the answer, so the server's own count may have
    // begun a little earlier; the 50 ms of slack below allow for that.
    QElapsedTimer waited;
    waited.start();
    client.send(start);
    // A byte at a time, well inside the timeout, never ending the head.
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] { client.send(trickle); });
    // If each byte restarted the server's timeout, a byte every 50 ms would hold off the 400 ms
    // forever and the wait of 5.4 seconds would fail.
    if (!trickle.isEmpty())
        drip.start(ShortIdle / 8);
    QVERIFY(client.waitClosed(ShortIdle + 5000));
    QVERIFY2(waited.elapsed() >= ShortIdle - 50, qPrintable(QString::number(waited.elapsed())));
}

void TestServer::connectionsBeyondTheCapPushOutSilentOnesFirst()
{
    ReadmeServer server;
    QVERIFY(server.listen() != 0);
    // The cap filled: clients that were answered, and one that never said a word.
    const int silent = 10;
    // Held by pointer, as a Client must not move when the vector grows.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < ReadmeServer::MaxConnections; ++i) {
        clients.push_back(std::make_unique<Client>(server.port()));
        // Connected one after the other, so the index is also the order of age: clients[0] is the
        // oldest.
        QVERIFY(clients.back()->connect());
        if (i == silent)
            continue;
        clients.back()->send(get(server.port()));
        QCOMPARE(clients.back()->status(), QByteArray("HTTP/1.1 200 OK"));
    }
    // Each newcomer is served; the silent one makes room first, then the oldest.
    for (int expected : {silent, 0}) {
        auto newcomer = std::make_unique<Client>(server.port());
        QVERIFY(newcomer->connect());
        newcomer->send(get(server.port()));
        QCOMPARE(newcomer->status(), QByteArray("HTTP/1.1 200 OK"));
        // Half the idle timeout is too short for a connection to have simply timed out, so a close
        // within it is the newcomer's doing.
        QVERIFY2(clients[expected]->waitClosed(ReadmeServer::IdleTimeout / 2), qPrintable(QString::number(expected)));
        // Kept open, so that the second newcomer meets a full server again and the count below
        // covers both newcomers.
        clients.push_back(std::move(newcomer));
    }
    for (size_t i = 0; i < clients.size(); ++i)
        QVERIFY2(clients[i]->closed == (i == 0 || i == silent), qPrintable(QString::number(i)));
    // The oldest one left was not just spared but is still served.
    clients[1]->send(get(server.port()));
    QCOMPARE(clients[1]->status(), QByteArray("HTTP/1.1 200 OK"));
}

void TestServer::pageLoadsDuringAnIdleFlood()
{
    ReadmeServer server;
    QVERIFY(server.listen() != 0);
    // Idle connections that come back as soon as they are closed.
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    int reopened = 0;
    auto dial = [&](QTcpSocket *socket) { socket->connectToHost(QStringLiteral("127.0.0.1"), server.port()); };
    // Four times the cap, so the flood by itself keeps pushing its own connections out.
    for (int i = 0; i < 4 * ReadmeServer::MaxConnections; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *socket = flood.back().get();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [&, socket] {
            ++reopened;
            // Dials again from the event loop, once the socket is done with its disconnect. With
            // the socket as context, a pending redial is dropped when the socket is destroyed.
            QTimer::singleShot(0, socket, [&, socket] { dial(socket); });
        });
        dial(socket);
    }
    // More closes than sockets means that at least one came back and was closed again: the flood
    // is going round before the page is asked for.
    QTRY_VERIFY_WITH_TIMEOUT(reopened > 4 * ReadmeServer::MaxConnections, 20000);

    // Declared before the page, so it is destroyed after it; a page must not outlive its profile.
    QWebEngineProfile profile;
    QWebEnginePage page(&profile);
    // Two flags, so that a load that failed can be told from one that never ended.
    bool finished = false, ok = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool result) {
        finished = true;
        ok = result;
    });
    page.load(QUrl(QStringLiteral("http://127.0.0.1:%1/readme.htm").arg(server.port())));
    QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);
    QVERIFY(ok);
    QCOMPARE(page.title(), QStringLiteral("Corvane Web Simulator - read me"));
    // Destroys the sockets while the counter, the dialling function and the server their handlers
    // refer to still exist.
    flood.clear();
}

void TestServer::answersWholeHeadsDuringAConnectionFlood()
{
    // On its own thread because fetchOnce() blocks this one.
    ServerThread server;
    QVERIFY(server.port() != 0);
    // Four threads open connections that never say a word, about 7,000 a
    // second in all, each keeping its last few hundred open; bounded in
    // count, and ended once the requests are through.
    constexpr int Flooders = 4, PerThread = 12000;
    // For each thread, so about 1,024 silent connections are open at once.
    constexpr size_t KeptOpen = 256;
    std::atomic<bool> stop = false;
    std::atomic<int> opened = 0, floodersDone = 0;
    // Ended and joined however the test ends.
    struct Threads : std::vector<std::thread> {
        std::atomic<bool> &stop;
        explicit Threads(std::atomic<bool> &s) : stop(s) {}
        // A failed QVERIFY returns from the test at once, and destroying a std::thread not yet
        // joined ends the program. stop is set before the first join, so no thread goes through
        // its full count.
        ~Threads()
        {
            stop = true;
            for (std::thread &t : *this)
                t.join();
        }
    } flood(stop);
    for (int t = 0; t < Flooders; ++t)
        flood.emplace_back([&] {
            std::deque<int> open;
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; i < PerThread && !stop; ++i) {
                // A failed dial uses up a turn but is not counted in opened.
                if (const int fd = dial(server.port()); fd >= 0) {
                    open.push_back(fd);
                    ++opened;
                }
                if (open.size() > KeptOpen) {
                    ::close(open.front());
                    open.pop_front();
                }
                // 4,000,000 / 7,000 gives 571 microseconds between a thread's connections, about
                // 7,000 a second for the four. The time is counted from the last due moment, not
                // from now, so a slow connection is made up for by shorter sleeps.
                next += std::chrono::microseconds(1000000 * Flooders / 7000);
                std::this_thread::sleep_until(next);
            }
            for (int fd : open)
                ::close(fd);
            ++floodersDone;
        });
    // Ordinary requests meanwhile, each sent whole on a connection of its own.
    QTRY_VERIFY_WITH_TIMEOUT(opened > 1000, 60000);
    // One request for every hundred flooding connections, spread over the
    // flood: a busy machine slows flood and requests alike, so it counts in
    // connections, not seconds. A server that falls behind makes the kernel
    // drop handshakes, which stalls the flood and every request alike.
    constexpr int Requests = 100;
    int answered = 0, asked = 0;
    for (; asked < Requests; ++asked) {
        // Adds 1 for a whole answer and 0 otherwise; a single failure does not end the test.
        answered += fetchOnce(server.port());
        // After the first request it waits for 1,100 connections, after the hundredth for 11,000,
        // well under the 48,000 the threads may try. It also stops waiting when they are all done,
        // which the check after the loop then reports.
        QVERIFY2(QTest::qWaitFor([&] { return opened >= 1000 + 100 * (asked + 1) || floodersDone == Flooders; }, 60000),
                 qPrintable(QStringLiteral("the flood stalled at %1 connections, %2 requests").arg(opened).arg(asked + 1)));
    }
    const int flooded = opened;
    QVERIFY2(floodersDone < Flooders, qPrintable(QStringLiteral("the flood ended before the requests, at %1 connections").arg(flooded)));
    // In whole numbers, at least nine in ten: 90 of the 100 requests.
    QVERIFY2(answered * 10 >= asked * 9, qPrintable(QStringLiteral("%1 of %2 answered, %3 connections flooded in")
                                                        .arg(answered).arg(asked).arg(flooded)));
    // Still serving once the flood is over.
    QVERIFY(fetchOnce(server.port()));
}

CORVANE_TEST_MAIN(TestServer)
#include "tst_server.moc"
