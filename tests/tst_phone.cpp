// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// What a page learns of the handset it is shown on, against a real QtWebEngine:
// a phone's viewport at the handset's zoom, a touch screen, a phone's user agent.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "app/EngineSetup.h"
#include "browser/EngineBrowser.h"
#include "browser/Phone.h"

#include <QMenu>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtWebEngineCoreVersion>
#include <qtwebenginecoreglobal.h>
#include <csignal>
#include <sys/types.h>

namespace {
// The screen's size in device pixels.
constexpr int ScreenWidth = 484;
// With the width of 484 this fixes the browser widget in init(), so the expected page sizes and
// the drag and tap positions below all depend on the two.
constexpr int ScreenHeight = 200;

// Reports what the page sees, as one line of name=value pairs.
const QByteArray Probe = R"(<!DOCTYPE html><html><head><meta name='viewport' content='width=device-width, initial-scale=1'>
<title>Probe</title><style>body{margin:0}#vw{width:50vw;height:1px}#pc{width:50%;height:1px}</style></head>
<body><div id='vw'></div><div id='pc'></div><script>
function probe(){
  function q(m){return matchMedia(m).matches?1:0;}
  var w=innerWidth,branch=w>=1200?'xl':w>=992?'lg':w>=768?'md':w>=576?'sm':'xs';
  return {innerWidth:innerWidth,vw:document.getElementById('vw').getBoundingClientRect().width,
    pc:document.getElementById('pc').getBoundingClientRect().width,
    branch:branch,branchCss:[576,768,992,1200].filter(function(b){return q('(min-width:'+b+'px)');}).length,
    coarse:q('(pointer: coarse)'),fine:q('(pointer: fine)'),hoverNone:q('(hover: none)'),hover:q('(hover: hover)'),
    anyCoarse:q('(any-pointer: coarse)'),anyHoverNone:q('(any-hover: none)'),
    touch:('ontouchstart' in window)?1:0,maxTouchPoints:navigator.maxTouchPoints,ua:navigator.userAgent,
    screenWidth:screen.width,screenHeight:screen.height,dpr:devicePixelRatio,scrollbar:innerWidth-document.documentElement.clientWidth};
}
requestAnimationFrame(function(){requestAnimationFrame(function(){window.painted=true;});});</script></body></html>)";

// A long page that tells the touch and pointer events it got, and a link.
const QByteArray Touchable = R"(<!DOCTYPE html><html><head><meta name='viewport' content='width=device-width'>
<title>Touch</title></head><body style='margin:0'><a id='link' href='b' style='display:block;height:100px;font-size:40px'>next</a>
<div style='height:4000px'>long</div><script>window.seen=[];
['touchstart','touchmove','touchend','mousedown','click'].forEach(function(t){
  addEventListener(t,function(){if(seen[seen.length-1]!==t)seen.push(t);},{passive:true});});
addEventListener('pointerdown',function(e){window.pointerType=e.pointerType;});
requestAnimationFrame(function(){requestAnimationFrame(function(){window.painted=true;});});
</script></body></html>)";
// The page's device pixel ratio is the zoom, in single precision.
bool sameZoom(double seen, double zoom)
{
    // A zoom such as 0.72 has no exact float, so the page's value is off by something near 1e-8
    // and an exact compare would fail. The margin still tells 0.72 from 0.62.
    return qAbs(seen - zoom) < 1e-6;
}
} // namespace

// Qt Test runs the private slots as tests, and one with a _data partner once for each of its rows.
// The tests share the page server, while the browser widget is made anew around each row, so a
// zoom must be set before the first load of the test that relies on it.
class TestPhone : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pageSeesThePhone_data();
    void pageSeesThePhone();
    void otherViewportsFitTheScreen_data();
    void otherViewportsFitTheScreen();
    void userAgentIsAPhonesWithTheEnginesVersion();
    void zoomHoldsOnEveryDocument_data();
    void zoomHoldsOnEveryDocument();
    void desktopSiteFromThePageMenu();
    void zoomHoldsAcrossARenderersEnd();
    void dragScrollsAsAFinger();
    void tapFollowsALink();

private:
    bool load(const QString &url);
    QVariantMap probe();
    PageServer m_pages;
    TEngineBrowser *m_browser = nullptr;
};

void TestPhone::initTestCase()
{
    m_pages.add("probe", Probe);
    m_pages.add("touch", Touchable);
    m_pages.add("b", PageServer::page("B"));
    // The tag has a fixed width and no initial scale, unlike the other pages here, whose tag says
    // device-width or which come from PageServer::page().
    m_pages.add("fixed", "<!DOCTYPE html><meta name='viewport' content='width=980'><title>F</title><p>x");
    QVERIFY(m_pages.port() != 0);
}

