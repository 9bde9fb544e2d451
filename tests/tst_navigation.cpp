// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The device window with the real web view: navigation, page status,
// styling and zoom, scrolling, and the built-in start page.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/AccessQueue.h"
#include "browser/EngineBrowser.h"
#include "browser/StartPage.h"

#include <QRegularExpression>
#include <QSpontaneKeyEvent>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

namespace {
// Looks the page up through Form1 on each call, so it keeps working after a test has built a new
// Program. The unchecked cast holds because each Program in these tests is given a factory that
// makes a TEngineBrowser.
QVariant pageValue(const QString &script)
{
    return pageValue(static_cast<TEngineBrowser *>(Form1->WebBrowser1)->page(), script);
}
} // namespace

// How far the page has scrolled, in the screen's pixels.
const QString ScrolledX = QStringLiteral("Math.round(scrollX*devicePixelRatio)");
// The engine counts the zoom in devicePixelRatio, so the product undoes it: at zoom 0.62 on a
// screen of ratio 1, a scrollY of about 16.1 gives 10. A step can thus be compared with the same
// number at whatever zoom.
const QString ScrolledY = QStringLiteral("Math.round(scrollY*devicePixelRatio)");

// Qt Test runs initTestCase once, then each test slot, once per row where a _data slot names rows,
// with cleanup after each run. The served pages are shared by all the tests, while the program is
// built anew for each run, so zoom, history and errors do not carry over.
class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void startPageLoadsOffline();
    void typedAddressAndGoButton();
    void linkClickUpdatesUrlBar();
    void newWindowOpensInTheScreen();
    void backAndForward();
    void everyPageStyledAndZoomed();
    void keysAndWheelScroll();
    void wheelOverThePageFollowsTheFocus_data();
    void wheelOverThePageFollowsTheFocus();
    void zoomKeepsTheTopSection_data();
    void zoomKeepsTheTopSection();
    void documentWithoutBody();
    void everyFrameAtTheZoom();
    void fragmentsLandRight_data();
    void fragmentsLandRight();
    void frameEndRestylesTheTopBody_data();
    void frameEndRestylesTheTopBody();
    void frameNavigationRefreshesFromTheTop_data();
    void frameNavigationRefreshesFromTheTop();

private:
    // Returns once the window is exposed, which may be before the page has loaded; the tests call
    // loaded() next.
    void start(const QString &page);
    void type(const QString &address);
    bool loaded(const QString &title);
    PageServer m_pages;
    // Null between tests. Declared after m_pages, so it is destroyed first and the server outlives
    // a program that may still be loading from it.
    std::unique_ptr<Program> m_program;
};

// The names given here are what m_pages.url() takes, and the pages link to each other by the same
// names as relative addresses, so renaming one means changing the links too.
void TestNavigation::initTestCase()
{
    m_pages.add("titled", PageServer::page("Hello page"));
    m_pages.add("untitled", PageServer::page(QByteArray()));
    m_pages.add("a", PageServer::page("A", "<a id='next' href='b'>to b</a>"));
    m_pages.add("b", PageServer::page("B"));
    // The link is a block 2000 pixels high, so a click near the top left of the page hits it
    // without the test working out where the text lies.
    m_pages.add("blank", PageServer::page("Opener", "<a target='_blank' href='b' style='display:block;height:2000px'>b</a>"));
    m_pages.add("tall", PageServer::tall());
    m_pages.add("one.svg", PageServer::picture(), "image/svg+xml");
    m_pages.add("two.svg", PageServer::picture(), "image/svg+xml");
    m_pages.add("late", PageServer::zoomRecorder("Late pictures", "<h1>Late pictures</h1>" + PageServer::latePictures()));
    m_pages.add("late-again", PageServer::zoomRecorder("Late again", PageServer::latePictures()));
    m_pages.add("sections", PageServer::sections());
    // Every scroll position the page goes through, in window.seen.
    m_pages.add("scroll-log", PageServer::page("Scroll log", "<div style='height:3000px'>tall</div><script>window.seen=[];"
                                              "addEventListener('scroll',function(){seen.push(Math.round(scrollY*devicePixelRatio))})</script>"));
    // A frame that comes once the page has loaded, after the page set its own border again.
    m_pages.add("framed-late", PageServer::page("Framed late", "<script>function later(src){"
                                                "document.body.style.border='3px solid red';"
                                                "var f=document.createElement('iframe');f.src=src;"
                                                "f.onload=function(){window.frameLoaded=true};"
                                                "document.body.appendChild(f);}</script>"));
    // The frame comes from the same server as the page around it, so the test's script may reach
    // into frames[0].document.
    m_pages.add("framed", PageServer::page("Framed", "<iframe src='inner'></iframe>"));
    // The link has no target, so it navigates the frame alone and leaves the top document in
    // place.
    m_pages.add("inner", PageServer::page("Inner", "<a id='go' href='inner-late'>on</a>"));
    // Its pictures come when the test says: until then the frame has not loaded.
    m_pages.add("inner-late", PageServer::page("Inner late", PageServer::latePictures()));
    // Served as a document of its own, this has an svg root and document.body is null, although it
    // does have a title.
    m_pages.add("svg", "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'><title>Picture</title></svg>",
                "image/svg+xml");
}

