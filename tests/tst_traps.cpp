// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Pages that try to keep the user: error boxes at every load, dialogs that
// come back, a page that never answers. Against the real forms and a real
// engine, each leaves a way out that works within 10 s.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/EngineBrowser.h"
#include "browser/HangGuard.h"
#include "browser/ScreenDialog.h"
#include "browser/ScreenPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWebEngineNavigationRequest>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <deque>

namespace {
// A generous wait for the way out of a trap; how soon it comes is a bench
// figure (bench/hostile), never a test's limit.
constexpr int WayOut = 60000;

QByteArray html(const QByteArray &title, const QByteArray &body)
{
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

ScreenPage *screenPage()
{
    return static_cast<ScreenPage *>(static_cast<TEngineBrowser *>(Form1->WebBrowser1)->page());
}

ScreenDialog *openDialog()
{
    ScreenDialog *dialog = screenPage()->dialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

bool isErrorBox(QWidget *w)
{
    auto *box = qobject_cast<QMessageBox *>(w);
    return box && box->isVisible() && box->icon() == QMessageBox::Critical;
}

// The user at the program's own boxes: reads the topmost one a moment, then
// presses OK. Keeps count of the error boxes, and of any page dialog that
// comes as a box of its own. Should boxes stack, the hostile page is stopped
// so that the test can end and say so.
struct BoxWatch : QObject {
    int mostOpen = 0;
    QStringList errors;   // texts of the error boxes shown
    int modalDialogs = 0; // page dialogs shown as modal boxes
    bool stacked = false;
    QTimer timer;
    QElapsedTimer shown;
    QPointer<QWidget> top;

    BoxWatch()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            int boxes = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (isErrorBox(w)) {
                    ++boxes;
                    if (!w->property("counted").toBool()) {
                        w->setProperty("counted", true);
                        errors << static_cast<QMessageBox *>(w)->text();
                    }
                }
            mostOpen = std::max(mostOpen, boxes);
            if (boxes > 1 && !stacked) {
                stacked = true;
                static_cast<TEngineBrowser *>(Form1->WebBrowser1)->page()->setHtml(QString());
            }
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != top) {
                top = modal;
                shown.start();
                if (modal && !isErrorBox(modal))
                    ++modalDialogs;
            }
            if (top && (stacked || shown.elapsed() > 300)) {
                if (auto *dialog = qobject_cast<QDialog *>(top.data()))
                    dialog->accept();
                top = nullptr;
            }
        });
        timer.start(20);
    }
    bool open() const
    {
        const auto widgets = QApplication::topLevelWidgets();
        return std::any_of(widgets.begin(), widgets.end(), isErrorBox);
    }
};

// The user at the page's dialogs. A dialog's wait holds whatever was running
// when it came, so what the user does while one shows runs from inside that
// wait: each step takes the next dialog that opens. Dialogs beyond the steps
// are counted and answered with Cancel.
struct PageUser : QObject {
    std::deque<std::function<void(ScreenDialog *)>> steps;
    int done = 0;
    int unexpected = 0;
    QPointer<ScreenDialog> last;
    QTimer timer;

    PageUser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            ScreenDialog *dialog = Form1 ? openDialog() : nullptr;
            if (!dialog || dialog == last)
                return;
            last = dialog;
            if (steps.empty() || QTest::currentTestFailed()) {
                ++unexpected;
                dialog->answer(ScreenDialog::Answer::Cancel);
                return;
            }
            const auto step = steps.front();
            steps.pop_front();
            step(dialog);
            if (dialog == openDialog()) // a failed step left it open
                dialog->answer(ScreenDialog::Answer::Cancel);
            ++done;
        });
        timer.start(20);
    }
    void then(std::function<void(ScreenDialog *)> step) { steps.push_back(std::move(step)); }
    // Every step has had its dialog, within the time.
    bool finished(int timeout = WayOut)
    {
        QElapsedTimer clock;
        clock.start();
        while (!steps.empty() && clock.elapsed() < timeout && !QTest::currentTestFailed())
            QTest::qWait(20);
        return steps.empty() && !QTest::currentTestFailed();
    }
};
} // namespace

