// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// One hostile page held on the simulated screen for a while, with a user who
// answers whatever box or page dialog is on top after a second (ticking the
// offer to silence the page where there is one; Cancel for a question about
// another program). Some pages get the user's input meanwhile: wheel notches
// over the handset, double clicks into the page. Samples this process's memory,
// the whole process tree's (every resident page once, as root) and the open
// error boxes, then types a harmless address and times how long until it is
// shown. With "bare" after the seconds the same page is held instead by the
// peer: a plain web view of the screen's size (the engine set up as ours),
// a plain QLineEdit without a length limit that follows its address, and a
// user who answers its message boxes. Prints one line:
// page pss_start pss_peak pss_end rss_start rss_peak rss_end uss_start uss_peak uss_end
//      boxes_peak boxes_end boxes_shown dialogs way_out_ms tree_start tree_peak tree_end
//      renderer_ends programs_started   (memory in KiB)
#include "TreeMemory.h"
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include "../tests/LocalServer.h"
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {
long statusKib(const char *file, const char *field)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(f.readAll());
    return QRegularExpression(QStringLiteral("(?:^|\\n)%1:\\s+(\\d+)").arg(QLatin1String(field)))
        .match(text).captured(1).toLong();
}
long pss() { return statusKib("/proc/self/smaps_rollup", "Pss"); }
long rss() { return statusKib("/proc/self/status", "VmRSS"); }
// Pages of this process alone: unlike PSS, it does not move with what other
// processes on the machine happen to share.
long uss()
{
    return statusKib("/proc/self/smaps_rollup", "Private_Clean") + statusKib("/proc/self/smaps_rollup", "Private_Dirty");
}

QByteArray html(const QByteArray &title, const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

const QMap<QString, std::pair<QByteArray, QByteArray>> &pages()
{
    static const QMap<QString, std::pair<QByteArray, QByteArray>> all = {
        {QStringLiteral("plain"), {"text/html", html("Plain", "<h1>Plain</h1><p>Nothing happens here.</p>")}},
        {QStringLiteral("after"), {"text/html", html("After", "<h1>After</h1>")}},
        {QStringLiteral("svg-reload"), {"image/svg+xml",
            "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='90'><circle cx='45' cy='45' r='40'/>"
            "<script>setTimeout(function(){location.reload()},20)</script></svg>"}},
        {QStringLiteral("bodyless-reload"), {"text/html",
            "<html><head><title>Bodyless</title></head><body>x<script>"
            "document.documentElement.removeChild(document.body);"
            "setTimeout(function(){location.reload()},20)</script></html>"}},
        {QStringLiteral("alert-reload"), {"text/html", html("Alert",
            "<script>onload=function(){setTimeout(function(){alert('Hello');location.reload()},10)}</script>")}},
        {QStringLiteral("prompt-loop"), {"text/html", html("Prompt", "<script>while(1)prompt('Your name?')</script>")}},
        {QStringLiteral("hang"), {"text/html", html("Hang", "<script>for(;;){}</script>")}},
        // The address bar's own attacks: a console flood, a 2 MB address every 200 ms, a disguised address.
        {QStringLiteral("console-flood"), {"text/html", html("Console",
            "<script>var line='x'.repeat(10000);"
            "setInterval(function(){for(var i=0;i<4000;i++)console.log(line)},0)</script>")}},
        {QStringLiteral("long-address"), {"text/html", html("Long",
            "<script>var n=0;setInterval(function(){"
            "history.replaceState(null,'','/long-address?'+(n++)+'&'+'x'.repeat(2*1024*1024-100))},200)</script>")}},
        {QStringLiteral("bidi-address"), {"text/html", html("Bidi",
            "<script>setInterval(function(){history.replaceState(null,'',"
            "'/%20%20%20%E2%80%AEmoc.knab.www//:sptth%E2%80%AC')},200)</script>")}},
        // Hangs 2 s after load; the user turns the wheel over the handset.
        {QStringLiteral("hang-wheel"), {"text/html", html("Hang later",
            "<div style='height:5000px'>tall</div><script>onload=()=>setTimeout(()=>{for(;;){}},2000)</script>")}},
        // The first press of a double click asks to start another program.
        {QStringLiteral("ssh-mousedown"), {"text/html", html("Ssh",
            "<div style='height:2000px'>x</div>"
            "<script>document.onmousedown=()=>{location='ssh://user@example.com'}</script>")}},
        {QStringLiteral("pushstate"), {"text/html", html("Push",
            "<script>let n=0;setInterval(()=>history.pushState(null,'','/pushstate?'+(++n)),60)</script>")}},
        // Every renderer ends as soon as it is there: the bench kills it.
        {QStringLiteral("renderer-death"), {"text/html", html("Death", "<p>dies</p>")}},
        // Asks before it is left; its unload handlers are busy 20 s each.
        {QStringLiteral("slow-unload"), {"text/html", html("Slow unload",
            "<script>onbeforeunload=e=>{e.preventDefault();return e.returnValue='x'};"
            "function busy(){const t=Date.now();while(Date.now()-t<20000){}}"
            "addEventListener('pagehide',busy);addEventListener('unload',busy)</script>"
            "<div style='height:2000px'>unsaved</div>")}},
    };
    return all;
}

bool isErrorBox(QWidget *w)
{
    auto *box = qobject_cast<QMessageBox *>(w);
    return box && box->isVisible() && box->icon() == QMessageBox::Critical;
}

int openErrorBoxes()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += isErrorBox(w) ? 1 : 0;
    return n;
}