// Also runs after a failed check, so the next test does not start with this one's window still
// open.
void TestNavigation::cleanup()
{
    m_program.reset();
}

// Builds the program on a served page and drives its two timers by hand instead of waiting for
// them. A failing QVERIFY in here returns from this helper only: the failure is recorded, but the
// calling test runs on to its own next check.
void TestNavigation::start(const QString &page)
{
    // Copied into the lambda below, so the address stays valid if the program asks for it after
    // this method has returned.
    const QString url = m_pages.url(page);
    m_program = std::make_unique<Program>([](QWidget *parent) { return new TEngineBrowser(parent); },
                                          [url] { return url; });
    Form1->Timer1->Tick();
    Program::ticks(Form1->Timer2, 17);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// Does not wait for the page, because some tests must look at it while it is still loading. The
// text is set without a click in the bar, so this does not count as a user typing there.
void TestNavigation::type(const QString &address)
{
    Form1->Edit1->setText(address);
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
}

// Returns the result rather than checking it, so that the QVERIFY stands in the test itself and a
// failure ends that test.
bool TestNavigation::loaded(const QString &title)
{
    return Program::pageShown(title);
}

// Builds the program itself because the address has to come from startPageUrl, not from the test's
// own server.
void TestNavigation::startPageLoadsOffline()
{
    m_program = std::make_unique<Program>([](QWidget *parent) { return new TEngineBrowser(parent); }, startPageUrl);
    QVERIFY(loaded(QStringLiteral("Corvane Web Simulator - read me")));
    // The port is matched as any number, since only the host and the path are fixed.
    QVERIFY(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/readme\\.htm$")).match(Form1->Edit1->text()).hasMatch());
    // naturalWidth stays 0 for a picture that failed to load, so this shows that the page's
    // picture arrived as well as its text.
    QCOMPARE(pageValue(QStringLiteral("document.images[0].naturalWidth > 0")).toBool(), true);
    QVERIFY(m_program->errors.isEmpty());
}

void TestNavigation::typedAddressAndGoButton()
{
    start("untitled");
    QVERIFY(loaded(QString()));
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    Form1->Edit1->setText(m_pages.url("titled"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QVERIFY(loaded(QStringLiteral("Hello page")));
    QCOMPARE(Form1->Edit1->text(), m_pages.url("titled"));
    Form1->Edit1->setText(m_pages.url("b"));
    // The click goes to the form at the go button's place, in the form's coordinates, so it has to
    // change if the button moves.
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(594, 88));
    QVERIFY(loaded(QStringLiteral("B")));
    // A page without a title empties the line.
    Form1->Edit1->setText(m_pages.url("untitled"));
    // Key_Enter is the key on the number pad, Key_Return the main one; both have to open the
    // address.
    QTest::keyClick(Form1->Edit1, Qt::Key_Enter);
    QVERIFY(loaded(QString()));
    QVERIFY(m_program->errors.isEmpty());
}

void TestNavigation::linkClickUpdatesUrlBar()
{
    start("a");
    QVERIFY(loaded(QStringLiteral("A")));
    // Text that no navigation produced, so the bar can only match b's address below if the link's
    // navigation wrote it.
    Form1->Edit1->setText(QStringLiteral("half-typed"));
    pageValue(QStringLiteral("document.getElementById('next').click()"));
    QVERIFY(loaded(QStringLiteral("B")));
    QCOMPARE(Form1->Edit1->text(), m_pages.url("b"));
}

void TestNavigation::newWindowOpensInTheScreen()
{
    start("blank");
    QVERIFY(loaded(QStringLiteral("Opener")));
    auto *view = static_cast<TEngineBrowser *>(Form1->WebBrowser1)->view();
    // The web view passes its input to a child widget, its focus proxy, so the click has to go
    // there; the view itself serves if there is none.
    QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 50));
    QVERIFY(loaded(QStringLiteral("B")));
    QCOMPARE(Form1->Edit1->text(), m_pages.url("b"));
    QCOMPARE(QApplication::topLevelWidgets().count(QApplication::activeWindow()), 1);
}

// Image5 is back and Image6 forward, and each is enabled only where history has an entry that way:
// neither on A, back alone on B, forward alone after returning to A. The first check after each
// move retries because the state can lag behind the title; the other is then read at once.
void TestNavigation::backAndForward()
{
    start("a");
    QVERIFY(loaded(QStringLiteral("A")));
    QVERIFY(!Form1->Image5->Enabled());
    QVERIFY(!Form1->Image6->Enabled());
    Form1->Edit1->setText(m_pages.url("b"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QVERIFY(loaded(QStringLiteral("B")));
    QTRY_VERIFY(Form1->Image5->Enabled());
    QVERIFY(!Form1->Image6->Enabled());
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(165, 333));
    QVERIFY(loaded(QStringLiteral("A")));
    QCOMPARE(Form1->Edit1->text(), m_pages.url("a"));
    QTRY_VERIFY(Form1->Image6->Enabled());
    QVERIFY(!Form1->Image5->Enabled());
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(307, 333));
    QVERIFY(loaded(QStringLiteral("B")));
}

// The zoom starts at 0.62 and one click adds 0.1, giving 0.72.
void TestNavigation::everyPageStyledAndZoomed()
{
    start("titled");
    QVERIFY(loaded(QStringLiteral("Hello page")));
    QCOMPARE(pageValue(ShownZoom).toString(), QStringLiteral("0.62"));
    QCOMPARE(pageValue("getComputedStyle(document.body).borderTopStyle").toString(), QStringLiteral("none"));
    // Read from the inline style, where a property nobody set reads as empty, so "visible" must
    // have been written there. The computed value would not show that.
    QCOMPARE(pageValue("document.body.style.overflowY").toString(), QStringLiteral("visible"));
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(753, 100));
    QTRY_COMPARE(pageValue(ShownZoom).toString(), QStringLiteral("0.72"));
    // The next page gets the zoom chosen last.
    Form1->Edit1->setText(m_pages.url("b"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QVERIFY(loaded(QStringLiteral("B")));
    // Compared without retrying: once a page counts as shown, it must already have the zoom.
    QCOMPARE(pageValue(ShownZoom).toString(), QStringLiteral("0.72"));
}

void TestNavigation::keysAndWheelScroll()
{
    start("tall");
    QVERIFY(loaded(QStringLiteral("Tall")));
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Nothing is clicked first: the key catcher has to take the focus by itself, or the keys below
    // would not reach it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->Edit2));
    QTest::keyClick(Form1->Edit2, Qt::Key_Down);
    QTRY_COMPARE(pageValue(ScrolledY).toInt(), 10);
    QTest::keyClick(Form1->Edit2, Qt::Key_Right, Qt::ShiftModifier);
    QTRY_COMPARE(pageValue(ScrolledX).toInt(), 10);

    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    // Down in the URL bar must not scroll. Nothing happening cannot be waited for directly, so the
    // test waits until the access queue is idle and then expects the 10 from before.
    QTest::keyClick(Form1->Edit1, Qt::Key_Down);
    // Once the program's scrolls have all been answered, the page is where they took it.
    auto *accesses = static_cast<TEngineBrowser *>(Form1->WebBrowser1)->page()->findChild<AccessQueue *>();
    QVERIFY(accesses);
    QTRY_VERIFY_WITH_TIMEOUT(!accesses->busy(), 30000);
    QCOMPARE(pageValue(ScrolledY).toInt(), 10);
    // An angle delta of -120 is one notch downwards. Unlike the Down key, the wheel over the URL
    // bar does scroll the page, from 10 to 20.
    QWheelEvent notch(QPointF(20, 10), Form1->Edit1->mapToGlobal(QPointF(20, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&notch);
    QApplication::sendEvent(Form1->Edit1, &notch);
    QTRY_COMPARE(pageValue(ScrolledY).toInt(), 20);
}

void TestNavigation::wheelOverThePageFollowsTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("URL bar") << "Edit1";
    QTest::newRow("key catcher") << "Edit2";
    QTest::newRow("page") << "page";
}

// With the focus in one of the program's edits, a notch over the page scrolls by the program's 10
// pixels; with the focus in the page, the engine scrolls by its own step.
void TestNavigation::wheelOverThePageFollowsTheFocus()
{
    QFETCH(QString, focus);
    start("scroll-log");
    QVERIFY(loaded(QStringLiteral("Scroll log")));
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QWidget *focused = focus == "Edit1" ? Form1->Edit1 : focus == "Edit2" ? Form1->Edit2 
                                                                    : static_cast<TEngineBrowser *>(Form1->WebBrowser1)->view()->focusProxy();
    focused->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focused);
    // Delivered where the window system delivers it: to what is under the pointer.
    const QPoint over = Form1->WebBrowser1->mapToGlobal(QPoint(240, 100));
    // This is null or a foreign widget if something covers the page at that point, which the next
    // check catches before events are sent astray.
    QWidget *target = QApplication::widgetAt(over);
    QVERIFY(target && Form1->WebBrowser1->isAncestorOf(target));
    // Builds a fresh event for each notch. In the page case it is called inside the polled
    // condition: while scrollY is 0 the comma expression sends a notch and yields false, so
    // polling goes on.
    const auto notch = [&] {
        const QPointF at = target->mapFromGlobal(QPointF(over));
        QWheelEvent event(at, QPointF(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::sendEvent(target, &event);
    };
    if (focus == "page") {
        // The engine's own step, as in any browser. Under load its renderer may
        // not take input yet: notches go on until the page moves at all.
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("scrollY").toInt() > 0 || (notch(), false), 10000);
        // scrollY is in CSS pixels here. One program step of 10 screen pixels would be about 16 of
        // them at zoom 0.62 and screen ratio 1, which is below this bound.
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("scrollY").toInt() > 20, 10000);
        return;
    }
    // The second notch waits for the first to land, so the log can be compared exactly: "10,20"
    // means each notch moved the page once, in one jump, and the engine added no scrolling of its
    // own.
    notch();
    QTRY_COMPARE(pageValue(ScrolledY).toInt(), 10);
    notch();
    QTRY_COMPARE(pageValue(ScrolledY).toInt(), 20);
    QCOMPARE(pageValue("seen.join()").toString(), QStringLiteral("10,20"));
}

void TestNavigation::zoomKeepsTheTopSection_data()
{
    QTest::addColumn<int>("clicksBefore"); // from 0.62; negative: zoom out
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<QString>("zoomAfter");
    // Zoom steps are 0.1 but stop at 0.5 and 1.0. Two clicks out from 0.62 would give 0.42 and
    // stop at 0.5, so one click in gives 0.6; likewise four clicks in stop at 1.0, and one out
    // gives 0.9.
    QTest::newRow("0.5, zoom in") << -2 << true << "0.6";
    QTest::newRow("0.62, zoom in") << 0 << true << "0.72";
    QTest::newRow("0.62, zoom out") << 0 << false << "0.52";
    QTest::newRow("1.0, zoom out") << 4 << false << "0.9";
}

void TestNavigation::zoomKeepsTheTopSection()
{
    QFETCH(int, clicksBefore);
    QFETCH(bool, zoomIn);
    QFETCH(QString, zoomAfter);
    const QPoint zoomOut(753, 50), zoomInButton(753, 100);
    start("sections");
    QVERIFY(loaded(QStringLiteral("Sections")));
    for (int i = 0; i < qAbs(clicksBefore); ++i)
        QTest::mouseClick(Form1, Qt::LeftButton, {}, clicksBefore < 0 ? zoomOut : zoomInButton);
    // Waits until the page has caught up with the clicks, or the position would be measured at a
    // passing zoom. The expression drops trailing zeros to match how the page writes numbers:
    // "0.50" becomes "0.5", "1.00" becomes "1" and "0.62" stays.
    QTRY_COMPARE(pageValue(ShownZoom).toString(), QString::number(PageZoom, 'f', 2).remove(QRegularExpression("\\.?0+$")));
    // Half of section 25 above the top of the screen.
    pageValue("document.getElementById('section-25').scrollIntoView();scrollBy(0, 150)");
    // The percentage of the section that lies above the top edge: a top of -150 and a height of
    // 300 give 50. A share can be compared across zooms even if the section's height changes.
    const QString above = QStringLiteral("(function(){var r=document.getElementById('section-25').getBoundingClientRect();"
                                         "return Math.round(-100*r.top/r.height)})()");
    QCOMPARE(pageValue("topSection()").toString(), QStringLiteral("section-25"));
    const int before = pageValue(above).toInt();
    QVERIFY2(before > 40 && before < 60, qPrintable(QString::number(before)));
    QTest::mouseClick(Form1, Qt::LeftButton, {}, zoomIn ? zoomInButton : zoomOut);
    QTRY_COMPARE(pageValue(ShownZoom).toString(), zoomAfter);
    QCOMPARE(pageValue("topSection()").toString(), QStringLiteral("section-25"));
    const int kept = pageValue(above).toInt();
    // Two points of slack, since both shares are rounded to whole numbers and scroll positions are
    // not exact either.
    QVERIFY2(qAbs(kept - before) <= 2, qPrintable(QString("%1 then %2").arg(before).arg(kept)));
    QVERIFY(m_program->errors.isEmpty());
}

void TestNavigation::documentWithoutBody()
{
    start("titled");
    QVERIFY(loaded(QStringLiteral("Hello page")));
    Form1->Edit1->setText(m_pages.url("svg"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    // Waits for the error because loaded() has no title to wait for here: the sequence stops
    // before showing one.
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->errors.isEmpty(), 30000);
    QVERIFY2(m_program->errors.first().startsWith(QLatin1String("corvane: ")), qPrintable(m_program->errors.first()));
    // The document-complete sequence stopped before the title.
    QTRY_COMPARE(Form1->Edit1->text(), m_pages.url("svg"));
    // Exactly one error, so the failed page is not reported again while the test waits for the
    // bar.
    QCOMPARE(m_program->errors.size(), 1);
    // The next address loads normally.
    Form1->Edit1->setText(m_pages.url("b"));
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QVERIFY(loaded(QStringLiteral("B")));
}

void TestNavigation::everyFrameAtTheZoom()
{
    start("b");
    QVERIFY(loaded(QStringLiteral("B")));
    // Held before the address is typed, so the pictures cannot arrive before the test has looked
    // at the unfinished page.
    m_pages.hold();
    type(m_pages.url("late"));
    QTRY_VERIFY_WITH_TIMEOUT(pageValue("window.zooms ? zooms.length : 0").toInt() >= 10, 30000);
    // A click while the pictures are still on their way.
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(753, 100));
    // The number of frames recorded around the click. Waiting for ten more gives the new zoom time
    // to be painted while the pictures are still held; the later wait for fifteen covers frames
    // after the release.
    const int clicked = pageValue("zooms.length").toInt();
    QTRY_VERIFY_WITH_TIMEOUT(pageValue("zooms.length").toInt() >= clicked + 10, 30000);
    m_pages.release();
    QVERIFY(loaded(QStringLiteral("Late pictures")));
    QTRY_VERIFY(pageValue("zooms.length").toInt() >= clicked + 15);
    // Every frame the page painted had a zoom the user chose, the click's from
    // its frame on. But for one: while a navigation commits, the engine sends
    // its renderer the site's own zoom (it keeps the program's apart from the
    // site's), and a busy machine can lay out the new document's first frame
    // with it before the program's zoom is back.
    QString frames = pageValue("zooms.join(' ')").toString();
    // Order matters as well as the values: "1 0.62 0.62 0.72 0.72" passes, while "0.62 0.72 0.62
    // 0.72 0.72" fails because the old zoom came back after the click.
    QVERIFY2(QRegularExpression("^(1 )?(0\\.62 )+(0\\.72 )+0\\.72$").match(frames).hasMatch(), qPrintable(frames));
    // The next page starts at the new zoom.
    type(m_pages.url("late-again"));
    QVERIFY(loaded(QStringLiteral("Late again")));
    QTRY_VERIFY(pageValue("zooms.length").toInt() >= 5);
    frames = pageValue("zooms.join(' ')").toString();
    // No 0.62 is accepted here: a new document must not start at the zoom in use before the click.
    QVERIFY2(QRegularExpression("^(1 )?(0\\.72 )+0\\.72$").match(frames).hasMatch(), qPrintable(frames));
    QVERIFY(m_program->errors.isEmpty());
}

void TestNavigation::fragmentsLandRight_data()
{
    QTest::addColumn<int>("zoomClicks"); // negative: zoom out
    QTest::addColumn<QString>("way");
    // Nine rows, each zoom with each way. Clicks of -2, 0 and 4 from 0.62 end at 0.5, 0.62 and
    // 1.0, the lowest, starting and highest zoom.
    for (int clicks : {-2, 0, 4}) {
        const QByteArray zoom = clicks < 0 ? "0.5" : clicks == 0 ? "0.62" : "1.0";
        for (const char *way : {"address", "link", "history"})
            QTest::newRow(zoom + " " + way) << clicks << QString::fromLatin1(way);
    }
}

// The section must be on top both before and after the pictures arrive, since their arrival can
// change the layout above it. The address and history rows open the page with the fragment in its
// address; the link row follows a link inside the page while it is still loading.
void TestNavigation::fragmentsLandRight()
{
    QFETCH(int, zoomClicks);
    QFETCH(QString, way);
    start("b");
    QVERIFY(loaded(QStringLiteral("B")));
    for (int i = 0; i < qAbs(zoomClicks); ++i)
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(753, zoomClicks < 0 ? 50 : 100));
    const QString section = QStringLiteral("section-25");
    m_pages.hold();
    if (way == QLatin1String("link")) {
        type(m_pages.url("sections"));
        // Page b has no topSection, so seeing the function means the new document is in place and
        // its script has run. Clicking sooner could look for the link in the old page.
        QTRY_VERIFY_WITH_TIMEOUT(pageValue("typeof topSection").toString() == QLatin1String("function"), 30000);
        pageValue("document.getElementById('to25').click()");
    } else {
        type(m_pages.url("sections") + "#" + section);
    }
    // Right while the pictures are still on their way, and once the page is done.
    QTRY_COMPARE_WITH_TIMEOUT(pageValue("typeof topSection == 'function' ? topSection() : ''").toString(), section, 30000);
    m_pages.release();
    QVERIFY(loaded(QStringLiteral("Sections")));
    QTRY_COMPARE(pageValue("topSection()").toString(), section);
    if (way == QLatin1String("history")) {
        type(m_pages.url("b"));
        QVERIFY(loaded(QStringLiteral("B")));
        m_pages.hold();
        QTRY_VERIFY(Form1->Image5->Enabled());
        QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(165, 333));
        // Waits for the title alone, as loaded() would wait for a page that is still held.
        // Releasing only then lets the page finish after the return has taken effect.
        QTRY_COMPARE_WITH_TIMEOUT(Form1->Label1->Caption(), QStringLiteral("Sections"), 30000);
        m_pages.release();
        QVERIFY(loaded(QStringLiteral("Sections")));
        QTRY_COMPARE(pageValue("topSection()").toString(), section);
    }
    QVERIFY(m_program->errors.isEmpty());
}

