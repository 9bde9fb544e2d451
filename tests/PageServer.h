#pragma once
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMap>
#include <QElapsedTimer>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>

// Pages served on 127.0.0.1 by the test itself.
class PageServer {
public:
    PageServer()
    {
        m_server.route(QStringLiteral("/<arg>"), [this](const QString &name) {
            ++m_hits[name];
            const auto it = m_pages.constFind(name);
            if (it == m_pages.cend())
                return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
            QHttpServerResponse response(it->first, it->second);
            if (m_downloads.contains(name))
                response.setHeader("Content-Disposition", "attachment; filename=\"" + name.toUtf8() + "\"");
            return response;
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    void add(const QString &name, const QByteArray &body, const QByteArray &type = "text/html; charset=utf-8")
    {
        m_pages.insert(name, {type, body});
    }
    void addDownload(const QString &name, const QByteArray &body)
    {
        add(name, body, "application/octet-stream");
        m_downloads << name;
    }
    QString url(const QString &name, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("http://%1:%2/%3").arg(host).arg(m_port).arg(name);
    }
    quint16 port() const { return m_port; }
    // Requests for that page so far, answered or not.
    int hits(const QString &name) const { return m_hits.value(name); }

    static QByteArray page(const QByteArray &title, const QByteArray &body = "<p>text</p>")
    {
        return "<!DOCTYPE html><html><head>" + (title.isNull() ? QByteArray() : "<title>" + title + "</title>")
             + "</head><body style='border:3px solid red'>" + body + "</body></html>";
    }
    static QByteArray tall() { return page("Tall", "<div style='height:3000px;width:3000px'>tall</div>"); }

private:
    QHttpServer m_server;
    QMap<QString, std::pair<QByteArray, QByteArray>> m_pages;
    QStringList m_downloads;
    QMap<QString, int> m_hits;
    quint16 m_port = 0;
};

// Reads a value from the page's own script world, as the page's script sees it.
inline QVariant pageValue(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 20000)
        QTest::qWait(5);
    return result;
}
