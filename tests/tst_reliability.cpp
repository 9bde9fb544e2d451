// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Broken, hostile and huge pages against the real program's forms and a real
// engine: at most the standard error box, and the program carries on.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/EngineBrowser.h"
#include "browser/ScreenDialog.h"
#include "browser/ScreenPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QDirIterator>
#include <QMessageBox>
#include <QFileDialog>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <signal.h>

namespace {
// The dialog a page has open over the screen, if any.
ScreenDialog *pageDialog()
{
    // The casts hold only while a program made by start() runs, since that is what puts a
    // TEngineBrowser in WebBrowser1. Callers check Form1 first.
    return static_cast<ScreenPage *>(static_cast<TEngineBrowser *>(Form1->WebBrowser1)->page())->dialog();
}

// Answers every dialog a page opens, ticking "prevent more" where offered,
// and cancels every question where to save a download.
struct DialogAnswerer : QObject {
    int seen = 0;
    int saveQuestions = 0;
    QTimer timer;
    DialogAnswerer()
    {
        // Polls instead of waiting for a signal: a modal dialog holds up the code that opened it,
        // but timers still fire in the dialog's own event loop, so the answer can come from here.
        connect(&timer, &QTimer::timeout, this, [this] {
            if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); files && files->isVisible()) {
                ++saveQuestions;
                files->reject();
            }
            // The answerer is made before start(), so the first ticks can find no Form1 yet.
            if (ScreenDialog *dialog = Form1 ? pageDialog() : nullptr; dialog && dialog->isVisible()) {
                ++seen;
                // The offer is null on a dialog that does not make it. The tick has to come before
                // answer(), which closes the dialog.
                if (dialog->silenceOffer())
                    dialog->silenceOffer()->setChecked(true);
                dialog->answer(ScreenDialog::Answer::Ok);
            }
        });
        timer.start(20);
    }
};

} // namespace

// Each case starts its own Program on a page of the shared m_pages server, gives it something
// broken, and then loads a plain page such as "next" to show that the program still works. The
// usual order is start(), loaded("B"), type(), then the checks; cleanup() ends the program. Cases
// with a _data twin run once per row.
class TestReliability : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pagesWithoutUsableBody_data();
    void pagesWithoutUsableBody();
    void pageStrings_data();
    void pageStrings();
    void scriptThatNeverReturns();
    void rendererKilled();
    void rendererThatCannotStart();
    void hostilePages_data();
    void hostilePages();
    void badAddresses_data();
    void badAddresses();

private:
    void start(const QString &page, bool realTimers = false);
    void type(const QString &address);
    bool loaded(const QString &title, int timeout = 30000);
    bool settled();
    TEngineBrowser *screen() const { return static_cast<TEngineBrowser *>(Form1->WebBrowser1); }
    PageServer m_pages;
    std::unique_ptr<Program> m_program;
};

void TestReliability::initTestCase()
{
    m_pages.add("b", PageServer::page("B"));
    m_pages.add("next", PageServer::page("Next"));
    m_pages.add("svg", "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>", "image/svg+xml");
    m_pages.add("xml", "<?xml version='1.0'?><root><item>1</item></root>", "application/xml");
    // The frames load "b" and "next" from the same server, so both names must stay registered.
    m_pages.add("frameset", "<html><head><title>Frames</title></head><frameset cols='50%,50%'>"
                            "<frame src='b'><frame src='next'></frameset></html>");
    m_pages.add("text", "plain <b>text</b>\n", "text/plain");
    m_pages.add("image.png", PageServer::png(20, 10, Qt::red), "image/png");
    // The script runs while the body is still being parsed and takes it away, so document.body is
    // null by the time the load ends.
    m_pages.add("bodyless", "<html><head><title>Gone</title></head><body>x<script>"
                            "document.documentElement.removeChild(document.body)</script></html>");
    // The title is parsed before the endless loop starts, but the parser never gets past the
    // script, so this load does not finish.
    m_pages.add("hang", "<html><head><title>Hang</title><script>for(;;){}</script></head><body></body></html>");
    m_pages.add("close", PageServer::page("Close", "<script>window.close()</script>"));
    m_pages.add("resize", PageServer::page("Resize", "<script>resizeTo(100,100);moveTo(0,0);resizeBy(500,500)</script>"));
    m_pages.add("open", PageServer::page("Open", "<script>window.open('b');window.open('next','_blank')</script>"));
    m_pages.add("alerts", PageServer::page("Alerts", "<script>for(let i=0;i<200;i++)alert('<b>'+i+'</b>')</script>"));
    m_pages.addDownload("file.bin", QByteArray(4096, 'x'));
}

