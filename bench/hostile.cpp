// One hostile page held on the simulated screen for a while, with a user who
// answers whatever box or page dialog is on top after a second (ticking the
// offer to silence the page where there is one). Samples this process's memory
// and the open error boxes, then types a harmless address and times how long
// until it is shown. Prints one line:
// page pss_start pss_peak pss_end rss_start rss_peak rss_end uss_start uss_peak uss_end
//      boxes_peak boxes_end boxes_shown dialogs way_out_ms   (memory in KiB)
#include "app/Startup.h"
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
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    for (QWidget *w : Form1->findChildren<QWidget *>())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("ScreenDialog"))
            return w;
    return nullptr;
}

void answer(QWidget *dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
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

void typeAddress(const QString &address)
{
    Form1->Edit1->setText(address);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(Form1->Edit1, &press);
}
} // namespace

int main(int argc, char *argv[])
{
    const QString page = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("svg-reload");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    if (!pages().contains(page)) {
        std::fprintf(stderr, "unknown page %s\n", qPrintable(page));
        return 2;
    }
    prepareProcess();
    QApplication qt(argc, argv);
    TApplication app(QStringLiteral("corvane"));
    app.Initialize();
    TTimer::setDrivenByHand(true);

    QHttpServer server;
    server.route(QStringLiteral("/<arg>"), [](const QString &name) {
        const auto it = pages().constFind(name);
        if (it == pages().cend())
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        return QHttpServerResponse(it->first, it->second);
    });
    const quint16 port = listenLocally(server);
    const auto url = [port](const QString &name) { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name); };
    TForm1::startPage = [url] { return url(QStringLiteral("plain")); };
    app.CreateForm(Form1);
    app.CreateForm(Form3);
    app.CreateForm(Form2);
    app.CreateForm(Form4);
    app.ShowMainForm();
    Form1->Timer1->Tick();
    for (int i = 0; i < 17; ++i)
        Form1->Timer2->Tick();

    enum class Phase { Start, Hostile, WayOut, Done } phase = Phase::Start;
    long pss0 = 0, pssPeak = 0, pssEnd = 0, rss0 = 0, rssPeak = 0, rssEnd = 0, uss0 = 0, ussPeak = 0, ussEnd = 0;
    int boxesPeak = 0, boxesEnd = 0, dialogs = 0;
    qint64 wayOut = -1;
    int boxesShown = 0;
    QPointer<QWidget> shown;
    QElapsedTimer shownFor, phaseClock, sampleClock;
    phaseClock.start();
    sampleClock.start();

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
        if (phase == Phase::Hostile && sampleClock.elapsed() >= 500) {
            sampleClock.restart();
            pssPeak = std::max(pssPeak, pss());
            rssPeak = std::max(rssPeak, rss());
            ussPeak = std::max(ussPeak, uss());
        }
        switch (phase) {
        case Phase::Start:
            if (Form1->Label1->Caption() == QLatin1String("Plain") || phaseClock.elapsed() > 30000) {
                pss0 = pssPeak = pss();
                rss0 = rssPeak = rss();
                uss0 = ussPeak = uss();
                phase = Phase::Hostile;
                phaseClock.restart();
                typeAddress(url(page));
            }
            break;
        case Phase::Hostile:
            if (phaseClock.elapsed() >= seconds * 1000) {
                pssEnd = pss();
                rssEnd = rss();
                ussEnd = uss();
                boxesEnd = boxes;
                phase = Phase::WayOut;
                phaseClock.restart();
                if (!QApplication::activeModalWidget())
                    typeAddress(url(QStringLiteral("after")));
            }
            break;
        case Phase::WayOut:
            // Boxes first, as a user must; then the address, once nothing holds the window.
            if (!QApplication::activeModalWidget() && Form1->Edit1->text() != url(QStringLiteral("after"))
                && Form1->Label1->Caption() != QLatin1String("After"))
                typeAddress(url(QStringLiteral("after")));
            if (Form1->Label1->Caption() == QLatin1String("After")) {
                wayOut = phaseClock.elapsed();
                phase = Phase::Done;
            } else if (phaseClock.elapsed() > 30000) {
                phase = Phase::Done;
            }
            break;
        case Phase::Done:
            if (wayOut < 0)
                std::fprintf(stderr, "no way out: URL bar %s, title line %s\n", qPrintable(Form1->Edit1->text()),
                             qPrintable(Form1->Label1->Caption()));
            std::printf("%s %ld %ld %ld %ld %ld %ld %ld %ld %ld %d %d %d %d %lld\n", qPrintable(page), pss0, pssPeak,
                        pssEnd, rss0, rssPeak, rssEnd, uss0, ussPeak, ussEnd, boxesPeak, boxesEnd, boxesShown, dialogs,
                        static_cast<long long>(wayOut));
            std::fflush(stdout);
            // Nested boxes may still be open: leave without unwinding them.
            _exit(0);
        }
    });
    user.start(100);
    return qt.exec();
}
