// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The simulated screen against a real QtWebEngine and pages served on 127.0.0.1.
#include "PageServer.h"
#include "TestMain.h"
#include "app/QuietTerminal.h"
#include "browser/EngineBrowser.h"
#include "platform/Exception.h"
#include "platform/Guard.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineProfile>


// Every test has a browser of its own, made in init() and deleted in cleanup(), so history, zoom
// and connections do not carry over; the pages are served from one server throughout. Most tests
// load a page with load(), act on the browser, and read the result back from the page with
// pageValue().
class TestBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void navigateAndTitle_data();
    void navigateAndTitle();
    void eventsOfALoad();
    void styleWritesReachThePage_data();
    void styleWritesReachThePage();
    void scrollByMovesTenPixels();
    void busyPageGetsMergedAccesses();
    void commandStatesFollowHistory();
    void documentWithoutBodyFails();
    void documentStillParsingIsNotStyled();
    void stylingIsOneAccess();
    void earlyZoomBeforeAnyStyling_data();
    void earlyZoomBeforeAnyStyling();
    void earlyZoomChangedWhileLoading();
    void profileKeepsNothing();
    void progressOfALoad_data();
    void progressOfALoad();
    void pageConsoleStaysInItsCategory();

private:
    bool load(const QString &name);
    PageServer m_pages;
    TEngineBrowser *m_browser = nullptr;
};

void TestBrowser::initTestCase()
{
    m_pages.add("titled", PageServer::page("Hello page"));
    m_pages.add("untitled", PageServer::page(QByteArray()));
    m_pages.add("late", "<html><head></head><body><script>document.title='Late title'</script></body></html>");
    m_pages.add("tall", PageServer::tall());
    // Every zoom the page was shown at, in window.zooms.
    m_pages.add("zoom-log", "<!DOCTYPE html><meta name='viewport' content='width=device-width'><title>Zoom log</title>"
                            "<div style='height:3000px'>tall</div><script>window.zooms=[];"
                            "function zoom(){return String(Math.round(devicePixelRatio*100)/100);}var last=zoom();"
                            "addEventListener('resize',function(){if(zoom()!==last)zooms.push(last=zoom());})"
                            "</script>");
    m_pages.add("a", PageServer::page("A", "<a id='next' href='b'>b</a>"));
    m_pages.add("b", PageServer::page("B"));
    m_pages.add("frames", PageServer::page("Frames", "<iframe src='b'></iframe>"));
    // The body is swapped when parsing ends, before the load is complete. A zoom written into the
    // first body's style would go with it.
    m_pages.add("replaced", PageServer::page("Replaced", "<script>document.addEventListener('DOMContentLoaded',function(){"
                                                         "var b=document.createElement('body');b.id='new';"
                                                         "document.documentElement.replaceChild(b,document.body);});</script>"));
    // The page sets its zoom twice, in the markup and by script, and the later 3 holds.
    m_pages.add("own-zoom", "<!DOCTYPE html><title>Own</title><body style='zoom:2'><script>document.body.style.zoom=3</script></body>");
    // Styled XML is shown as itself (bare XML would become the engine's tree view, an HTML page).
    m_pages.add("xml", "<?xml version='1.0'?><?xml-stylesheet type='text/css' href='xml.css'?>"
                       "<doc><body>not a body</body></doc>", "application/xml");
    m_pages.add("xml.css", "body{display:block}", "text/css");
    m_pages.add("text", "plain text", "text/plain");
    // The script stands in the head and blocks the parser, so there is no body until the server
    // answers it.
    m_pages.add("blocked", "<!DOCTYPE html><html><head><title>Blocked</title><script src='held/slow.js'></script></head>"
                           "<body>text</body></html>");
    m_pages.add("slow.js", "document.title='Blocked';", "text/javascript");
    // Four messages: three calls and the error of calling nothing(), which does not exist. The
    // doubled backslashes leave it to the page's script to make the control characters.
    m_pages.add("console", "<html><body><script>console.log('a log'); console.warn('a warning');"
                           "console.error('red \\x1b[31m\\x07 text'); nothing();</script></body></html>");
    // A picture as a document of its own: document.body is null in it.
    m_pages.add("svg", "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'><rect width='50' height='50'/></svg>",
                "image/svg+xml");
    QVERIFY(m_pages.port() != 0);
}