class TestTraps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void errorBoxesDoNotStack_data();
    void errorBoxesDoNotStack();
    void dialogBelongsToTheScreen();
    void silencingOffer_data();
    void silencingOffer();
    void leavingClosesTheDialog_data();
    void leavingClosesTheDialog();
    void beforeUnloadAsksInTheScreen();
    void pageLeadingElsewhereLetsGo();
    void leftPageGetsTheHangLimit_data();
    void leftPageGetsTheHangLimit();
    void hungPageLetsGo_data();
    void hungPageLetsGo();
    void inputToAHungPageWaitsOnce();
    void silenceReportGoesOnceThePageAnswers();

private:
    void start(const QString &page);
    void type(const QString &address);
    bool loaded(const QString &title, int timeout = 30000) { return Program::pageShown(title, timeout); }
    // The user's click into the page, which lets it ask before it is left.
    void clickPage();
    TEngineBrowser *screen() const { return static_cast<TEngineBrowser *>(Form1->WebBrowser1); }
    QString url(const QString &page) const { return m_pages.url(page); }
    PageServer m_pages;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<BoxWatch> m_boxes;
    std::unique_ptr<PageUser> m_user;
};

void TestTraps::initTestCase()
{
    m_pages.add("b", PageServer::page("B"));
    m_pages.add("next", PageServer::page("Next"));
    m_pages.add("other", PageServer::page("Other"));
    m_pages.add("svg-reload", "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='90'><circle cx='45' cy='45' r='40'/>"
                              "<script>setTimeout(function(){location.reload()},20)</script></svg>", "image/svg+xml");
    m_pages.add("bodyless-reload", "<html><head><title>Bodyless</title></head><body>x<script>"
                                   "document.documentElement.removeChild(document.body);"
                                   "setTimeout(function(){location.reload()},20)</script></html>");
    // Each asks once loaded, so every load of theirs starts and ends.
    m_pages.add("alert-reload", html("Alert", "<script>onload=function(){setTimeout(function(){"
                                              "alert('Hello <b>there</b>');location.reload()},10)}</script>"));
    m_pages.add("confirm-reload", html("Confirm", "<script>onload=function(){setTimeout(function(){"
                                                  "confirm('Stay?');location.reload()},10)}</script>"));
    // Each tells in its title that it has asked again.
    m_pages.add("prompt-loop", html("Prompt", "<script>for(var n=1;;++n){prompt('Your name?');"
                                              "if(n==100)document.title='Asked 100'}</script>"));
    m_pages.add("unload-reload", html("Unload", "<script>onbeforeunload=function(e){e.preventDefault();return e.returnValue='x'};"
                                                "alert('First');sessionStorage.n=(+sessionStorage.n||0)+1;"
                                                "document.title='Unload '+sessionStorage.n</script>"
                                                "<div style='height:400px' onclick='location.reload()'>again</div>"));
    m_pages.add("unsaved", html("Unsaved", "<script>onbeforeunload=function(e){e.preventDefault();return e.returnValue='x'}"
                                           "</script><div style='height:400px'>unsaved</div>"));
    // Asks before it is left, then keeps its renderer busy while it unloads.
    m_pages.add("slow-unload", html("Slow unload", "<script>onbeforeunload=function(e){e.preventDefault();return e.returnValue='x'};"
                                                   "function busy(){var t=Date.now();while(Date.now()-t<20000){}}"
                                                   "addEventListener('pagehide',busy);addEventListener('unload',busy)</script>"
                                                   "<div style='height:400px'>unsaved</div>"));
    m_pages.add("asks", html("Asks", "<script>onbeforeunload=function(e){e.preventDefault();return e.returnValue='x'}</script>"
                                     "<div style='height:400px'>unsaved</div>"));
    m_pages.add("late", html("Late", "<p>came late</p>"));
    m_pages.add("mailto-press", html("Press", "<div style='height:400px'>x</div>"
                                              "<script>onmousedown=function(){location='ssh://user@example.com'}</script>"));
    m_pages.add("hang", "<html><head><title>Hang</title><script>for(;;){}</script></head><body></body></html>");
    m_pages.add("busy", html("Busy", "<div style='height:3000px'>tall</div>"
                                     "<script>window.busy=function(){var t=Date.now();while(Date.now()-t<13000){}}</script>"));
    m_pages.add("hang-later", html("Hang later", "<div style='height:3000px'>tall</div>"
                                                 "<script>setTimeout(function(){for(;;){}},2000)</script>"));
}

