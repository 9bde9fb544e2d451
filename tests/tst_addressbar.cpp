// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Pages that go for the URL bar and the terminal: a console flood, a 2 MB
// address changed five times a second, a disguised address, addresses that
// change while the user types. Against the real forms and a real engine.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/AddressPolicy.h"
#include "browser/EngineBrowser.h"
#include "browser/ScreenPage.h"
#include "platform/Edit.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWebEnginePage>

namespace {
// A generous wait for the way out of a trap; how soon it comes is a bench
// figure (bench/hostile), never a test's limit.
constexpr int WayOut = 60000;

// Builds a page that shows its title as text and runs the script once that text is parsed. Neither
// argument is escaped, so a title with a tag or a script with a closing script tag would change
// the page.
QByteArray html(const QByteArray &title, const QByteArray &script)
{
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><p>" + title + "</p><script>"
         + script + "</script></body></html>";
}

// The first character of the text that shows nothing or reorders the rest, if any.
int firstHidden(const QString &text)
{
    // An ordinary space counts as well: in the bar it has to stay escaped. In "a", U+202E, "b" the
    // override is a format character, so the result is 1. An empty text gives -1.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto category = text.at(i).category();
        if (category == QChar::Separator_Space || category == QChar::Other_Format || category == QChar::Other_Control)
            return int(i);
    }
    return -1;
}

// What reaches the log of a page's console while the test listens.
struct ConsoleLog {
    // Static, because Qt takes a plain function as handler and that has no object to reach. So one
    // ConsoleLog may live at a time: a second would take handler() as its own previous, and the
    // first foreign message would call itself without end.
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The category may be null and is tested before it is compared. Messages of other
        // categories go on to the previous handler, so the test's own output is still printed.
        if (context.category && QLatin1String(context.category) == QLatin1String("corvane.page.console"))
            lines << message;
        else
            previous(type, context, message);
    }
    ConsoleLog(bool enabled)
    {
        // The list outlives the object, so lines of an earlier test would still be in it.
        lines.clear();
        // When switched off, the category is silent at its source and lines stays empty;
        // hostilePages() relies on that.
        QLoggingCategory::setFilterRules(QStringLiteral("corvane.page.console=%1").arg(enabled ? QLatin1String("true") : QLatin1String("false")));
        previous = qInstallMessageHandler(handler);
    }
    ~ConsoleLog()
    {
        // The handler goes back before the rules change, so nothing is collected for a listener
        // that is going away.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
};
} // namespace

// A test begins its own program with start() and loses it in cleanup(), while the page server is
// filled once and serves them all. The pages count their attacks in window.rounds, which rounds()
// reads, so a test goes on after a known amount of attack instead of after a fixed time.
class TestAddressBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void shownAddresses_data();
    void shownAddresses();
    void longTextInTheBar_data();
    void longTextInTheBar();

    void hostilePages_data();
    void hostilePages();
    void consoleFloodWhileLogged();
    void typingWhileThePageChangesItsAddress_data();
    void typingWhileThePageChangesItsAddress();
    void leavingTheBarShowsThePageAgain();

private:
    void start(const QString &page);
    // Leaving a hostile page takes WayOut, twice the default, as the engine may still be working
    // off what the page sent.
    bool loaded(const QString &title, int timeout = 30000) { return Program::pageShown(title, timeout); }
    // Waits until the page has run its attack that many times.
    bool rounds(int count);
    // The cast is unchecked. It holds because start() builds the program with the real engine, so
    // this must not be called before start().
    TEngineBrowser *screen() const { return static_cast<TEngineBrowser *>(Form1->WebBrowser1); }
    // Declared before m_program, so it is destroyed after it and the program never outlives its
    // server.
    PageServer m_pages;
    std::unique_ptr<Program> m_program;
};

void TestAddressBar::initTestCase()
{
    m_pages.add("b", PageServer::page("B"));
    m_pages.add("next", PageServer::page("Next"));
    // A round is 4,000 lines of 10,000 characters, 40 million in all, and is counted after its
    // last line. The timer of zero starts the next round as soon as the page can.
    m_pages.add("flood", html("Flood", "var line='x'.repeat(10000),rounds=0;"
                                       "setInterval(function(){for(var i=0;i<4000;i++)console.log(line);rounds++},0)"));
    // The tail is 2,097,152 - 200 + 4 = 2,096,956 characters, which leaves 196 for the server's
    // address, the path and the counter before two megabytes are full. The counter stands in front
    // of the tail, so the address differs in every round and still ends in "&end".
    m_pages.add("long", html("Long", "var rounds=0,tail='x'.repeat(2*1024*1024-200)+'&end';"
                                     "setInterval(function(){history.replaceState(null,'','/long?'+rounds+'&'+tail);"
                                     "rounds++},200)"));
    // The direction override and its pop are sent escaped, and the counter follows the question
    // mark. The end of the address therefore changes, and the test looks for a part of it.
    m_pages.add("bidi", html("Bidi", "var rounds=0;setInterval(function(){history.replaceState(null,'',"
                                     "'/%20%20%20%E2%80%AEmoc.knab.www//:sptth%E2%80%AC?'+rounds);rounds++},200)"));
    // This adds history entries where "long" replaces the current one. The document stays the
    // same, so its title and its counter live on.
    m_pages.add("push", html("Push", "var rounds=0;setInterval(function(){history.pushState(null,'','/push?'+rounds);"
                                     "rounds++},60)"));
    // The same by way of the fragment: setting it changes the address without loading a document.
    m_pages.add("hash", html("Hash", "var rounds=0;setInterval(function(){location.hash=rounds;rounds++},60)"));
}