void TestReliability::cleanup()
{
    // Qt Test calls this after every row, failed ones too, so the next start() never meets a
    // program left over from the last.
    m_program.reset();
}

void TestReliability::start(const QString &page, bool realTimers)
{
    const QString url = m_pages.url(page);
    m_program = std::make_unique<Program>([](QWidget *parent) { return new TEngineBrowser(parent); },
                                          [url] { return url; }, realTimers);
    // Without real timers the start-up is stepped by hand: one tick of Timer1, then 17 of Timer2,
    // with no real time spent. With them the caller has to wait for the start-up itself.
    if (!realTimers) {
        Form1->Timer1->Tick();
        Program::ticks(Form1->Timer2, 17);
    }
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestReliability::type(const QString &address)
{
    // setText() alone loads nothing here; the Return key sends the address off, as a user would.
    Form1->Edit1->setText(address);
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
}

bool TestReliability::loaded(const QString &title, int timeout)
{
    return Program::pageShown(title, timeout);
}

// The load is over and its handlers have run (they end by setting the title
// line, unless a step failed and reported).
bool TestReliability::settled()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        // Not loading is no proof by itself, as it also holds just after type(), before the new
        // load begins. So an error or a title other than "B" is needed too. After typing the SVG
        // address the title is still "B" with no errors, and the wait goes on. Callers must
        // therefore have loaded "B" first.
        if (!screen()->page()->isLoading() && (!m_program->errors.isEmpty() || Form1->Label1->Caption() != "B"))
            return true;
        // qWait() runs the event loop; without it neither the load nor its handlers would get on.
        QTest::qWait(20);
    }
    return false;
}

void TestReliability::pagesWithoutUsableBody_data()
{
    // The second column is the exact number of errors expected: one where the document has no HTML
    // body to work on, none where the engine builds one around the content.
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("errors");
    QTest::newRow("SVG document") << "svg" << 1;
    QTest::newRow("XML document, shown as a tree") << "xml" << 0;
    QTest::newRow("frameset") << "frameset" << 0;
    QTest::newRow("plain text") << "text" << 0;
    QTest::newRow("image") << "image.png" << 0;
    QTest::newRow("body removed before load ends") << "bodyless" << 1;
}

void TestReliability::pagesWithoutUsableBody()
{
    QFETCH(QString, page);
    QFETCH(int, errors);
    start("b");
    QVERIFY(loaded("B"));
    type(m_pages.url(page));
    QVERIFY(settled());
    QTRY_COMPARE(Form1->Edit1->text(), m_pages.url(page));
    // The title line may change before the failing step's answer is in.
    QTRY_COMPARE_WITH_TIMEOUT(m_program->errors.size(), errors, 30000);
    // The right number of errors is not enough: each must also carry the program's own prefix.
    for (const QString &e : std::as_const(m_program->errors))
        QVERIFY2(e.startsWith(QLatin1String("corvane: ")), qPrintable(e));
    type(m_pages.url("next"));
    QVERIFY(loaded("Next"));
    // The good page adds no error, so the count is still that of the broken page alone.
    QCOMPARE(m_program->errors.size(), errors);
}