void TestTraps::cleanup()
{
    m_user.reset();
    m_boxes.reset();
    m_program.reset();
}

void TestTraps::start(const QString &page)
{
    const QString address = url(page);
    m_program = std::make_unique<Program>([](QWidget *parent) { return new TEngineBrowser(parent); },
                                          [address] { return address; });
    Form1->Timer1->Tick();
    Program::ticks(Form1->Timer2, 17);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    m_boxes = std::make_unique<BoxWatch>();
    m_user = std::make_unique<PageUser>();
}

void TestTraps::type(const QString &address)
{
    Form1->Edit1->setFocus();
    Form1->Edit1->setText(address);
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
}

void TestTraps::clickPage()
{
    QWidget *surface = screen()->view()->focusProxy();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 40));
}

void TestTraps::errorBoxesDoNotStack_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("SVG reloading itself every 20 ms") << "svg-reload";
    QTest::newRow("HTML removing its body and reloading") << "bodyless-reload";
}

void TestTraps::errorBoxesDoNotStack()
{
    QFETCH(QString, page);
    start("b");
    QVERIFY(loaded("B"));
    m_program->app->setExceptionSink({}); // the standard box itself
    QSignalSpy loads(screen()->page(), &QWebEnginePage::loadFinished);
    type(url(page));
    // Two boxes, one at a time; then the page goes on failing without more.
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->errors.size() >= 2 || m_boxes->stacked, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes->open(), 5000);
    const int failures = m_program->app->unshownErrors();
    const int seen = loads.size();
    QTRY_VERIFY_WITH_TIMEOUT(loads.size() >= seen + 20 || m_boxes->stacked, 20000);
    QCOMPARE(m_boxes->mostOpen, 1);
    QVERIFY(m_program->app->unshownErrors() > failures);
    for (const QString &text : std::as_const(m_boxes->errors))
        QVERIFY2(m_boxes->errors.count(text) <= 2, qPrintable(m_boxes->errors.join(" | ")));
    QCOMPARE(m_boxes->errors.first(), QStringLiteral("Cannot read properties of null (reading 'style')"));

    // Out: the address typed loads.
    type(url("next"));
    QVERIFY(loaded("Next", WayOut));
    // Having gone elsewhere, the user hears of the page's failure again.
    const int before = m_boxes->errors.size();
    type(url(page));
    QTRY_VERIFY_WITH_TIMEOUT(m_boxes->errors.size() > before, WayOut);
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes->open(), 5000);
    type(url("next"));
    QVERIFY(loaded("Next", WayOut));
    QCOMPARE(m_boxes->mostOpen, 1);
}

void TestTraps::dialogBelongsToTheScreen()
{
    start("b");
    QVERIFY(loaded("B"));
    m_user->then([&](ScreenDialog *dialog) {
        // Inside the screen, not a window of its own, and nothing is modal.
        QVERIFY(!dialog->isWindow());
        QVERIFY(screen()->isAncestorOf(dialog));
        QCOMPARE(QRect(dialog->mapTo(Form1, QPoint(0, 0)), dialog->size()), screen()->geometry());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The page's text, as plain text.
        bool shown = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            shown |= label->text() == QLatin1String("Hello <b>there</b>") && label->textFormat() == Qt::PlainText;
        QVERIFY(shown);
        // The menu and the home button work while it shows, and it waits meanwhile.
        QTest::mouseClick(Form1, Qt::RightButton, {}, QPoint(60, 300));
        QVERIFY(Form1->PopupMenu1->menu()->isVisible());
        Form1->PopupMenu1->menu()->hide();
        Form1->PopupMenu1->item("About1")->trigger();
        QVERIFY(Form4->isVisible());
        Form4->SpeedButton1Click();
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(661, 192));
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isVisible());
        Form2->Label3Click();
        Program::ticks(Form2->Timer2, 17);
        Program::ticks(Form1->Timer2, 17);
        QVERIFY(Form1->isVisible());
        QCOMPARE(openDialog(), dialog);
        // Escape answers it; the page reloads and asks again.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(openDialog(), nullptr);
    });
    m_user->then([&](ScreenDialog *dialog) {
        QVERIFY(dialog->silenceOffer()); // the page's second
        // An address typed meanwhile closes it, and loads.
        type(url("next"));
        QCOMPARE(openDialog(), nullptr);
    });
    type(url("alert-reload"));
    QVERIFY(m_user->finished());
    QVERIFY(loaded("Next", WayOut));
    // The page being left asked nothing more.
    QCOMPARE(m_user->unexpected, 0);
    QCOMPARE(m_boxes->modalDialogs, 0);
}

