#include "browser/StartPage.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>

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
    : QObject(parent), m_server(std::make_unique<QHttpServer>())
{
    const auto get = QHttpServerRequest::Method::Get;
    m_server->route(QStringLiteral("/readme.htm"), get, [] {
        return resource(QStringLiteral(":/readme/readme.htm"), "text/html; charset=utf-8");
    });
    m_server->route(QStringLiteral("/readme-handset.svg"), get, [] {
        return resource(QStringLiteral(":/readme/readme-handset.svg"), "image/svg+xml");
    });
}

ReadmeServer::~ReadmeServer() = default;

quint16 ReadmeServer::listen()
{
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    return m_port;
}

QString startPageUrl()
{
    const QString host = QStringLiteral(CORVANE_START_HOST);
    if (!host.isEmpty())
        return QStringLiteral("http://%1/readme.htm").arg(host);
    static ReadmeServer *server = [] {
        auto *s = new ReadmeServer(QCoreApplication::instance());
        s->listen();
        return s;
    }();
    return QStringLiteral("http://127.0.0.1:%1/readme.htm").arg(server->port());
}