void TestReliability::pageStrings_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("shown");
    // HTML reads a title as text in which tags mean nothing but entities are decoded. So
    // "<b>x</b>" must appear letter by letter, while "&lt;i&gt;" appears as "<i>".
    QTest::newRow("markup") << QByteArray("<b>x</b>") << "<b>x</b>";
    QTest::newRow("image tag") << QByteArray("<img src=x onerror=alert(1)>") << "<img src=x onerror=alert(1)>";
    QTest::newRow("entities") << QByteArray("a &lt;i&gt; &amp; b") << "a <i> & b";
    QTest::newRow("right to left and non-Latin") << QByteArray("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xe4\xbd\xa0\xe5\xa5\xbd")
                                                 << QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xe4\xbd\xa0\xe5\xa5\xbd");
    // The engine's title collapses runs of white space, so the line feed and the CR LF pair become
    // one space each.
    QTest::newRow("newlines") << QByteArray("line one\nline two\r\nthree") << "line one line two three";
    // Trimmed on both sides because the engine strips the title's trailing space: 20000 times five
    // characters, less one, is 99,999.
    QTest::newRow("100,000 characters") << QByteArray("word ").repeated(20000).trimmed()
                                        << QString::fromLatin1(QByteArray("word ").repeated(20000).trimmed());
}

void TestReliability::pageStrings()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, shown);
    // The declared charset makes the engine read the raw bytes of the non-Latin row as UTF-8.
    m_pages.add("strings", "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + source
                               + "</title></head><body>x</body></html>");
    start("strings");
    QVERIFY(loaded(shown));
    // Neither the title line nor the window may grow with the text, not even for the longest row.
    QCOMPARE(Form1->Label1->BoundsRect(), QRect(136, 53, 472, 16));
    QCOMPARE(Form1->size(), QSize(770, 386));
    // Only the title line's own rectangle differs from an empty title line.
    const QImage with = Form1->surface();
    Form1->Label1->setCaption(QString());
    const QImage without = Form1->surface();
    QRect changed;
    // Gathers the bounding rectangle of all pixels that differ. It starts null, and uniting with a
    // null rectangle gives the other one. Differences at (140,55) and (150,60) alone would give 11
    // by 6 at 140,55.
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // No difference at all would mean the title was never drawn, and the check below would then
    // prove nothing.
    QVERIFY(!changed.isEmpty());
    QVERIFY2(QRect(136, 53, 472, 16).contains(changed), qPrintable(QString("%1,%2 %3x%4").arg(changed.x()).arg(changed.y()).arg(changed.width()).arg(changed.height())));
    QVERIFY(m_program->errors.isEmpty());
}

void TestReliability::scriptThatNeverReturns()
{
    // Real timers, because the clock has to tick by itself while the page hangs.
    start("b", true);
    QVERIFY(loaded("B"));
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->Label6->Caption().isEmpty(), 5000);
    // While the page's renderer is stuck (and a handler waits on it), the
    // program's own windows go on: clock, home button, and back.
    bool homeShown = false, deviceBack = false;
    int clockTicks = 0;
    connect(Form1->Timer3, &TTimer::ticked, this, [&] { ++clockTicks; });
    // The three steps are scheduled before the hanging address is typed, as they must run while
    // the page is stuck: home at 1.5 s, back at 2.5 s, and a look at the result at 5 s.
    QTimer::singleShot(1500, this, [&] {
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(661, 192));
        homeShown = Form2->isVisible() && !Form1->isVisible();
    });
    QTimer::singleShot(2500, this, [&] { Form2->Label3Click(); });
    QTimer::singleShot(5000, this, [&] { deviceBack = Form1->isVisible() && !Form2->isVisible(); });
    type(m_pages.url("hang"));
    QTRY_VERIFY_WITH_TIMEOUT(deviceBack, 30000);
    // Set at 1.5 s, so it is settled once deviceBack has turned true at 5 s.
    QVERIFY(homeShown);
    QVERIFY(clockTicks >= 2);
    // A new address, on another site, loads.
    type(m_pages.url("next", QStringLiteral("localhost")));
    // The other host name makes this another site, for which the engine can use a renderer process
    // other than the stuck one.
    QVERIFY(loaded("Next", 60000));
    QCOMPARE(Form1->Edit1->text(), m_pages.url("next", QStringLiteral("localhost")));
}