void TestNavigation::frameEndRestylesTheTopBody_data()
{
    QTest::addColumn<QString>("host");
    // Both hosts reach the same server, but the engine treats the two names as different sites, so
    // the second row has a frame foreign to the page around it.
    QTest::newRow("same site") << "127.0.0.1";
    QTest::newRow("another site") << "localhost"; // a renderer of its own
}

void TestNavigation::frameEndRestylesTheTopBody()
{
    QFETCH(QString, host);
    start("framed-late");
    QVERIFY(loaded(QStringLiteral("Framed late")));
    // The title changes first, then later() puts a red border on the body and adds the frame. The
    // program has to undo that border when the frame finishes, and the new title in Label1 shows
    // that it read the top document again.
    pageValue("document.title='Renamed';later('" + m_pages.url("inner", host) + "')");
    QTRY_VERIFY_WITH_TIMEOUT(pageValue("window.frameLoaded === true").toBool(), 30000);
    QTRY_COMPARE(pageValue("getComputedStyle(document.body).borderTopStyle").toString(), QStringLiteral("none"));
    QCOMPARE(pageValue("document.body.style.overflowY").toString(), QStringLiteral("visible"));
    QTRY_COMPARE(Form1->Label1->Caption(), QStringLiteral("Renamed"));
    QVERIFY(m_program->errors.isEmpty());
}