void TestBrowser::init()
{
    m_browser = new TEngineBrowser;
    // Much smaller than the tall pages, so there is room to scroll.
    m_browser->resize(484, 200);
    m_browser->show();
}

void TestBrowser::cleanup()
{
    delete m_browser;
    m_browser = nullptr;
}

bool TestBrowser::load(const QString &name)
{
    // The spy is set up before the navigation, or a quick completion could be missed. Any
    // completion ends the wait, so an earlier load has to be over before this is called.
    QSignalSpy done(m_browser, &TWebBrowser::DocumentComplete);
    m_browser->Navigate(m_pages.url(name));
    return done.wait(30000);
}

void TestBrowser::navigateAndTitle_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("title element") << "titled" << "Hello page";
    QTest::newRow("no title: empty, not the URL") << "untitled" << "";
    QTest::newRow("title set by script") << "late" << "Late title";
}

void TestBrowser::navigateAndTitle()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QVERIFY(load(page));
    QCOMPARE(m_browser->LocationURL(), m_pages.url(page));
    QCOMPARE(m_browser->documentTitle(), title);
}

void TestBrowser::eventsOfALoad()
{
    QStringList events;
    connect(m_browser, &TWebBrowser::NavigateComplete2, this, [&] { events << "navigate " + m_browser->LocationURL(); });
    connect(m_browser, &TWebBrowser::DocumentComplete, this, [&] { events << "document"; });
    QVERIFY(load("titled"));
    // The address is the new page's once navigation is complete, before the document is.
    QCOMPARE(events.first(), "navigate " + m_pages.url("titled"));
    // What comes between the first and the last event is left open; the completion itself may come
    // once.
    QCOMPARE(events.last(), QStringLiteral("document"));
    QCOMPARE(events.count(QStringLiteral("document")), 1);
}

void TestBrowser::styleWritesReachThePage_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("border") << "borderStyle" << QVariant(QStringLiteral("none")) << "none";
    QTest::newRow("overflowX") << "overflowX" << QVariant(QStringLiteral("visible")) << "visible";
    QTest::newRow("overflowY") << "overflowY" << QVariant(QStringLiteral("visible")) << "visible";
    // The number has to arrive as 0.62, with no rounding digits and no decimal comma.
    QTest::newRow("zoom as a number") << "zoom" << QVariant(0.62) << "0.62";
    QTest::newRow("zoom at the bound") << "zoom" << QVariant(1.0) << "1";
}

void TestBrowser::styleWritesReachThePage()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, readBack);
    QVERIFY(load("titled"));
    m_browser->styleBodyAndReadTitle({{property, value}});
    // Reads the body's inline style, which holds what was written and nothing from a style sheet.
    QCOMPARE(pageValue(m_browser->page(), "document.body.style." + property).toString(), readBack);
}

void TestBrowser::scrollByMovesTenPixels()
{
    QVERIFY(load("tall"));
    m_browser->scrollBy(0, 10);
    // scrollBy() does not wait for the page, so the position is read until it fits. The steps are
    // relative: the last one takes y back to 0.
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(m_browser->page(), "window.scrollY").toInt(), 10, 10000);
    m_browser->scrollBy(10, 0);
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(m_browser->page(), "window.scrollX").toInt(), 10, 10000);
    m_browser->scrollBy(0, -10);
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(m_browser->page(), "window.scrollY").toInt(), 0, 10000);
}

// While the page is busy, one access waits for it and the rest are merged:
// no scroll step is lost, and a zoom replaced before it was sent is never written.
void TestBrowser::busyPageGetsMergedAccesses()
{
    QStringList reports;
    // Errors with no caller to catch them arrive here. The earlier report is put back at the end,
    // because this one writes to a list that ends with the test.
    const Guard::Report before = Guard::setReport([&](const QString &text) { reports << text; });
    // Keeps the page's script thread spinning for a second, so what is sent meanwhile has to
    // queue.
    const QString busy = QStringLiteral("var t=Date.now();while(Date.now()-t<1000){}");
    QVERIFY(load("zoom-log"));
    m_browser->page()->runJavaScript(busy);
    for (int i = 0; i < 7; ++i)
        m_browser->scrollBy(0, 10);
    m_browser->scrollBy(0, -10);
    // Seven steps down and one up: 7 * 10 - 10 = 60. A merge that kept just the last step would
    // end elsewhere.
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(m_browser->page(), "Math.round(scrollY*devicePixelRatio)").toInt(), 60, 10000);
    m_browser->page()->runJavaScript(busy);
    for (double zoom : {0.72, 0.82, 0.92})
        m_browser->setBodyZoom(zoom);
    // 0.72 is on its way when the page is busy. 0.82 waits and is replaced by 0.92 before it can
    // be sent, so the page sees two zooms, not three.
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(m_browser->page(), "zooms.join()").toString(), QStringLiteral("0.72,0.92"), 10000);
    // Delivers reports that are still queued, so that the empty list means something.
    QCoreApplication::processEvents();
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(" | ")));
    Guard::setReport(before);
}

