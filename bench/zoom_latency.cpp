// Document completion to the page's zoom applied, over 50 loads of a local page;
// the peer is one bare page-script round trip on the same page.
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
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
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/page").arg(port);

    QElapsedTimer clock;
    clock.start();
    double completed = 0;
    std::vector<double> ours, peer;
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
    bool benchLoad = false;
    QObject::connect(engine, &TWebBrowser::DocumentComplete, [&] {
        if (benchLoad)
            ours.push_back(clock.nsecsElapsed() / 1e6 - completed);
    });
    for (int i = 0; i < 51; ++i) {
        QEventLoop loop;
        auto c = QObject::connect(engine, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        benchLoad = i > 0; // the first load warms the engine up
        engine->Navigate(url + "?" + QString::number(i));
        loop.exec();
        QObject::disconnect(c);
        if (benchLoad) {
            const double t0 = clock.nsecsElapsed() / 1e6;
            engine->documentTitle();
            peer.push_back(clock.nsecsElapsed() / 1e6 - t0);
        }
    }
    std::printf("%.2f %.2f\n", median(ours), median(peer));
    app.DestroyForms();
    return 0;
}