void TestNavigation::frameNavigationRefreshesFromTheTop_data()
{
    QTest::addColumn<bool>("typing");
    QTest::newRow("bar left alone") << false;
    QTest::newRow("user typing in the bar") << true;
}

// A navigation inside the frame must refresh the title and the bar from the top document, not from
// the frame, and must leave the bar alone while the user is typing in it.
void TestNavigation::frameNavigationRefreshesFromTheTop()
{
    QFETCH(bool, typing);
    start("framed");
    QVERIFY(loaded(QStringLiteral("Framed")));
    // The link clicked below is inside the frame, so the frame's document has to be complete
    // first.
    QTRY_COMPARE(pageValue("frames[0].document.readyState").toString(), QStringLiteral("complete"));
    pageValue("document.title='Renamed'");
    if (typing) {
        QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
        // Selects the whole address, so that the typed text replaces it and the bar holds exactly
        // "typed".
        QTest::keyClick(Form1->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Form1->Edit1, "typed");
    } else {
        Form1->Edit1->setText(QStringLiteral("stale"));
    }
    // The frame's new document comes, but does not finish loading: only its
    // navigation can refresh the line.
    m_pages.hold();
    pageValue("frames[0].document.getElementById('go').click()");
    // A waiting request means the frame's new document has been read far enough to ask for its
    // pictures.
    QTRY_VERIFY_WITH_TIMEOUT(m_pages.waiting() > 0, 30000);
    // Checked before the bar, because the new title proves that the refresh has taken place. In
    // the typing row the bar is meant to stay unchanged, so looking at it earlier would pass
    // without showing anything.
    QTRY_COMPARE(Form1->Label1->Caption(), QStringLiteral("Renamed"));
    QCOMPARE(Form1->Edit1->text(), typing ? QStringLiteral("typed") : m_pages.url("framed"));
    m_pages.release();
    QTRY_COMPARE(pageValue("frames[0].document.readyState").toString(), QStringLiteral("complete"));
    QVERIFY(m_program->errors.isEmpty());
}

// The class with Q_OBJECT is defined in this source file, not in a header, so its generated moc
// code has to be included below, after the class.
CORVANE_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