void TestAddressBar::cleanup()
{
    // Runs after a failed test too, so the next start() does not find the old program still
    // running.
    m_program.reset();
}

void TestAddressBar::start(const QString &page)
{
    // The title awaited below is B, so the page passed in has to be "b".
    m_program = Program::withEngine(m_pages.url(page));
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QVERIFY(loaded("B"));
}

bool TestAddressBar::rounds(int count)
{
    // Polls, since the counter lives in the page. A page that has none yet reads as 0, so a
    // success also tells that the hostile page has replaced the one before. The waits run the
    // event loop, without which the program could not take in the attack. After a minute the
    // answer is false, for the caller's check to report.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        if (pageValue(screen()->page(), QStringLiteral("window.rounds||0")).toInt() >= count)
            return true;
        QTest::qWait(50);
    }
    return false;
}

void TestAddressBar::shownAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "http://example.org/a/b?c=d#e" << "http://example.org/a/b?c=d#e";
    // Both columns are alike: decoding these escapes would let them reorder the address around
    // them.
    QTest::newRow("direction override and pop")
        << "https://example.org/%20%20%20%E2%80%AEmoc.knab.www//:sptth%E2%80%AC"
        << "https://example.org/%20%20%20%E2%80%AEmoc.knab.www//:sptth%E2%80%AC";
    QTest::newRow("isolates and marks") << "http://example.org/%E2%81%A7a%E2%80%8F%E2%81%A9"
                                        << "http://example.org/%E2%81%A7a%E2%80%8F%E2%81%A9";
    QTest::newRow("zero width and byte order mark") << "http://example.org/a%E2%80%8Bb%EF%BB%BFc"
                                                    << "http://example.org/a%E2%80%8Bb%EF%BB%BFc";
    QTest::newRow("no-break, ideographic and em spaces") << "http://example.org/?q=%C2%A0%E3%80%80%E2%80%83"
                                                         << "http://example.org/?q=%C2%A0%E3%80%80%E2%80%83";
    // Unicode counts the filler as a letter although it shows as a blank, so a test by category,
    // as in firstHidden(), would not find it.
    QTest::newRow("Hangul filler") << "http://example.org/%E3%85%A4" << "http://example.org/%E3%85%A4";
    QTest::newRow("letters stay readable") << "http://example.org/%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0/%E4%BD%A0"
                                           << QString::fromUtf8("http://example.org/Москва/你");
    // Both are surrogate pairs in a QString, so they have to be judged as whole characters: the
    // first is readable and is decoded, the second is an invisible tag and stays escaped.
    QTest::newRow("a character beyond the first plane") << "http://example.org/%F0%9F%98%80%F3%A0%80%81"
                                                        << QString::fromUtf8("http://example.org/😀%F3%A0%80%81");
    // A bare percent sign could begin a new escape: "%2541" shown as "%41" would read back as "A",
    // another address.
    QTest::newRow("an escaped percent stays escaped") << "http://example.org/100%25%20sure"
                                                      << "http://example.org/100%25%20sure";
}

void TestAddressBar::shownAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    // QUrl treats a readable letter and its escapes as equal, so the round trip below holds for
    // the rows whose letters are decoded.
    const QUrl url(address);
    QCOMPARE(AddressPolicy::shown(url), shown);
    // What is shown is the same address again.
    QCOMPARE(QUrl(AddressPolicy::shown(url)), url);
}

