// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Document completion to the page's zoom applied (the window's whole
// document-complete handler), over 50 loads of a local page. The peer is one
// bare page-script round trip sent at document completion too, by a second
// view on the same page, the loads interleaved: right after a load the
// renderer is busy for a while, and any first access waits for it. The third
// figure is the same round trip sent once the page is idle. The round trip
// is the document-complete access with no writes: it reads the title only.
// Prints "ours peer idle" in ms, medians.
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include "../tests/LocalServer.h"
#include <QHttpServer>
#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void load(TWebBrowser *browser, const QString &url)
{
    QEventLoop loop;
    // Queued: whatever handles the completion has run by then.
    auto c = QObject::connect(browser, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    browser->Navigate(url);
    loop.exec();
    QObject::disconnect(c);
}
} // namespace

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qt(argc, argv);
    TApplication app(QStringLiteral("corvane"));
    app.Initialize();
    TTimer::setDrivenByHand(true);

    QHttpServer server;
    server.route(QStringLiteral("/page"), [] {
        return QByteArray("<!DOCTYPE html><title>Bench</title><body><h1>Bench</h1><p>A local page.</p></body>");
    });
    const quint16 port = listenLocally(server);
    const QString url = QStringLiteral("http://127.0.0.1:%1/page").arg(port);

    QElapsedTimer clock;
    clock.start();
    double completed = 0;
    std::vector<double> ours, peer, idle;
    TEngineBrowser *engine = nullptr;
    TForm1::startPage = [] { return QStringLiteral("about:blank"); };
    TForm1::browserFactory = [&](QWidget *parent) {
        engine = new TEngineBrowser(parent);
        // Connected before the window's handler, so it runs first.
        QObject::connect(engine, &TWebBrowser::DocumentComplete, [&] { completed = clock.nsecsElapsed() / 1e6; });
        return engine;
    };
    app.CreateForm(Form1);
    app.ShowMainForm();
    bool measuring = false;
    QObject::connect(engine, &TWebBrowser::DocumentComplete, [&] {
        if (measuring)
            ours.push_back(clock.nsecsElapsed() / 1e6 - completed);
    });

    TEngineBrowser bare;
    bare.resize(484, 200);
    bare.setEarlyZoom(0.62); // as the window's view: its script world is there from the start
    bare.show();
    QObject::connect(&bare, &TWebBrowser::DocumentComplete, [&] {
        const double t0 = clock.nsecsElapsed() / 1e6;
        bare.styleBodyAndReadTitle({});
        if (measuring)
            peer.push_back(clock.nsecsElapsed() / 1e6 - t0);
    });

    for (int i = 0; i < 51; ++i) {
        measuring = i > 0; // the first round warms the engine up
        load(engine, url + "?ours" + QString::number(i));
        load(&bare, url + "?peer" + QString::number(i));
        const double t0 = clock.nsecsElapsed() / 1e6;
        bare.styleBodyAndReadTitle({});
        if (measuring)
            idle.push_back(clock.nsecsElapsed() / 1e6 - t0);
    }
    std::printf("%.2f %.2f %.2f\n", median(ours), median(peer), median(idle));
    app.DestroyForms();
    return 0;
}