void TestReliability::rendererKilled()
{
    start("b");
    QVERIFY(loaded("B"));
    QSignalSpy died(screen()->page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 pid = screen()->page()->renderProcessPid();
    QVERIFY(pid > 0);
    ::kill(pid_t(pid), SIGKILL);
    QVERIFY(died.wait(20000));
    QVERIFY(Form1->isVisible());
    // The screen says what happened, at the page's own address.
    QVERIFY(loaded(QStringLiteral("The page stopped")));
    QCOMPARE(Form1->Edit1->text(), m_pages.url("b"));
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(753, 100));
    QTRY_COMPARE(pageValue(screen()->page(), ShownZoom).toString(), QStringLiteral("0.72"));
    QVERIFY(m_program->errors.isEmpty());
    type(m_pages.url("next"));
    QVERIFY(loaded("Next"));
}

void TestReliability::rendererThatCannotStart()
{
    start("b");
    QVERIFY(loaded("B"));
    QWebEnginePage *page = screen()->page();
    QSignalSpy died(page, &QWebEnginePage::renderProcessTerminated);
    QSignalSpy loads(page, &QWebEnginePage::loadStarted);
    // Each renderer ends as soon as it is there, as where none can start:
    // the page's, then the one its notice would load in.
    for (int death = 1; death <= 2; ++death) {
        qint64 pid = 0;
        // The pid is read again on every try until a renderer exists; in the second round that is
        // the one started for the notice.
        QTRY_VERIFY_WITH_TIMEOUT((pid = page->renderProcessPid()) > 0, 20000);
        ::kill(pid_t(pid), SIGKILL);
        // Waiting for the count to reach 1, then 2, keeps the next round from picking up the
        // process that was just killed.
        QTRY_COMPARE_WITH_TIMEOUT(died.size(), death, 20000);
    }
    // It stops trying, and says so in its own widgets.
    auto *notice = screen()->findChild<QWidget *>(QStringLiteral("engineNotice"));
    QVERIFY(notice);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 10000);
    QCOMPARE(notice->geometry(), screen()->rect());
    QStringList texts;
    for (QLabel *label : notice->findChildren<QLabel *>()) {
        // Plain text keeps the labels from reading anything in the message as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        texts << label->text();
    }
    // The labels are searched as one joined string, so it does not matter which of them holds
    // which part.
    QVERIFY2(texts.join(' ').contains(QLatin1String("The web engine cannot start")), qPrintable(texts.join(' ')));
    QVERIFY(texts.join(' ').contains(QLatin1String("/dev/shm")));
    // Nothing more is loaded, no renderer started, no error shown; the bar
    // keeps the address.
    const int loadsBefore = int(loads.size());
    QTest::keyClick(Form1, Qt::Key_Down); // a page access finds no page to wait for
    QTRY_VERIFY(!page->isLoading());
    QCOMPARE(int(loads.size()), loadsBefore);
    QCOMPARE(died.size(), 2);
    // No live renderer is left, so the second death did not lead to a third start.
    QVERIFY(page->renderProcessPid() <= 0);
    QCOMPARE(Form1->Edit1->text(), m_pages.url("b"));
    QCOMPARE(Form1->Label1->Caption(), QStringLiteral("The web engine cannot start"));
    QVERIFY(m_program->errors.isEmpty());
    // An address asked for is tried again.
    type(m_pages.url("next"));
    QVERIFY(loaded("Next"));
    QVERIFY(!notice->isVisible());
    QCOMPARE(Form1->Edit1->text(), m_pages.url("next"));
    QVERIFY(m_program->errors.isEmpty());
}