void TestBrowser::commandStatesFollowHistory()
{
    // Holds the last state told for each command. One never told reads as false, the same as
    // disabled.
    QMap<int, bool> state;
    connect(m_browser, &TWebBrowser::CommandStateChange, this, [&](int command, bool enable) { state[command] = enable; });
    QVERIFY(load("a"));
    QVERIFY(!state.value(TWebBrowser::NavigateBack));
    QVERIFY(!state.value(TWebBrowser::NavigateForward));
    QVERIFY(load("b"));
    // The state may change after the document is complete, so it is waited for. The checks that a
    // command is still disabled follow such a wait.
    QTRY_VERIFY(state.value(TWebBrowser::NavigateBack));
    QVERIFY(!state.value(TWebBrowser::NavigateForward));

    // One spy serves both directions: wait() returns on a new completion and not on those it has
    // already counted.
    QSignalSpy done(m_browser, &TWebBrowser::DocumentComplete);
    m_browser->GoBack();
    QVERIFY(done.wait(30000));
    QCOMPARE(m_browser->LocationURL(), m_pages.url("a"));
    QTRY_VERIFY(state.value(TWebBrowser::NavigateForward));
    QVERIFY(!state.value(TWebBrowser::NavigateBack));

    m_browser->GoForward();
    QVERIFY(done.wait(30000));
    QCOMPARE(m_browser->LocationURL(), m_pages.url("b"));
    QTRY_VERIFY(!state.value(TWebBrowser::NavigateForward));
    QVERIFY(state.value(TWebBrowser::NavigateBack));
}

void TestBrowser::documentWithoutBodyFails()
{
    QStringList reports;
    const Guard::Report before = Guard::setReport([&](const QString &text) { reports << text; });
    QVERIFY(load("svg"));
    // The engine's zoom needs no body: it reaches the picture without an error.
    m_browser->setBodyZoom(0.72);
    // The zoom is set without waiting, so a failure would show in reports; the styling below waits
    // for its answer and throws.
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(m_browser->page(), ShownZoom).toString(), QStringLiteral("0.72"), 15000);
    QVERIFY(reports.isEmpty());
    // The styling of its completion does need one.
    try {
        m_browser->styleBodyAndReadTitle({{"borderStyle", "none"}});
        // QFAIL leaves the test by returning, so the catch below does not swallow it.
        QFAIL("styled a document without a body");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot read properties of null (reading 'style')"));
    }
    // Scrolling needs only the window: its answer comes before this read's.
    m_browser->scrollBy(0, 10);
    pageValue(m_browser->page(), "1");
    QCoreApplication::processEvents();
    QVERIFY(reports.isEmpty());
    Guard::setReport(before);
}

// A completion told late can reach the next document while its parser
// still waits, before it has a body: that one is not complete, and styling
// it would report a body missing from a page that has one.
void TestBrowser::documentStillParsingIsNotStyled()
{
    QTcpServer never; // takes the script's request and never answers it
    QVERIFY(never.listen(QHostAddress::LocalHost, 0));
    // Added here and not in initTestCase(), because the address of the script needs the port just
    // opened.
    m_pages.add("parsing", "<!DOCTYPE html><html><head><title>Parsing</title><script src='http://127.0.0.1:"
                               + QByteArray::number(never.serverPort()) + "/never.js'></script></head><body>late</body></html>");
    // Not load(), which waits for a completion that this page cannot reach while its script is
    // unanswered.
    m_browser->Navigate(m_pages.url("parsing"));
    // "loading false" is the very state wanted: the parser is stopped at the script in the head
    // and the body is not made yet.
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(m_browser->page(), "document.readyState + ' ' + !!document.body").toString(),
                              QStringLiteral("loading false"), 30000);
    try {
        m_browser->styleBodyAndReadTitle({{"borderStyle", "none"}});
    } catch (const Exception &e) {
        QFAIL(qPrintable("a document still being parsed was styled: " + e.message()));
    }
    m_browser->Navigate(m_pages.url("titled"));
}

