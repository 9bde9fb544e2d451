// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// A saved local page back on screen, in the program's own screen, against a
// plain web view of the same size on a copy of the same page, the rounds
// interleaved:
// - a saved stylesheet: from the save to the first frame drawn with the new
//   style, the page not reloaded; the plain view swaps the same link for one
//   with a new query at the moment of its save;
// - a saved picture: from the save to the first frame drawn with the new
//   picture, the page not reloaded; the plain view gives its pictures of that
//   file a new query at the moment of its save;
// - the saved page: from the save to the first frame drawn after the reloaded
//   page has loaded; the plain view reloads at the moment of its save.
// Takes the two copies' page, stylesheet and SVG picture paths (ours, then the
// plain view's); prints "style-ours style-peer page-ours page-peer
// picture-ours picture-peer" in ms, medians of 10, then each round's figures.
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
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A round that brings nothing in this long is given up.
void giveUpAfter(QTimer &guard, QEventLoop &loop)
{
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(20000);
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

// From now until the first frame drawn after the page's next load, in ms:
// the program's screen or a plain view.
double untilReloadDrawn(QWebEnginePage *page, QWidget *drawer, const std::function<void()> &start)
{
    QEventLoop loop;
    bool loaded = false;
    QElapsedTimer clock;
    auto done = QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&] { loaded = true; });
    Paints paints(drawer, &loop);
    QTimer guard;
    giveUpAfter(guard, loop);
    clock.start();
    start();
    // A frame drawn before the load is over is not the page reloaded.
    do
        loop.exec();
    while (!loaded && guard.isActive());
    QObject::disconnect(done);
    return guard.isActive() ? clock.nsecsElapsed() / 1e6 : -1;
}
// From now until the first frame drawn whose page gives the value looked for.
double untilDrawn(QWebEnginePage *page, QWidget *drawer, const QString &probe, const QString &expected,
                  const std::function<void()> &start)
{
    QEventLoop loop;
    QElapsedTimer clock;
    double at = -1;
    auto alive = std::make_shared<bool>(true);
    struct Asker : QObject {
        std::function<void()> paint;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                paint();
            return false;
        }
    } asker;
    asker.paint = [&, alive] {
        const double t = clock.nsecsElapsed() / 1e6;
        page->runJavaScript(probe, [&, alive, t](const QVariant &v) {
                                if (*alive && at < 0 && v.toString() == expected) {
                                    at = t;
                                    loop.quit();
                                }
                            });
    };
    drawer->installEventFilter(&asker);
    QTimer guard;
    giveUpAfter(guard, loop);
    clock.start();
    start();
    loop.exec();
    *alive = false;
    drawer->removeEventFilter(&asker);
    return at;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}
} // namespace

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qt(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s PAGE.html STYLE.css PICTURE.svg PEER-PAGE.html PEER-STYLE.css PEER-PICTURE.svg\n",
                     argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString style = QString::fromLocal8Bit(argv[2]);
    const QString picture = QString::fromLocal8Bit(argv[3]);
    const QString peerPath = QString::fromLocal8Bit(argv[4]);
    const QString peerStyle = QString::fromLocal8Bit(argv[5]);
    const QString peerPicture = QString::fromLocal8Bit(argv[6]);
    const QByteArray content = readAll(path);
    const QByteArray sheet = readAll(style);
    const QByteArray svg = readAll(picture);
    if (content.isEmpty() || sheet.isEmpty() || !svg.contains("width=\""))
        return 2;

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
    // The plain view beside it, the same size, on its own copy.
    QWebEngineView plain;
    plain.resize(screen->view()->size());
    plain.move(600, 0);
    plain.show();
    {
        QEventLoop loop;
        QObject::connect(&plain, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        plain.load(QUrl::fromLocalFile(peerPath));
        loop.exec();
    }
    QWidget *plainDrawer = plain.focusProxy();
    pause(1000);

    std::vector<double> styleOurs, stylePeer, ours, peer, pictureOurs, picturePeer;
    int saves = 0;
    const auto save = [&] {
        write(path, content + "\n<!-- save " + QByteArray::number(++saves) + " -->\n");
    };
    // Each save of a stylesheet outlines the page in a colour of its own.
    const auto outline = [](int n) { return QStringLiteral("rgb(%1, 1, 2)").arg(n % 250); };
    const auto styled = [&](int n) {
        return sheet + "\nhtml { outline: 1px solid " + outline(n).toLatin1() + " }\n";
    };
    const QString file = QFileInfo(peerStyle).fileName();
    const QString outlined = QStringLiteral("getComputedStyle(document.documentElement).outlineColor");
    // Each save of the picture gives it a width of its own.
    const QString pictureName = QFileInfo(peerPicture).fileName();
    const QString pictureWidth = QStringLiteral("String([].find.call(document.images, function (i) {"
                                                " return i.src.indexOf('%1') >= 0; }).naturalWidth)").arg(pictureName);
    const auto drawnWidth = [&](int n) {
        QByteArray out = svg;
        const int at = out.indexOf("width=\"") + 7;
        out.replace(at, out.indexOf('"', at) - at, QByteArray::number(17 + n % 40));
        return out;
    };
    for (int round = 0; round < 11; ++round) {
        const int n = ++saves;
        const double so = untilDrawn(screen->page(), drawer, outlined, outline(n), [&] { write(style, styled(n)); });
        pause(500);
        const double sp = untilDrawn(plain.page(), plainDrawer, outlined, outline(n), [&] {
            write(peerStyle, styled(n));
            plain.page()->runJavaScript(QStringLiteral(
                "(function () { var l = [].find.call(document.querySelectorAll('link[rel=stylesheet]'),"
                " function (e) { return e.href.indexOf('%1') >= 0; }), n = l.cloneNode();"
                " n.href = l.href + (l.href.indexOf('?') < 0 ? '?' : '&') + 'v=%2';"
                " n.onload = function () { l.remove(); }; l.after(n); })()").arg(file).arg(n));
        });
        pause(500);
        const QString width = QString::number(17 + n % 40);
        const double io = untilDrawn(screen->page(), drawer, pictureWidth, width, [&] { write(picture, drawnWidth(n)); });
        pause(500);
        const double ip = untilDrawn(plain.page(), plainDrawer, pictureWidth, width, [&] {
            write(peerPicture, drawnWidth(n));
            plain.page()->runJavaScript(QStringLiteral(
                "[].forEach.call(document.images, function (i) { if (i.src.indexOf('%1') >= 0)"
                " i.src = i.src.replace(/[?].*$/, '') + '?v=%2'; })").arg(pictureName).arg(n));
        });
        pause(500);
        const double o = untilReloadDrawn(screen->page(), drawer, save);
        pause(500);
        const double p = untilReloadDrawn(plain.page(), plainDrawer, [&] {
            write(peerPath, content + "\n<!-- save " + QByteArray::number(++saves) + " -->\n");
            plain.page()->triggerAction(QWebEnginePage::Reload);
        });
        pause(500);
        if (round == 0)
            continue; // the first round warms the engine up
        styleOurs.push_back(so);
        stylePeer.push_back(sp);
        ours.push_back(o);
        peer.push_back(p);
        pictureOurs.push_back(io);
        picturePeer.push_back(ip);
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f\n", median(styleOurs), median(stylePeer), median(ours), median(peer),
                median(pictureOurs), median(picturePeer));
    for (size_t i = 0; i < ours.size(); ++i)
        std::printf("%.1f %.1f %.1f %.1f %.1f %.1f\n", styleOurs[i], stylePeer[i], ours[i], peer[i], pictureOurs[i],
                    picturePeer[i]);
    app.DestroyForms();
    return 0;
}
