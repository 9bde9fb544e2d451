// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/StartPage.h"
#include "browser/ReadmeServer.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// The read-me server answers from a thread of its own: however hard a local
// program or a page keeps it busy, the windows and the engine's work on the
// main thread do not wait for it.
class ServerThread : public QThread {
public:
    explicit ServerThread(QObject *parent) : QThread(parent)
    {
        setObjectName(QStringLiteral("readme-server"));
        auto *server = new ReadmeServer;
        server->moveToThread(this);
        connect(this, &QThread::finished, server, &QObject::deleteLater);
        start();
        QMetaObject::invokeMethod(server, [this, server] { m_port = server->listen(); }, Qt::BlockingQueuedConnection);
    }
    ~ServerThread() override
    {
        quit();
        wait();
    }
    quint16 port() const { return m_port; }

private:
    quint16 m_port = 0;
};
} // namespace

QString startPageUrl()
{
    const QString host = QStringLiteral(CORVANE_START_HOST);
    if (!host.isEmpty())
        return QStringLiteral("http://%1/readme.htm").arg(host);
    static const quint16 port = (new ServerThread(QCoreApplication::instance()))->port();
    return QStringLiteral("http://127.0.0.1:%1/readme.htm").arg(port);
}