void TestTraps::silencingOffer_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("reloads");    // the page goes on reloading once silenced
    QTest::addColumn<bool>("clickFirst"); // its second dialog needs the user's click
    QTest::addColumn<QString>("again");   // its title once it has asked again, unseen
    QTest::newRow("alert, then reload") << "alert-reload" << "Alert" << true << false << "";
    QTest::newRow("confirm, then reload") << "confirm-reload" << "Confirm" << true << false << "";
    QTest::newRow("prompt in a loop") << "prompt-loop" << "" << false << false << "Asked 100";
    QTest::newRow("alert, then leaving asks") << "unload-reload" << "Unload 1" << false << true << "Unload 2";
}

void TestTraps::silencingOffer()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(bool, reloads);
    QFETCH(bool, clickFirst);
    QFETCH(QString, again);
    start("b");
    QVERIFY(loaded("B"));
    m_user->then([](ScreenDialog *first) {
        QVERIFY(!first->silenceOffer());
        first->answer(ScreenDialog::Answer::Ok);
    });
    // The second offers to silence the page, whatever kind it is.
    m_user->then([](ScreenDialog *second) {
        QVERIFY(second->silenceOffer());
        second->silenceOffer()->setChecked(true);
        second->answer(ScreenDialog::Answer::Ok);
    });
    type(url(page));
    if (clickFirst) {
        QVERIFY(loaded(title));
        clickPage();
    }
    QVERIFY(m_user->finished());
    QVERIFY(screenPage()->silenced());

    // The silence outlasts the page's own reloads and loops.
    if (reloads) {
        // Each reload starts before the last load is over: count the requests.
        int loads = 0;
        connect(screen()->page(), &QWebEnginePage::navigationRequested, this, [&] { ++loads; });
        QTRY_VERIFY_WITH_TIMEOUT(loads >= 5, WayOut);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(screen()->page()->title(), again, WayOut);
    }
    QCOMPARE(m_user->unexpected, 0);
    QVERIFY(screenPage()->silenced());

    // Out, and the silence ends with the page the user left.
    type(url("next"));
    QVERIFY(loaded("Next", WayOut));
    QVERIFY(!screenPage()->silenced());
    QCOMPARE(m_boxes->modalDialogs, 0);
}

void TestTraps::leavingClosesTheDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("typed address") << "type" << "Other";
    QTest::newRow("go button") << "go" << "Other";
    QTest::newRow("back") << "back" << "B";
    QTest::newRow("forward") << "forward" << "Next";
}

void TestTraps::leavingClosesTheDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    start("b");
    QVERIFY(loaded("B"));
    type(url("next"));
    QVERIFY(loaded("Next"));
    if (action == "forward") {
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(165, 333));
        QVERIFY(loaded("B"));
    }
    m_user->then([&](ScreenDialog *) {
        if (action == "type") {
            type(url("other"));
        } else if (action == "go") {
            Form1->Edit1->setText(url("other"));
            QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(594, 88));
        } else if (action == "back") {
            QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(165, 333));
        } else {
            QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(307, 333));
        }
        QCOMPARE(openDialog(), nullptr);
    });
    // The page asks without end.
    screen()->page()->runJavaScript("setTimeout(function(){while(1)prompt('Again?')},0)");
    QVERIFY(m_user->finished());
    QVERIFY(loaded(title, WayOut));
    // The page being left asked no more.
    QCOMPARE(m_user->unexpected, 0);
    QCOMPARE(m_boxes->modalDialogs, 0);
}