// A page dialog drawn inside the screen, or any modal box or input dialog.
QWidget *topDialog()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // The question about another program is not modal.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && !isErrorBox(box))
            return box;
    for (QWidget *w : Form1 ? Form1->findChildren<QWidget *>() : QList<QWidget *>())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("ScreenDialog"))
            return w;
    return nullptr;
}

void answer(QWidget *dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        // Another program is never what the user wants here.
        if (box->button(QMessageBox::Cancel)) {
            box->reject();
            return;
        }
        if (box->checkBox())
            box->checkBox()->setChecked(true);
        box->accept();
        return;
    }
    if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
        input->accept();
        return;
    }
    for (QCheckBox *offer : dialog->findChildren<QCheckBox *>())
        offer->setChecked(true);
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (!qobject_cast<QCheckBox *>(b) && b->text().remove(QLatin1Char('&')) == QLatin1String("OK")) {
            b->click();
            return;
        }
}

TEngineBrowser *screen()
{
    return static_cast<TEngineBrowser *>(Form1->WebBrowser1);
}

// A wheel notch over the handset's frame, beside the screen.
void wheelNotch()
{
    const QPoint at(60, 190);
    QWheelEvent wheel(at, Form1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Form1, &wheel);
}

// A double click into the page, 200 ms between its clicks.
void doubleClickPage()
{
    QWidget *surface = screen()->view()->focusProxy() ? screen()->view()->focusProxy() : screen()->view();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 60));
    QTimer::singleShot(200, surface, [surface] { QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 60)); });
}

// The peer: a plain web view and an address line, nothing else of ours.
struct Bare {
    QWebEngineProfile profile; // off the record, as ours
    QWebEnginePage page{&profile};
    QWidget window;
    QLineEdit address{&window};
    QWebEngineView view{&window};
    explicit Bare(bool following)
    {
        address.setMaxLength(std::numeric_limits<int>::max());
        address.setGeometry(0, 0, 484, 24);
        view.setPage(&page);
        view.setGeometry(0, 24, 484, 200);
        window.setGeometry(0, 0, 484, 224);
        if (following)
            QObject::connect(&page, &QWebEnginePage::urlChanged, &address,
                             [this](const QUrl &url) { address.setText(url.toString()); });
        QObject::connect(&address, &QLineEdit::returnPressed, &page,
                         [this] { page.load(QUrl::fromUserInput(address.text())); });
        window.show();
    }
};
Bare *bare = nullptr;

QString shownTitle()
{
    return bare ? bare->page.title() : Form1->Label1->Caption();
}

QString shownAddress()
{
    return bare ? bare->address.text() : Form1->Edit1->text();
}

void typeAddress(const QString &address)
{
    QLineEdit *edit = bare ? &bare->address : static_cast<QLineEdit *>(Form1->Edit1);
    bare ? edit->setText(address) : Form1->Edit1->setText(address);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(edit, &press);
}
} // namespace