void TestPhone::init()
{
    m_browser = new TEngineBrowser;
    m_browser->resize(ScreenWidth, ScreenHeight);
    m_browser->show();
}

void TestPhone::cleanup()
{
    // Qt Test calls this after a failed check too, so the widget goes even when a test returned
    // early.
    delete m_browser;
    m_browser = nullptr;
}

bool TestPhone::load(const QString &url)
{
    // wait() counts just the signals that arrive while it runs, so this relies on DocumentComplete
    // coming from the event loop after Navigate() has returned. True means that an end was told
    // within 30 seconds, not that the asked page was fetched: the error page in
    // zoomHoldsOnEveryDocument() passes through here as well.
    QSignalSpy done(m_browser, &TWebBrowser::DocumentComplete);
    m_browser->Navigate(url);
    return done.wait(30000);
}

QVariantMap TestPhone::probe()
{
    // The script function exists on the "probe" page alone, so load that first. Any result other
    // than a map turns into an empty one, whose widths read as 0 and fail the callers' checks.
    return pageValue(m_browser->page(), QStringLiteral("probe()")).toMap();
}

void TestPhone::pageSeesThePhone_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QString>("branch");
    // The branch follows from 484 divided by the zoom: 0.5 gives 968 and 0.62 about 781, both from
    // 768 up to 992, so "md"; 0.72 gives about 672, "sm"; 1.0 leaves 484, "xs".
    QTest::newRow("0.5") << 0.5 << false << "md";
    QTest::newRow("0.62, at start") << 0.62 << false << "md";
    QTest::newRow("0.72") << 0.72 << false << "sm";
    QTest::newRow("1.0") << 1.0 << false << "xs";
    QTest::newRow("0.62, desktop site") << 0.62 << true << "md";
}

void TestPhone::pageSeesThePhone()
{
    QFETCH(double, zoom);
    QFETCH(bool, desktop);
    QFETCH(QString, branch);
    // Both the user agent and the zoom are set before the load, so that the document is laid out
    // and its script run under them from the start.
    Phone::present(m_browser->page()->profile(), desktop);
    m_browser->setEarlyZoom(zoom);
    // The result is kept and checked after the profile is set back to the phone. A failing QVERIFY
    // returns at once, and here it would skip that reset and leave the desktop site on.
    const bool loaded = load(m_pages.url("probe"));
    const QVariantMap seen = probe();
    Phone::present(m_browser->page()->profile(), false);
    QVERIFY(loaded);
    // The viewport is the screen divided by the zoom, and the units agree.
    const double width = ScreenWidth / zoom;
    // innerWidth is a whole number while the quotient seldom is, as 780.6 at 0.62, hence the
    // margin of one pixel.
    QVERIFY2(qAbs(seen.value("innerWidth").toDouble() - width) <= 1, qPrintable(seen.value("innerWidth").toString()));
    QVERIFY(qAbs(seen.value("vw").toDouble() - width / 2) <= 1);
    QVERIFY(qAbs(seen.value("pc").toDouble() - width / 2) <= 1);
    QCOMPARE(seen.value("branch").toString(), branch);
    // The page counts the min-width queries that match, which equals the branch's place in the
    // list: at 781 pixels 576 and 768 match, so 2, the index of "md". Script and style sheet must
    // agree.
    QCOMPARE(seen.value("branchCss").toInt(), QStringList({"xs", "sm", "md", "lg", "xl"}).indexOf(branch));
    QVERIFY(sameZoom(seen.value("dpr").toDouble(), zoom));
    // Scroll bars take no width.
    QCOMPARE(seen.value("scrollbar").toInt(), 0);
    // A finger without hover, whatever the user agent says.
    QCOMPARE(seen.value("coarse").toInt(), 1);
    QCOMPARE(seen.value("fine").toInt(), 0);
    QCOMPARE(seen.value("hoverNone").toInt(), 1);
    QCOMPARE(seen.value("hover").toInt(), 0);
    QCOMPARE(seen.value("anyCoarse").toInt(), 1);
    QCOMPARE(seen.value("anyHoverNone").toInt(), 1);
    QCOMPARE(seen.value("touch").toInt(), 1);
    QVERIFY(seen.value("maxTouchPoints").toInt() >= 1);
    // The screen is the handset's, in the page's pixels.
    QVERIFY(qAbs(seen.value("screenWidth").toDouble() - width) <= 1);
    QVERIFY(qAbs(seen.value("screenHeight").toDouble() - ScreenHeight / zoom) <= 1);
    const QString agent = seen.value("ua").toString();
    // As a phone, both words must be there; as a desktop site, one of them missing is enough.
    QCOMPARE(agent.contains("Android") && agent.contains(" Mobile "), !desktop);
    QVERIFY(agent.contains(QString::fromLatin1(qWebEngineChromiumVersion())));
}

