#include "browser/StartPage.h"
#include "platform/FirstFrame.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>

namespace {
QHttpServerResponse resource(const QString &path, const QByteArray &mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
    return QHttpServerResponse(mimeType, file.readAll());
}
} // namespace

ReadmeServer::ReadmeServer(QObject *parent)
    : QObject(parent)
{
}

ReadmeServer::~ReadmeServer() = default;

quint16 ReadmeServer::listen()
{
    reserve();
    serve();
    return m_port;
}

quint16 ReadmeServer::reserve()
{
    m_socket = new QTcpServer(this);
    if (!m_socket->listen(QHostAddress::LocalHost, 0))
        return 0;
    // Connections wait in the socket's queue until the server answers them.
    m_socket->pauseAccepting();
    m_port = m_socket->serverPort();
    return m_port;
}

void ReadmeServer::serve()
{
    if (m_server || !m_socket || !m_socket->isListening())
        return;
    m_server = std::make_unique<QHttpServer>();
    const auto get = QHttpServerRequest::Method::Get;
    m_server->route(QStringLiteral("/readme.htm"), get, [] {
        return resource(QStringLiteral(":/readme/readme.htm"), "text/html; charset=utf-8");
    });
    m_server->route(QStringLiteral("/readme-handset.svg"), get, [] {
        return resource(QStringLiteral(":/readme/readme-handset.svg"), "image/svg+xml");
    });
    m_server->bind(m_socket);
    m_socket->resumeAccepting();
}

QString startPageUrl()
{
    const QString host = QStringLiteral(CORVANE_START_HOST);
    if (!host.isEmpty())
        return QStringLiteral("http://%1/readme.htm").arg(host);
    static ReadmeServer *server = [] {
        auto *s = new ReadmeServer(QCoreApplication::instance());
        s->reserve();
        // Making the HTTP server takes a while: the splash goes on screen first.
        afterFirstFrame(s, [s] { s->serve(); });
        return s;
    }();
    return QStringLiteral("http://127.0.0.1:%1/readme.htm").arg(server->port());
}