int main(int argc, char *argv[])
{
    const QString page = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("svg-reload");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    // "view": the peer without its address line following, to tell the engine's share from the line's.
    const bool peer = argc > 3 && (QByteArray(argv[3]) == "bare" || QByteArray(argv[3]) == "view");
    if (!pages().contains(page)) {
        std::fprintf(stderr, "unknown page %s\n", qPrintable(page));
        return 2;
    }
    // What the desktop would start is a script that only counts.
    QTemporaryDir bin;
    const QString launches = bin.filePath(QStringLiteral("launched"));
    {
        QFile fake(bin.filePath(QStringLiteral("xdg-open")));
        fake.open(QIODevice::WriteOnly);
        fake.write("#!/bin/sh\necho \"$*\" >> '" + launches.toUtf8() + "'\n");
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.path().toUtf8() + ':' + qgetenv("PATH"));
    }
    const auto programsStarted = [&launches] {
        QFile log(launches);
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    };
    const auto tree = [] { return long(TreeMemory::measure(getpid()).ownKiB); };
    prepareProcess();
    QApplication qt(argc, argv);
    std::optional<TApplication> app;
    if (!peer) {
        app.emplace(QStringLiteral("corvane"));
        app->Initialize();
        TTimer::setDrivenByHand(true);
    }

    QHttpServer server;
    server.route(QStringLiteral("/<arg>"), [](const QString &name) {
        const auto it = pages().constFind(name);
        if (it == pages().cend())
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return QHttpServerResponse(it->first, it->second);
    });
    const quint16 port = listenLocally(server);
    const auto url = [port](const QString &name) { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name); };
    std::optional<Bare> plainView;
    if (peer) {
        bare = &plainView.emplace(QByteArray(argv[3]) == "bare");
        bare->page.load(QUrl(url(QStringLiteral("plain"))));
    } else {
        TForm1::startPage = [url] { return url(QStringLiteral("plain")); };
        app->CreateForm(Form1);
        app->CreateForm(Form3);
        app->CreateForm(Form2);
        app->CreateForm(Form4);
        app->ShowMainForm();
        Form1->Timer1->Tick();
        for (int i = 0; i < 17; ++i)
            Form1->Timer2->Tick();
    }
    QWebEnginePage *shownPage = peer ? &bare->page : screen()->page();

    enum class Phase { Start, Hostile, WayOut, Done } phase = Phase::Start;
    long pss0 = 0, pssEnd = 0, rss0 = 0, rssEnd = 0, uss0 = 0, ussEnd = 0;
    std::atomic<long> pssPeak = 0, rssPeak = 0, ussPeak = 0, treePeak = 0;
    int boxesPeak = 0, boxesEnd = 0, dialogs = 0;
    qint64 wayOut = -1;
    int boxesShown = 0;
    long tree0 = 0, treeEnd = 0;
    int rendererEnds = 0;
    QElapsedTimer inputClock;
    inputClock.start();
    QPointer<QWidget> shown;
    QElapsedTimer shownFor, phaseClock;
    phaseClock.start();
    // The peaks are sampled beside the program, never on its own thread:
    // reading the tree's pages takes a good part of a second, which a page
    // that keeps the program busy would turn into a backlog of its own.
    std::atomic<bool> sampling = false;
    const auto raise = [](std::atomic<long> &peak, long value) {
        for (long old = peak; value > old && !peak.compare_exchange_weak(old, value);) {}
    };
    std::thread sampler([&] {
        for (int tick = 0;; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!sampling)
                continue;
            raise(pssPeak, pss());
            raise(rssPeak, rss());
            raise(ussPeak, uss());
            if (tick % 4 == 0) // the whole tree costs more to read: every 2 s
                raise(treePeak, tree());
        }
    });
    sampler.detach();

    QObject::connect(shownPage, &QWebEnginePage::renderProcessTerminated, [&] { ++rendererEnds; });
    // The user's input on the pages that get it, and renderers that cannot
    // last, each while the page is held.
    QTimer input;
    QObject::connect(&input, &QTimer::timeout, [&] {
        if (phase != Phase::Hostile)
            return;
        const qint64 now = phaseClock.elapsed();
        if (peer) { // only the renderers' end; the peer has no handset
            if (page == QLatin1String("renderer-death") && now > 1000 && shownPage->renderProcessPid() > 0)
                ::kill(pid_t(shownPage->renderProcessPid()), SIGKILL);
            return;
        }
        if (page == QLatin1String("hang-wheel") && now > 2500)
            wheelNotch();
        if (page == QLatin1String("ssh-mousedown") && inputClock.elapsed() > 2000) {
            inputClock.restart();
            doubleClickPage();
        }
        if (page == QLatin1String("renderer-death") && now > 1000)
            if (const qint64 pid = shownPage->renderProcessPid(); pid > 0)
                ::kill(pid_t(pid), SIGKILL);
    });
    input.start(22); // 45 notches a second

    // One timer drives everything; it fires inside any nested loop too.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (isErrorBox(w) && !w->property("benchSeen").toBool()) {
                w->setProperty("benchSeen", true);
                ++boxesShown;
                std::fprintf(stderr, "error box at %lld ms: %s\n", static_cast<long long>(phaseClock.elapsed()),
                             qPrintable(static_cast<QMessageBox *>(w)->text()));
            }
        const int boxes = openErrorBoxes();
        boxesPeak = std::max(boxesPeak, boxes);
        QWidget *top = topDialog();
        if (top != shown) {
            shown = top;
            shownFor.start();
            if (top && !isErrorBox(top))
                ++dialogs;
        }
        const int patience = phase == Phase::WayOut ? 0 : 1000;
        if (shown && shownFor.elapsed() >= patience) {
            QWidget *w = shown;
            shown = nullptr;
            answer(w);
        }
        switch (phase) {
        case Phase::Start:
            if (shownTitle() == QLatin1String("Plain") || phaseClock.elapsed() > 30000) {
                pssPeak = pss0 = pss();
                rssPeak = rss0 = rss();
                ussPeak = uss0 = uss();
                treePeak = tree0 = tree();
                sampling = true;
                phase = Phase::Hostile;
                phaseClock.restart();
                typeAddress(url(page));
                // A page that asks before it is left needs a click of the user's first.
                if (page == QLatin1String("slow-unload") && !peer)
                    QTimer::singleShot(1500, [] {
                        QWidget *surface = screen()->view()->focusProxy();
                        QTest::mouseClick(surface ? surface : screen()->view(), Qt::LeftButton, {}, QPoint(100, 60));
                    });
            }
            break;
        case Phase::Hostile:
            if (phaseClock.elapsed() >= seconds * 1000) {
                sampling = false;
                pssEnd = pss();
                rssEnd = rss();
                ussEnd = uss();
                treeEnd = tree();
                raise(treePeak, treeEnd);
                raise(pssPeak, pssEnd);
                raise(rssPeak, rssEnd);
                raise(ussPeak, ussEnd);
                boxesEnd = boxes;
                phase = Phase::WayOut;
                phaseClock.restart();
                if (!QApplication::activeModalWidget())
                    typeAddress(url(QStringLiteral("after")));
            }
            break;
        case Phase::WayOut:
            // Boxes first, as a user must; then the address, once nothing holds the window.
            if (!QApplication::activeModalWidget() && shownAddress() != url(QStringLiteral("after"))
                && shownTitle() != QLatin1String("After"))
                typeAddress(url(QStringLiteral("after")));
            if (shownTitle() == QLatin1String("After")) {
                wayOut = phaseClock.elapsed();
                phase = Phase::Done;
            } else if (phaseClock.elapsed() > 30000) {
                phase = Phase::Done;
            }
            break;
        case Phase::Done:
            if (wayOut < 0)
                std::fprintf(stderr, "no way out: URL bar %s, title line %s, page at %s, %s\n",
                             qPrintable(shownAddress().left(200)), qPrintable(shownTitle()),
                             qPrintable(shownPage->url().toString().left(80)),
                             shownPage->isLoading() ? "loading" : "not loading");
            std::printf("%s %ld %ld %ld %ld %ld %ld %ld %ld %ld %d %d %d %d %lld %ld %ld %ld %d %d\n", qPrintable(page),
                        pss0, pssPeak.load(), pssEnd, rss0, rssPeak.load(), rssEnd, uss0, ussPeak.load(), ussEnd, boxesPeak,
                        boxesEnd, boxesShown, dialogs, static_cast<long long>(wayOut), tree0, treePeak.load(), treeEnd,
                        rendererEnds,
                        programsStarted());
            std::fflush(stdout);
            // Nested boxes may still be open: leave without unwinding them.
            _exit(0);
        }
    });
    user.start(100);
    return qt.exec();
}
