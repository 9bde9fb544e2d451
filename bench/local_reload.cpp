// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// A saved local page back on screen: from the save to the first frame drawn
// after the reloaded page has loaded, in the program's own screen. The peer is
// the same reload asked for by hand (the engine's reload, as F5) at the moment
// of a save, on the same screen and page, the rounds interleaved. Takes a
// local page's path (a copy it may write to); prints "ours peer" in ms,
// medians of 10, then each round's figures.
#include "app/CreateForms.h"
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Quits the loop at each paint of the widget the view draws into.
class Paints : public QObject {
public:
    Paints(QWidget *drawer, QEventLoop *loop)
        : m_loop(loop)
    {
        drawer->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

// From now until the first frame drawn after the page's next load, in ms.
double untilReloadDrawn(TEngineBrowser *screen, QWidget *drawer, const std::function<void()> &start)
{
    QEventLoop loop;
    bool loaded = false;
    QElapsedTimer clock;
    auto done = QObject::connect(screen->page(), &QWebEnginePage::loadFinished, &loop, [&] { loaded = true; });
    Paints paints(drawer, &loop);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20000);
    clock.start();
    start();
    // A frame drawn before the load is over is not the page reloaded.
    do
        loop.exec();
    while (!loaded && guard.isActive());
    QObject::disconnect(done);
    return guard.isActive() ? clock.nsecsElapsed() / 1e6 : -1;
}
} // namespace

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qt(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PAGE.html\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray content = original.readAll();
    original.close();

    TApplication app(QStringLiteral("corvane"));
    app.Initialize();
    TTimer::setDrivenByHand(true);
    TForm1::startPage = [path] { return QUrl::fromLocalFile(path).toString(); };
    TEngineBrowser *screen = nullptr;
    TForm1::browserFactory = [&](QWidget *parent) { return screen = new TEngineBrowser(parent); };
    createForms(app);
    app.ShowMainForm();
    // Past the splash and the fade-in.
    Form1->Timer1->Tick();
    for (int i = 0; i < 17; ++i)
        Form1->Timer2->Tick();
    {
        QEventLoop loop;
        QObject::connect(screen, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QWidget *drawer = screen->view()->focusProxy();
    pause(1000);

    std::vector<double> ours, peer;
    int saves = 0;
    const auto save = [&] {
        QFile page(path);
        page.open(QIODevice::WriteOnly | QIODevice::Truncate);
        page.write(content + "\n<!-- save " + QByteArray::number(++saves) + " -->\n");
    };
    for (int round = 0; round < 11; ++round) {
        const double o = untilReloadDrawn(screen, drawer, save);
        pause(500);
        const double p = untilReloadDrawn(screen, drawer, [&] { screen->page()->triggerAction(QWebEnginePage::Reload); });
        pause(500);
        if (round == 0)
            continue; // the first round warms the engine up
        ours.push_back(o);
        peer.push_back(p);
    }
    std::printf("%.1f %.1f\n", median(ours), median(peer));
    for (size_t i = 0; i < ours.size(); ++i)
        std::printf("%.1f %.1f\n", ours[i], peer[i]);
    app.DestroyForms();
    return 0;
}