void TestAddressBar::longTextInTheBar_data()
{
    // More than three times HeldLength, so the whole text cannot be what is held at once. The
    // "&end" shows whether the tail survived.
    const QString whole = QStringLiteral("http://example.org/?") + QString(3 * TEdit::HeldLength, QLatin1Char('a')) + "&end";
    QTest::addColumn<QString>("text");
    // The part before the colon says how the text is changed, the rest is what goes in. Empty
    // means no change.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("copied unchanged") << whole << "" << whole << whole << false;
    QTest::newRow("copied from the menu") << whole << "" << whole << whole << true;
    // One key at the front must not cost the part of the text beyond HeldLength.
    QTest::newRow("typed at the start") << whole << "home:x" << "x" + whole << "x" + whole << false;
    QTest::newRow("all replaced") << whole << "all:y" << "y" << "y" << false;
    QTest::newRow("set by assistive technology") << whole << "at:z" << "z" << "z" << false;
    QTest::newRow("a short text") << "http://example.org/" << "" << "http://example.org/" << "http://example.org/" << false;
}

void TestAddressBar::longTextInTheBar()
{
    QFETCH(QString, text);
    QFETCH(QString, edit);
    QFETCH(QString, copied);
    QFETCH(QString, sent);
    QFETCH(bool, byMenu);
    // The limit is lifted, so a text that comes back shorter was not cut by maxLength.
    TEdit bar(nullptr, {.name = QStringLiteral("bar"), .bounds = {0, 0, 388, 21}, .maxLength = std::numeric_limits<int>::max()});
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setText(text);
    QCOMPARE(bar.text(), text);
    if (edit.startsWith("home:")) {
        QTest::keyClick(&bar, Qt::Key_Home);
        QTest::keyClicks(&bar, edit.mid(5));
    } else if (edit.startsWith("all:")) {
        QTest::keyClick(&bar, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&bar, edit.mid(4));
    } else if (edit.startsWith("at:")) {
        // Sets the value through the accessibility interface, with no key event the bar could
        // notice.
        QAccessibleInterface *input = QAccessible::queryAccessibleInterface(&bar);
        QVERIFY(input);
        input->setText(QAccessible::Value, edit.mid(3));
    }
    QCOMPARE(bar.text(), sent);
    // Without this, a copy that did nothing could pass on what an earlier row left there.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&bar, Qt::Key_A, Qt::ControlModifier);
    if (byMenu) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), bar.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&bar, &request);
        QMenu *menu = nullptr;
        // The menu may open after the event has returned, so the popup is waited for.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        const auto actions = menu->actions();
        // The label is looked up in QLineEdit's own translation, and by its start, because the
        // shortcut may follow it.
        const auto copy = std::find_if(actions.begin(), actions.end(), [](QAction *a) {
            return a->text().startsWith(QLineEdit::tr("&Copy"));
        });
        QVERIFY(copy != actions.end());
        (*copy)->trigger();
        // Triggering an action from code does not close the menu, and an open popup would take the
        // next row's input.
        menu->close();
    } else {
        QTest::keyClick(&bar, Qt::Key_C, Qt::ControlModifier);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TestAddressBar::hostilePages_data()
{
    QTest::addColumn<QString>("page");
    // The rounds to sit through: 20 of the flood are 80,000 lines, 60 of the long address take at
    // least twelve seconds.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("barEnds");
    QTest::newRow("console flood") << "flood" << 20 << "/flood";
    QTest::newRow("2 MB address five times a second") << "long" << 60 << "&end";
    QTest::newRow("address that reads backwards")
        << "bidi" << 5 << "/%20%20%20%E2%80%AEmoc.knab.www//:sptth%E2%80%AC?";
}

void TestAddressBar::hostilePages()
{
    QFETCH(QString, page);
    QFETCH(int, count);
    QFETCH(QString, barEnds);
    ConsoleLog console(false);
    start("b");
    Program::type(m_pages.url(page));
    QVERIFY(rounds(count));
    // The bar shows the page's address, whole and undisguised.
    const QString bar = Form1->Edit1->text();
    // The empty name gives the server's own address. Failure messages take 100 characters, as the
    // bar can hold two million.
    QVERIFY2(bar.startsWith(m_pages.url({})), qPrintable(bar.left(100)));
    QVERIFY2(bar.contains(barEnds), qPrintable(bar.right(100)));
    QCOMPARE(firstHidden(bar), -1);
    if (page == QLatin1String("long"))
        QVERIFY(bar.size() > 2 * 1000 * 1000);
    // At least 80,000 lines were written in the flood's row, and none may reach the log while the
    // category is off.
    QVERIFY(console.lines.isEmpty());
    // The user gets away at once, and nothing of the page left follows.
    Program::type(m_pages.url("next"));
    QVERIFY(loaded("Next", WayOut));
    QCOMPARE(Form1->Edit1->text(), m_pages.url("next"));
    QVERIFY2(m_program->errors.isEmpty(), qPrintable(m_program->errors.join(" | ")));
    QVERIFY(Form1->isVisible());
}

void TestAddressBar::consoleFloodWhileLogged()
{
    ConsoleLog console(true);
    start("b");
    Program::type(m_pages.url("flood"));
    // Two counts mean that the limit was reached and counted more than once, not just at the start
    // of the flood.
    QTRY_VERIFY_WITH_TIMEOUT(console.lines.filter(QStringLiteral("left out")).size() >= 2, 30000);
    // A copy, because the static list goes on growing while the flood runs.
    const QStringList lines = console.lines;
    // Each line cut, a second's lines bounded, and what was left out counted.
    for (const QString &line : lines)
        QVERIFY2(line.size() < 2 * ScreenPage::ConsoleLineLength + 20, qPrintable(line.left(80)));
    // The index of the first count is also the number of lines let through before it. It must be
    // above 0, or the log would have shown nothing of the page, and within the bound for a second.
    const qsizetype firstCount = lines.indexOf(lines.filter(QStringLiteral("left out")).first());
    QVERIFY(firstCount <= ScreenPage::ConsoleLinesPerSecond);
    QVERIFY(firstCount > 0);
    // Three digits or more: a single round writes 4,000 lines, so a small count would mean that
    // lines were lost uncounted.
    QVERIFY2(lines.at(firstCount).contains(QRegularExpression(QStringLiteral("^\\(\\d{3,} more messages"))),
             qPrintable(lines.at(firstCount)));
    Program::type(m_pages.url("next"));
    QVERIFY(loaded("Next", WayOut));
    QVERIFY(m_program->errors.isEmpty());
}

void TestAddressBar::typingWhileThePageChangesItsAddress_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("pushesBeforeTyping"); // after the click, and after Ctrl+A
    QTest::newRow("history.pushState") << "push" << false;
    QTest::newRow("location.hash") << "hash" << false;
    QTest::newRow("history.pushState, pushes before the first key") << "push" << true;
    QTest::newRow("location.hash, pushes before the first key") << "hash" << true;
}