void TestPhone::otherViewportsFitTheScreen_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<double>("layoutWidth");
    // Without the tag, at the screen's width; a fixed width is the
    // engine's, in the screen's pixels at the zoom.
    QTest::newRow("no viewport tag") << "b" << ScreenWidth / 0.62;
    // 980 / 0.62 is about 1581 page pixels, against about 781 for the page without the tag.
    QTest::newRow("width=980") << "fixed" << 980 / 0.62;
}

void TestPhone::otherViewportsFitTheScreen()
{
    QFETCH(QString, page);
    QFETCH(double, layoutWidth);
    m_browser->setEarlyZoom(0.62);
    QVERIFY(load(m_pages.url(page)));
    // Both widths come from one script run, so they describe the same moment. Were one missing,
    // value() would give an empty string, which reads as 0 and fails the check.
    const QString seen = pageValue(m_browser->page(), "document.documentElement.clientWidth+' '+visualViewport.width").toString();
    const QStringList widths = seen.split(' ');
    QVERIFY2(qAbs(widths.value(0).toDouble() - layoutWidth) <= 1, qPrintable(seen));
    // All of its width on the screen, none to scroll to sideways.
    QVERIFY2(qAbs(widths.value(1).toDouble() - layoutWidth) <= 1, qPrintable(seen));
}

void TestPhone::userAgentIsAPhonesWithTheEnginesVersion()
{
    const QString agent = Phone::userAgent();
    QVERIFY(agent.contains("(Linux; Android 10; K)"));
    QVERIFY(agent.contains("Chrome/" + QString::fromLatin1(qWebEngineChromiumVersion()) + " Mobile Safari/537.36"));
    QVERIFY(!agent.contains("QtWebEngine"));
    // The engine's switches are ours, as the program passes them.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Each switch is looked for anywhere in the variable, so their order and further switches do
    // not matter. A failure prints the one that is absent.
    for (const QByteArray &flag : phoneEngineFlags())
        QVERIFY2(flags.contains(flag), flag.constData());
}

void TestPhone::zoomHoldsOnEveryDocument_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("another host") << m_pages.url("b", "localhost");
    QTest::newRow("about:blank") << "about:blank";
    QTest::newRow("error page") << "http://127.0.0.1:1/";
    QTest::newRow("view-source") << "view-source:" + m_pages.url("b");
    // The bracket opens an IPv6 address that is never closed, so this is no valid URL.
    QTest::newRow("notice of ours") << "http://[bad";
}

void TestPhone::zoomHoldsOnEveryDocument()
{
    QFETCH(QString, address);
    m_browser->setEarlyZoom(0.72);
    QVERIFY(load(m_pages.url("probe")));
    QVERIFY(load(address));
    // The zoom may settle a little after the end is told, so it is polled.
    QTRY_VERIFY_WITH_TIMEOUT(sameZoom(m_browser->page()->zoomFactor(), 0.72), 10000);
    if (!address.startsWith("http://127.0.0.1:1/"))
        QVERIFY(sameZoom(pageValue(m_browser->page(), "devicePixelRatio").toDouble(), 0.72));
    // Back on the first host, and after its renderer's end.
    QVERIFY(load(m_pages.url("probe")));
    QVERIFY(sameZoom(pageValue(m_browser->page(), "devicePixelRatio").toDouble(), 0.72));
    // A reload does not go through load(), so it needs a spy of its own, made before the action is
    // triggered.
    QSignalSpy done(m_browser, &TWebBrowser::DocumentComplete);
    m_browser->page()->triggerAction(QWebEnginePage::Reload);
    QVERIFY(done.wait(30000));
    QVERIFY(sameZoom(pageValue(m_browser->page(), "devicePixelRatio").toDouble(), 0.72));
}

void TestPhone::zoomHoldsAcrossARenderersEnd()
{
    m_browser->setEarlyZoom(0.72);
    QVERIFY(load(m_pages.url("probe")));
    QSignalSpy notice(m_browser, &TWebBrowser::DocumentComplete);
    const qint64 pid = m_browser->page()->renderProcessPid();
    // This must hold before the kill: a pid of 0 would signal the test's whole process group, and
    // -1 every process it may signal.
    QVERIFY(pid > 0);
    ::kill(pid_t(pid), SIGKILL);
    // The notice of the page's end comes up in a renderer of its own.
    QVERIFY(notice.wait(30000));
    // The pid can be 0 while no renderer runs, so being different from the old one is not enough.
    QTRY_VERIFY_WITH_TIMEOUT(m_browser->page()->renderProcessPid() > 0 && m_browser->page()->renderProcessPid() != pid, 10000);
    QVERIFY(sameZoom(pageValue(m_browser->page(), "devicePixelRatio").toDouble(), 0.72));
    QVERIFY(load(m_pages.url("probe")));
    QVERIFY(qAbs(probe().value("innerWidth").toDouble() - ScreenWidth / 0.72) <= 1);
}