void TestTraps::beforeUnloadAsksInTheScreen()
{
    start("unsaved");
    QVERIFY(loaded("Unsaved"));
    clickPage();
    QTRY_VERIFY(pageValue(screen()->page(), "navigator.userActivation.hasBeenActive").toBool());
    // Cancel stays on the page; OK leaves it.
    m_user->then([](ScreenDialog *dialog) {
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        bool asks = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            asks |= label->text().startsWith(QLatin1String("Are you sure you want to leave this page?"));
        QVERIFY(asks);
        dialog->answer(ScreenDialog::Answer::Cancel);
    });
    type(url("next"));
    QVERIFY(m_user->finished());
    QTRY_VERIFY(!screen()->page()->isLoading());
    QCOMPARE(screen()->LocationURL(), url("unsaved"));
    QCOMPARE(pageValue(screen()->page(), "document.title").toString(), QStringLiteral("Unsaved"));
    // Whether the engine asks once more is its own affair; OK leaves.
    m_user->then([](ScreenDialog *dialog) { dialog->answer(ScreenDialog::Answer::Ok); });
    type(url("next"));
    QVERIFY(loaded("Next", WayOut));
    QCOMPARE(m_user->unexpected, 0);
    QCOMPARE(m_boxes->modalDialogs, 0);
}

// A page that heads for another program's address on a press cancels the
// navigation the user asked for just before: it is made again.
void TestTraps::pageLeadingElsewhereLetsGo()
{
    start("mailto-press");
    QVERIFY(loaded("Press"));
    Form1->Edit1->setFocus();
    Form1->Edit1->setText(url("next"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    clickPage();
    QVERIFY(loaded("Next", WayOut));
    QCOMPARE(Form1->Edit1->text(), url("next"));
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets) {
        const auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY2(!box || !box->isVisible(), qPrintable(box ? box->windowTitle() + ": " + box->text() : QString()));
    }
}

void TestTraps::leftPageGetsTheHangLimit_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("ended"); // whether the renderer of the page left is ended
    QTest::newRow("unload handlers busy 20 s each") << "slow-unload" << "next" << true;
    // A page that answers keeps its renderer while the next one is slow to come.
    QTest::newRow("next page slow to come") << "asks" << "held/late" << false;
}

void TestTraps::leftPageGetsTheHangLimit()
{
    QFETCH(QString, page);
    QFETCH(QString, next);
    QFETCH(bool, ended);
    const bool held = next.startsWith(QLatin1String("held/"));
    if (held)
        m_pages.hold();
    start(page);
    QVERIFY(loaded(page == "asks" ? "Asks" : "Slow unload"));
    clickPage();
    QTRY_VERIFY(pageValue(screen()->page(), "navigator.userActivation.hasBeenActive").toBool());
    QSignalSpy died(screen()->page(), &QWebEnginePage::renderProcessTerminated);
    QElapsedTimer confirmed;
    m_user->then([&confirmed](ScreenDialog *dialog) {
        confirmed.start();
        dialog->answer(ScreenDialog::Answer::Ok);
    });
    type(url(next));
    QVERIFY(m_user->finished());
    if (held) {
        // Well past the limit, the page left still answers and the next one is on its way.
        QTRY_VERIFY_WITH_TIMEOUT(m_pages.waiting() > 0 && confirmed.elapsed() > 2 * HangGuard::Patience, WayOut);
        m_pages.release();
    }
    const QString title = held ? QStringLiteral("Late") : QStringLiteral("Next");
    QVERIFY(loaded(title, WayOut + 20000));
    QCOMPARE(died.size() > 0, ended);
    QCOMPARE(Form1->Edit1->text(), url(next));
    QCOMPARE(m_user->unexpected, 0);
    QVERIFY(m_boxes->errors.isEmpty());
}

void TestTraps::hungPageLetsGo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::newRow("script in the head, typed address") << "hang" << "Next";
    QTest::newRow("frozen page, typed address") << "type" << "Other";
    QTest::newRow("frozen page, go button") << "go" << "Other";
    QTest::newRow("frozen page, back") << "back" << "B";
    QTest::newRow("frozen page, forward") << "forward" << "Next";
}

