#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QHttpServer;
class QTcpServer;

// Serves the read-me from the program's resources on the loopback address.
// Only its own paths answer; nothing in a request names a file.
class ReadmeServer : public QObject {
    Q_OBJECT
public:
    explicit ReadmeServer(QObject *parent = nullptr);
    ~ReadmeServer() override;
    // Listens on 127.0.0.1 on a free port and answers; returns the port, or 0.
    quint16 listen();
    // Listens, but answers only from serve() on; returns the port, or 0.
    quint16 reserve();
    void serve();
    quint16 port() const { return m_port; }

private:
    QTcpServer *m_socket = nullptr;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
};

// The start page: http://HOST/readme.htm with the configured host, or the
// built-in read-me (its server starts on first use).
QString startPageUrl();