void TestBrowser::stylingIsOneAccess()
{
    const QList<BodyStyle> styles{{"borderStyle", "none"}, {"overflowX", "visible"}, {"overflowY", "visible"}, {"zoom", 0.72}};
    QVERIFY(load("titled"));
    QCOMPARE(m_browser->styleBodyAndReadTitle(styles), QStringLiteral("Hello page"));
    // The border is read as computed, the rest from the inline style. The one call has written all
    // four and returned the title as well.
    QCOMPARE(pageValue(m_browser->page(), "[getComputedStyle(document.body).borderTopStyle, document.body.style.overflowX,"
                                          " document.body.style.overflowY, document.body.style.zoom].join()")
                 .toString(),
             QStringLiteral("none,visible,visible,0.72"));
    // Without a body the first write fails, with the same message as on its own.
    QVERIFY(load("svg"));
    try {
        m_browser->styleBodyAndReadTitle(styles);
        QFAIL("a document without a body took a body style");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot read properties of null (reading 'style')"));
    }
}

void TestBrowser::earlyZoomBeforeAnyStyling_data()
{
    // The probe is a script read in the finished page, and "seen" is its result as text.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("seen");
    QTest::newRow("plain page") << "titled" << ShownZoom << "0.62";
    // The frame has a window of its own and its pixel ratio is read there: the zoom must reach it
    // once, neither missing nor doubled.
    QTest::newRow("frames at the page's zoom") << "frames"
        << ShownZoom + " + '|' + document.querySelector('iframe').contentWindow.devicePixelRatio.toFixed(2)" << "0.62|0.62";
    QTest::newRow("body replaced by the page") << "replaced" << "document.body.id + ' ' + " + ShownZoom << "new 0.62";
    QTest::newRow("about:blank") << "about:blank" << ShownZoom << "0.62";
    QTest::newRow("plain text") << "text" << ShownZoom << "0.62";
    // Documents without a body are zoomed, and their elements left untouched.
    QTest::newRow("SVG") << "svg" << "String(document.documentElement.getAttribute('style'))" << "null";
    // In plain XML an element named body is not the document's body, so the first null is
    // document.body and the second the style it never got.
    QTest::newRow("XML with a body element") << "xml"
        << "String(document.body) + ' ' + document.getElementsByTagName('body')[0].getAttribute('style')" << "null null";
}

void TestBrowser::earlyZoomBeforeAnyStyling()
{
    QFETCH(QString, page);
    QFETCH(QString, probe);
    QFETCH(QString, seen);
    m_browser->setEarlyZoom(0.62);
    QSignalSpy done(m_browser, &TWebBrowser::DocumentComplete);
    // The names of served pages have no colon, so a text with one, such as about:blank, is taken
    // as a full address.
    m_browser->Navigate(page.contains(':') ? page : m_pages.url(page));
    QVERIFY(done.wait(30000));
    QCOMPARE(pageValue(m_browser->page(), probe).toString(), seen);
}

void TestBrowser::earlyZoomChangedWhileLoading()
{
    m_browser->setEarlyZoom(0.62);
    // The page's own zoom holds until the document-complete styling overwrites it.
    QVERIFY(load("own-zoom"));
    m_browser->styleBodyAndReadTitle({{"zoom", 0.62}});
    QCOMPARE(pageValue(m_browser->page(), "getComputedStyle(document.body).zoom").toString(), QStringLiteral("0.62"));

    // A new zoom reaches a body the loading document has yet to make.
    m_pages.hold();
    QSignalSpy done(m_browser, &TWebBrowser::DocumentComplete);
    m_browser->Navigate(m_pages.url("blocked"));
    // One held request means that the parser is waiting at the script. The zoom set next therefore
    // changes in the middle of the load, before there is a body, and release() lets the load end.
    QTRY_COMPARE_WITH_TIMEOUT(m_pages.waiting(), 1, 30000);
    m_browser->setEarlyZoom(0.72);
    m_pages.release();
    QVERIFY(done.wait(30000));
    QCOMPARE(pageValue(m_browser->page(), ShownZoom).toString(), QStringLiteral("0.72"));
    // Later documents start at it.
    QVERIFY(load("titled"));
    QCOMPARE(pageValue(m_browser->page(), ShownZoom).toString(), QStringLiteral("0.72"));
}