void TestPhone::desktopSiteFromThePageMenu()
{
    const QString phone = m_browser->page()->profile()->httpUserAgent();
    QVERIFY(phone.contains("Android"));
    QVERIFY(load(m_pages.url("probe")));
    // QVERIFY returns without a value and cannot be used in a lambda that returns a pointer, so a
    // page that never paints gives null, and the callers check for it.
    const auto openMenu = [this]() -> QMenu * {
        // Input reaches a page once it has painted.
        if (!QTest::qWaitFor([&] { return pageValue(m_browser->page(), "window.painted === true").toBool(); }, 10000))
            return nullptr;
        return Program::openPageMenu(m_browser->view());
    };
    const auto desktopItem = [](QMenu *menu) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("Desktop site"))
                return a;
        return nullptr;
    };
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QAction *item = desktopItem(menu);
    // The null test comes first, as desktopItem() gives null for a menu without the entry.
    QVERIFY(item && item->isCheckable() && !item->isChecked());
    item->trigger();
    menu->close();
    // The pages after it get the desktop's user agent; a phone's touch stays.
    QVERIFY(load(m_pages.url("probe")));
    QVariantMap seen = probe();
    QVERIFY2(!seen.value("ua").toString().contains("Android"), qPrintable(seen.value("ua").toString()));
    QCOMPARE(seen.value("coarse").toInt(), 1);
    // Checked while it holds; unchecked, the phone is back.
    menu = openMenu();
    QVERIFY(menu);
    item = desktopItem(menu);
    QVERIFY(item && item->isChecked());
    item->trigger();
    menu->close();
    QVERIFY(load(m_pages.url("probe")));
    // What the page's script reads must equal the profile's agent noted before the first switch,
    // so nothing of the desktop's is left.
    QCOMPARE(probe().value("ua").toString(), phone);
}

void TestPhone::dragScrollsAsAFinger()
{
    m_browser->setEarlyZoom(0.62);
    QVERIFY(load(m_pages.url("touch")));
    // The view hands its input to a child widget, its focus proxy; mouse events sent to the view
    // itself would not reach the page.
    QWidget *input = m_browser->view()->focusProxy();
    QVERIFY(input);
    QTRY_VERIFY_WITH_TIMEOUT(pageValue(m_browser->page(), "window.painted === true").toBool(), 10000);
    // In page pixels this is about 290 down, below the link's 100, so the drag starts on the long
    // block.
    const QPoint start(240, 180);
    QTest::mousePress(input, Qt::LeftButton, {}, start);
    // Fourteen moves bring the finger 140 screen pixels up, about 226 of the page's at 0.62, well
    // over the 100 waited for below.
    for (int y = 170; y >= 40; y -= 10)
        QTest::mouseMove(input, QPoint(240, y));
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(240, 40));
    // The page follows the finger (and flings on), and its script saw a touch.
    QTRY_VERIFY_WITH_TIMEOUT(pageValue(m_browser->page(), "scrollY").toDouble() >= 100, 10000);
    // The page notes an event when it differs from the last one noted, so the many moves show as
    // one. The exact text also rules out a mousedown or a click.
    QCOMPARE(pageValue(m_browser->page(), "seen.join()").toString(), QStringLiteral("touchstart,touchmove,touchend"));
    QCOMPARE(pageValue(m_browser->page(), "pointerType").toString(), QStringLiteral("touch"));
}

void TestPhone::tapFollowsALink()
{
    m_browser->setEarlyZoom(0.62);
    QVERIFY(load(m_pages.url("touch")));
    QWidget *input = m_browser->view()->focusProxy();
    QTRY_VERIFY_WITH_TIMEOUT(pageValue(m_browser->page(), "window.painted === true").toBool(), 10000);
    QSignalSpy done(m_browser, &TWebBrowser::DocumentComplete);
    // At 0.62 this point is about 65,48 in the page, inside the link's block of 100 pixels.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(40, 30));
    QVERIFY(done.wait(30000));
    QCOMPARE(m_browser->LocationURL(), m_pages.url("b"));
}

// The moc output is included after this because the class with Q_OBJECT is declared in a source
// file, not in a header.
CORVANE_TEST_MAIN(TestPhone)
#include "tst_phone.moc"
