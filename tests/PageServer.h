// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "LocalServer.h"
#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMap>
#include <QHttpServerResponder>
#include <memory>
#include <vector>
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
                addHeader(response, "Content-Disposition", "attachment; filename=\"" + name.toUtf8() + "\"");
            return response;
        });
        // Replies that wait for the test: pictures or scripts that arrive late.
        m_server.route(QStringLiteral("/held/<arg>"), [this](const QString &name, HeldResponder responder) {
            m_waiting.push_back({name, std::make_unique<QHttpServerResponder>(std::move(responder))});
            if (!m_holding)
                release();
        });
        m_port = listenLocally(m_server);
    }
    // From now on, requests under held/ wait until release().
    void hold() { m_holding = true; }
    // Answers the waiting requests with the page of their name; later ones are answered at once.
    void release()
    {
        m_holding = false;
        for (auto &[name, responder] : std::exchange(m_waiting, {})) {
            const auto it = m_pages.constFind(name);
            if (it == m_pages.cend())
                responder->write(QHttpServerResponder::StatusCode::NotFound);
            else
                responder->write(it->second, it->first);
        }
    }
    int waiting() const { return int(m_waiting.size()); }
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
    // Every name asked for so far, and how often.
    QMap<QString, int> asked() const { return m_hits; }

    static QByteArray page(const QByteArray &title, const QByteArray &body = "<p>text</p>")
    {
        return "<!DOCTYPE html><html><head>" + (title.isNull() ? QByteArray() : "<title>" + title + "</title>")
             + "</head><body style='border:3px solid red'>" + body + "</body></html>";
    }
    static QByteArray tall() { return page("Tall", "<div style='height:3000px;width:3000px'>tall</div>"); }
    // Two pictures served from held/ (add them as "one.svg" and "two.svg").
    static QByteArray latePictures() { return "<img src='held/one.svg'><img src='held/two.svg'>"; }
    // A PNG picture of that size, in one colour.
    static QByteArray png(int width, int height, Qt::GlobalColor colour = Qt::darkCyan)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }
    static QByteArray picture() { return "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='120'><rect width='80' height='120'/></svg>"; }
    // A page that records the zoom it is shown at (the 484-pixel screen over
    // its viewport's width) at every animation frame in window.zooms.
    static QByteArray zoomRecorder(const QByteArray &title, const QByteArray &body)
    {
        return "<!DOCTYPE html><html><head><meta name='viewport' content='width=device-width'><title>" + title
               + "</title><script>window.zooms=[];"
               "(function frame(){if(document.body)zooms.push(String(Math.round(48400/innerWidth)/100));"
               "requestAnimationFrame(frame);})();</script></head><body>" + body + "</body></html>";
    }
    // Sixty sections of 300 px, section-1 to section-60, below late pictures;
    // topSection() names the one at the top of the viewport.
    static QByteArray sections()
    {
        return page("Sections", "<a id='to25' href='#section-25'>to 25</a>" + latePictures() + sixtySections("h2")
                                    + topSectionScript());
    }
    // The sixty sections alone, their labels in the given element (none: bare text).
    static QByteArray sixtySections(const QByteArray &label = {})
    {
        const QByteArray open = label.isEmpty() ? QByteArray() : "<" + label + ">";
        const QByteArray close = label.isEmpty() ? QByteArray() : "</" + label + ">";
        QByteArray body;
        for (int i = 1; i <= 60; ++i)
            body += "<section id='section-" + QByteArray::number(i) + "' style='height:300px;margin:0'>" + open + "Section "
                  + QByteArray::number(i) + close + "</section>";
        return body;
    }
    // topSection() names the section at the top of the viewport.
    static QByteArray topSectionScript()
    {
        return "<script>function topSection(){var e=document.elementFromPoint(innerWidth/2,3);"
               "while(e&&!/^section-/.test(e.id))e=e.parentElement;return e?e.id:'';}</script>";
    }

private:
    QHttpServer m_server;
    QMap<QString, std::pair<QByteArray, QByteArray>> m_pages;
    QStringList m_downloads;
    std::vector<std::pair<QString, std::unique_ptr<QHttpServerResponder>>> m_waiting;
    bool m_holding = false;
    QMap<QString, int> m_hits;
    quint16 m_port = 0;
};

// The zoom the page is shown at, as the page sees it (its device pixel ratio
// on a screen of scale 1), to two places.
inline const QString ShownZoom = QStringLiteral("String(Math.round(devicePixelRatio*100)/100)");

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