void TestAddressBar::typingWhileThePageChangesItsAddress()
{
    QFETCH(QString, page);
    QFETCH(bool, pushesBeforeTyping);
    start("b");
    Program::type(m_pages.url(page));
    // Three rounds show that the page is up and already changing its address before the bar is
    // touched.
    QVERIFY(rounds(3));
    QSignalSpy changes(screen()->page(), &QWebEnginePage::urlChanged);
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QTRY_VERIFY(Form1->Edit1->hasFocus());
    // The bar is the user's from the click: the page's next address does not replace its text.
    const QString clicked = Form1->Edit1->text();
    if (pushesBeforeTyping) {
        changes.clear();
        // Waits for a change that comes after this point; the page makes one about every 60 ms.
        // Without it the comparison could run before any change had tried the bar.
        QVERIFY(changes.wait(5000));
        QCOMPARE(Form1->Edit1->text(), clicked);
    }
    QTest::keyClick(Form1->Edit1, Qt::Key_A, Qt::ControlModifier);
    if (pushesBeforeTyping) {
        changes.clear();
        QVERIFY(changes.wait(5000));
        // The selection has to survive as well. If it were lost, the first key would be inserted
        // into the old address instead of replacing it.
        QCOMPARE(Form1->Edit1->selectedText(), clicked);
    }
    // One key at a time, the page changing its address between any two.
    const QString typed = m_pages.url("next");
    for (const QChar c : typed) {
        QTest::keyClick(Form1->Edit1, c.toLatin1());
        changes.clear();
        QVERIFY(changes.wait(5000));
        // The title still belongs to the hostile page, so no half-typed address has been loaded.
        QCOMPARE(Form1->Label1->Caption(), page == QLatin1String("push") ? QStringLiteral("Push") : QStringLiteral("Hash"));
    }
    QCOMPARE(Form1->Edit1->text(), typed);
    QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    QVERIFY(loaded("Next", WayOut));
    QCOMPARE(screen()->page()->url(), QUrl(typed));
    QCOMPARE(Form1->Edit1->text(), typed);
    QVERIFY(m_program->errors.isEmpty());
}

void TestAddressBar::leavingTheBarShowsThePageAgain()
{
    start("b");
    Program::type(m_pages.url("push"));
    QVERIFY(rounds(3));
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QTRY_VERIFY(Form1->Edit1->hasFocus());
    QTest::keyClicks(Form1->Edit1, QStringLiteral("half typed"));
    // On to the page: the bar follows the page's address again.
    QTest::keyClick(Form1->Edit1, Qt::Key_Tab);
    QTRY_VERIFY(!Form1->Edit1->hasFocus());
    // The question mark is found in addresses the page set itself, not in the one typed to reach
    // it. The counter behind it keeps moving, so the start is compared.
    QTRY_VERIFY_WITH_TIMEOUT(Form1->Edit1->text().startsWith(m_pages.url("push?")), 5000);
    QVERIFY(m_program->errors.isEmpty());
}

CORVANE_TEST_MAIN(TestAddressBar)
#include "tst_addressbar.moc"
