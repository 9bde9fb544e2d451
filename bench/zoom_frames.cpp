// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Frames a page paints at another zoom than the chosen one: a page records its
// zoom at every animation frame while its two pictures take
// 3 s to arrive. Prints "frames-at-zoom-1 frames" for one load.
//   bench_zoom_frames [--document-complete-only]
// With the option the view gets no early zoom: the page is zoomed only when
// its document completes, as before.
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QEventLoop>
#include <QHostAddress>
#include "../tests/LocalServer.h"
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QTimer>
#include <QWebEnginePage>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
class DocumentCompleteOnly : public TEngineBrowser {
public:
    using TEngineBrowser::TEngineBrowser;
    void setEarlyZoom(double) override {}
};

const QByteArray Page =
    "<!DOCTYPE html><html><head><meta name='viewport' content='width=device-width'><title>Late pictures</title>"
    // The zoom as the layout has it: the screen's 484 px over the page's width.
    "<script>window.zooms=[];"
    "(function frame(){if(document.body)zooms.push(String(Math.round(48400/innerWidth)/100));"
    "requestAnimationFrame(frame);})();</script></head><body><h1>Late pictures</h1>"
    "<img src='picture?1'><img src='picture?2'><p>Two pictures that take three seconds.</p></body></html>";
const QByteArray Picture =
    "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='120'><rect width='160' height='120'/></svg>";

void waitForDocument(TWebBrowser *browser)
{
    QEventLoop loop;
    // Queued: the window's own document-complete handler has run by then.
    QObject::connect(browser, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    const bool documentCompleteOnly = argc > 1 && std::strcmp(argv[1], "--document-complete-only") == 0;
    prepareProcess();
    QApplication qt(argc, argv);
    TApplication app(QStringLiteral("corvane"));
    app.Initialize();
    TTimer::setDrivenByHand(true);

    QHttpServer server;
    server.route(QStringLiteral("/page"), [] { return Page; });
    server.route(QStringLiteral("/picture"), [](HeldResponder responder) {
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(3000, [held] { held->write(Picture, "image/svg+xml"); });
    });
    const quint16 port = listenLocally(server);

    TEngineBrowser *engine = nullptr;
    TForm1::startPage = [] { return QStringLiteral("about:blank"); };
    TForm1::browserFactory = [&](QWidget *parent) {
        engine = documentCompleteOnly ? new DocumentCompleteOnly(parent) : new TEngineBrowser(parent);
        return engine;
    };
    app.CreateForm(Form1);
    app.ShowMainForm();
    waitForDocument(engine); // the start page warms the engine up
    engine->Navigate(QStringLiteral("http://127.0.0.1:%1/page").arg(port));
    waitForDocument(engine);

    QVariantList zooms;
    QEventLoop loop;
    engine->page()->runJavaScript(QStringLiteral("zooms"), [&](const QVariant &v) {
        zooms = v.toList();
        loop.quit();
    });
    loop.exec();
    int atOne = 0;
    for (const QVariant &z : zooms)
        atOne += z.toString() == QLatin1String("1");
    std::printf("%d %lld\n", atOne, static_cast<long long>(zooms.size()));
    app.DestroyForms();
    return 0;
}