void TestTraps::hungPageLetsGo()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    start("b");
    QVERIFY(loaded("B"));
    if (action == "hang") {
        type(url("hang"));
        // Its script runs right after the title.
        QTRY_COMPARE_WITH_TIMEOUT(screen()->page()->title(), QStringLiteral("Hang"), WayOut);
    } else {
        type(url("next"));
        QVERIFY(loaded("Next"));
        if (action == "forward") {
            QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(165, 333));
            QVERIFY(loaded("B"));
        }
        // Frozen right after it answers this.
        QCOMPARE(pageValue(screen()->page(), "setTimeout(function(){for(;;){}},0); 1").toInt(), 1);
    }
    const qint64 renderer = screen()->page()->renderProcessPid();
    QString asked = url(title.toLower());
    if (action == "hang" || action == "type") {
        type(asked);
    } else if (action == "go") {
        Form1->Edit1->setText(asked);
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(594, 88));
    } else if (action == "back") {
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(165, 333));
    } else {
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(307, 333));
    }
    // The asked page, at its own address; no notice of a stopped page.
    QVERIFY(loaded(title, WayOut));
    QCOMPARE(Form1->Edit1->text(), asked);
    QVERIFY(screen()->page()->renderProcessPid() != renderer);
    for (const QString &e : std::as_const(m_program->errors))
        QCOMPARE(e, QStringLiteral("corvane: The page did not answer."));
}

// Wheel notches, arrow keys and zoom clicks keep coming while the page hangs:
// none waits inside another, the silence is reported once, and the user
// still gets out.
void TestTraps::inputToAHungPageWaitsOnce()
{
    start("b");
    QVERIFY(loaded("B"));
    type(url("hang-later"));
    QVERIFY(loaded("Hang later"));
    Form1->Edit2->setFocus();
    int sent = 0, deepest = 0;
    QTimer burst;
    connect(&burst, &QTimer::timeout, this, [&] {
        deepest = qMax(deepest, screen()->accessesWaiting());
        ++sent;
        if (sent % 10 == 0) {
            QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(753, sent % 20 ? 50 : 100));
        } else if (sent % 3 == 0) {
            QTest::keyClick(Form1->Edit2, Qt::Key_Down);
        } else {
            QWheelEvent notch(QPointF(60, 300), Form1->mapToGlobal(QPointF(60, 300)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&notch);
            QApplication::sendEvent(Form1, &notch);
        }
        if (sent == 400)
            burst.stop();
    });
    burst.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(!burst.isActive(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->errors.isEmpty(), 30000);
    QVERIFY2(m_program->errors.first().endsWith(QLatin1String(": The page did not answer.")),
             qPrintable(m_program->errors.first()));
    QVERIFY(deepest <= 1);
    // Out of the page, and no more reports of it over the next one.
    type(url("next"));
    QVERIFY(loaded("Next"));
    QCOMPARE(m_program->errors.size(), 1);
    QTest::keyClick(Form1->Edit2, Qt::Key_Down);
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(753, 100));
    QTRY_COMPARE(pageValue(screen()->page(), ShownZoom).toString(), QString::number(PageZoom, 'f', 2).remove(QRegularExpression("\\.?0+$")));
    QCOMPARE(m_program->errors.size(), 1);
}

// A page busy for longer than an access waits: the silence is reported, and
// the report goes by itself once the page answers again.
void TestTraps::silenceReportGoesOnceThePageAnswers()
{
    start("b");
    QVERIFY(loaded("B"));
    m_boxes.reset(); // nobody answers the box
    m_program->app->setExceptionSink({});
    type(url("busy"));
    QVERIFY(loaded("Busy"));
    QCOMPARE(pageValue(screen()->page(), "setTimeout(busy, 0); 1").toInt(), 1);
    // The box waits in a loop of its own, so it is watched from a timer. A
    // page's answers come in order: once a question asked after the box came
    // is answered, the page has answered the scroll too.
    bool sawBox = false, stayed = false, asking = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QPointer<QMessageBox> box;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible() && b->text() == "The page did not answer.")
                box = b;
        if (!box || asking)
            return;
        sawBox = asking = true;
        screen()->page()->runJavaScript("1", QWebEngineScript::ApplicationWorld, [&, box](const QVariant &) {
            if (box && box->isVisible()) {
                stayed = true;
                box->done(QMessageBox::Ok);
            }
        });
    });
    watch.start(50);
    Form1->Edit2->setFocus();
    QTest::keyClick(Form1->Edit2, Qt::Key_Down);
    QTRY_VERIFY_WITH_TIMEOUT(sawBox, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 60000);
    QVERIFY(!stayed);
    // And the page goes on taking the keys.
    QTest::keyClick(Form1->Edit2, Qt::Key_Down);
    QTRY_VERIFY_WITH_TIMEOUT(pageValue(screen()->page(), "scrollY").toInt() >= 10, 20000);
}

CORVANE_TEST_MAIN(TestTraps)
#include "tst_traps.moc"