void TestBrowser::profileKeepsNothing()
{
    // The profile is taken from the page in use, so this checks what the browser really runs on.
    QWebEngineProfile *profile = m_browser->page()->profile();
    QVERIFY(profile->isOffTheRecord());
    QCOMPARE(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
    QCOMPARE(profile->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
}

void TestBrowser::progressOfALoad_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("a page") << m_pages.url("tall");
    // A load that fails has to end its progress in the same way as one that succeeds.
    QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:1/");
}

void TestBrowser::progressOfALoad()
{
    QFETCH(QString, url);
    QList<int> progress;
    // A value of -1 marks the end of a load; the others are a part of 100.
    connect(m_browser, &TWebBrowser::ProgressChange, this, [&](int value, int max) {
        QCOMPARE(max, 100);
        progress << value;
    });
    m_browser->Navigate(url);
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last() == -1, 30000);
    // Nothing after the end: what the engine tells of a load comes before it
    // starts the next, here one the test asks for and waits out.
    qsizetype nextStarts = -1;
    connect(m_browser->page(), &QWebEnginePage::loadStarted, this, [&] {
        // Remembers how many values had come when the second load began, and keeps the first such
        // mark.
        if (nextStarts < 0)
            nextStarts = progress.size();
    });
    m_browser->Navigate(m_pages.url("titled"));
    QTRY_VERIFY_WITH_TIMEOUT(nextStarts >= 0 && progress.size() > nextStarts && progress.last() == -1, 30000);
    // Cuts off the second load's values. If the first gave 30, 100, -1, the mark is 3 and three
    // remain. A value told after the end would stand behind the -1, and the check of the last one
    // would fail.
    progress.resize(nextStarts);
    QCOMPARE(progress.count(-1), 1);
    QCOMPARE(progress.last(), -1);
    progress.removeLast();
    QVERIFY(!progress.isEmpty());
    // The values may repeat but not fall, and the first is compared with 0.
    for (qsizetype i = 0; i < progress.size(); ++i)
        QVERIFY(progress[i] >= (i ? progress[i - 1] : 0) && progress[i] <= 100);
}

namespace {
QStringList consoleLines;
// A plain function with a list outside it, as Qt's handler can carry no data. A null category
// becomes an empty QByteArray and does not match.
void collectConsole(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QByteArray(context.category) == "corvane.page.console")
        consoleLines << message;
}
} // namespace

void TestBrowser::pageConsoleStaysInItsCategory()
{
    consoleLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectConsole);
    QVERIFY(load("console"));
    // The engine passes on what the page wrote before it answers a script sent after.
    QCOMPARE(pageValue(m_browser->page(), QStringLiteral("1")).toInt(), 1);
    QVERIFY2(consoleLines.isEmpty(), qPrintable(consoleLines.join('\n'))); // quiet unless asked for

    // The page writes while it loads, so it has to be loaded again once the category is on.
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.page.console=true"));
    QVERIFY(load("console"));
    QTRY_COMPARE_WITH_TIMEOUT(consoleLines.size(), 4, 10000);
    // Rules and handler are put back before the lines are examined, so a check that fails below
    // leaves neither changed for later tests.
    keepTerminalQuiet(); // the program's own rules again
    qInstallMessageHandler(previous);
    QVERIFY(consoleLines[0].startsWith("a log ("));
    // The escape and the bell are each replaced by one U+FFFD. The "[31m" between them is ordinary
    // text and stays, but without the escape it colours nothing in a terminal.
    QVERIFY(consoleLines[2].startsWith(QStringLiteral("red \uFFFD[31m\uFFFD text (") + m_pages.url("console")));
    // Line breaks are control characters too, so this also shows that one message cannot pass for
    // several lines.
    for (const QString &line : consoleLines)
        for (QChar c : line)
            QVERIFY(c.category() != QChar::Other_Control);
}

CORVANE_TEST_MAIN(TestBrowser)
#include "tst_browser.moc"