void TestReliability::hostilePages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("window.close") << "close" << "Close";
    QTest::newRow("resize and move") << "resize" << "Resize";
    QTest::newRow("pop-ups without a click") << "open" << "Open";
    QTest::newRow("alert in a loop") << "alerts" << "Alerts";
    // A download does not replace the page, so the title to wait for is still "B".
    QTest::newRow("download") << "file.bin" << "B";
}

void TestReliability::hostilePages()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    DialogAnswerer answerer;
    start("b");
    QVERIFY(loaded("B"));
    const QRect geometry = Form1->geometry();
    const QRegion shape = Form1->shape();
    const int windows = QApplication::topLevelWidgets().size();
    type(m_pages.url(page));
    QVERIFY(loaded(title));
    if (page == "file.bin") // asked where to save it, once
        QTRY_COMPARE_WITH_TIMEOUT(answerer.saveQuestions, 1, 20000);
    // What the page's scripts asked of the engine has reached the program
    // before the page answers a script of the test's.
    QCOMPARE(pageValue(screen()->page(), QStringLiteral("document.title")).toString(), title);
    QCOMPARE(Form1->geometry(), geometry);
    QCOMPARE(Form1->shape(), shape);
    QVERIFY(Form1->isVisible());
    QCOMPARE(screen()->LocationURL(), page == "file.bin" ? m_pages.url("b") : m_pages.url(page));
    QCOMPARE(answerer.saveQuestions, page == "file.bin" ? 1 : 0);
    if (page == "alerts") {
        QVERIFY(static_cast<ScreenPage *>(screen()->page())->silenced());
        QCOMPARE(answerer.seen, 2); // the second offers to prevent the rest
    }
    int visibleWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visibleWindows += w->isVisible() && !qobject_cast<QMenu *>(w) ? 1 : 0;
    QVERIFY(QApplication::topLevelWidgets().size() <= windows + 1);
    QCOMPARE(visibleWindows, 1); // the device window
    const QString downloads = screen()->page()->profile()->downloadPath();
    QVERIFY(!QFileInfo::exists(downloads + "/file.bin"));
    type(m_pages.url("next"));
    QVERIFY(loaded("Next"));
    QVERIFY(m_program->errors.isEmpty());
    // Nor asked again while the next page loaded.
    QCOMPARE(answerer.saveQuestions, page == "file.bin" ? 1 : 0);
}

void TestReliability::badAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("shows"); // a page in its place: a notice, an error page, the file's
    QTest::newRow("empty") << "" << true;
    QTest::newRow("spaces only") << "   " << true;
    QTest::newRow("colons") << "::::" << true;
    QTest::newRow("1 MB") << QString(1 << 20, QLatin1Char('a')) << true;
    QTest::newRow("javascript URL") << "javascript:void(document.title='js')" << false;
    QTest::newRow("missing file") << "file:///nonexistent/corvane/x.html" << true;
    QTest::newRow("closed local port") << "http://127.0.0.1:1/" << true;
    QTest::newRow("unresolvable host") << "http://no-such-host.invalid/" << true;
}

void TestReliability::badAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, shows);
    start("b");
    QVERIFY(loaded("B"));
    QSignalSpy complete(screen(), &TWebBrowser::DocumentComplete);
    type(address);
    // The program is done with the address once the page in its place is
    // complete; where none comes, once the page shown has answered a script
    // sent after it.
    if (shows)
        QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 30000);
    else
        QCOMPARE(pageValue(screen()->page(), QStringLiteral("1")).toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!screen()->page()->isLoading(), 30000);
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->size(), QSize(770, 386));
    type(m_pages.url("next"));
    QVERIFY(loaded("Next"));
    QVERIFY2(m_program->errors.size() <= 1, qPrintable(m_program->errors.join(" | ")));
}

CORVANE_TEST_MAIN(TestReliability)
#include "tst_reliability.moc"
