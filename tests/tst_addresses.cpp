// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Typed addresses the engine would not load as they are, against the real
// program's forms and a real engine: words, debug addresses, long addresses.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/AddressPolicy.h"
#include "browser/EngineBrowser.h"

#include <QSignalSpy>
#include <QWebEnginePage>

// Each test types an address, knows the outcome by the title of the page that follows, and
// compares the URL bar with what was typed. Most then go on to "next", which shows that the
// program still works after a refusal.
class TestAddresses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void wordsThatAreNoAddress_data();
    void wordsThatAreNoAddress();
    void noticeKeepsWhatWasTypedInHistory();
    void debugAddressesRefused_data();
    void debugAddressesRefused();
    void longAddresses_data();
    void longAddresses();

private:
    void start(const QString &page);
    // The text as rendered: a tag that took effect would be missing from it, while an escaped one
    // is there as typed.
    QString bodyText() const { return pageValue(screen()->page(), QStringLiteral("document.body.innerText")).toString(); }
    TEngineBrowser *screen() const { return static_cast<TEngineBrowser *>(Form1->WebBrowser1); }
    PageServer m_pages;
    std::unique_ptr<Program> m_program;
};

void TestAddresses::initTestCase()
{
    m_pages.add("b", PageServer::page("B"));
    m_pages.add("next", PageServer::page("Next"));
}

void TestAddresses::cleanup()
{
    m_program.reset();
}

// Waits for the title B, so it can begin on page "b" alone.
void TestAddresses::start(const QString &page)
{
    m_program = Program::withEngine(m_pages.url(page));
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QVERIFY(Program::pageShown("B"));
}

void TestAddresses::wordsThatAreNoAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("says");
    QTest::newRow("words") << "hello world" << QString::fromUtf8("\u201chello world\u201d is not an address.");
    // Empty input has its own sentence, as quotation marks around nothing would tell the user
    // little.
    QTest::newRow("empty") << "" << "Nothing was typed, and that is not an address.";
    // Spaces are not trimmed: three go in and three stand between the quotation marks.
    QTest::newRow("spaces") << "   " << QString::fromUtf8("\u201c   \u201d is not an address.");
    QTest::newRow("markup stays text") << "<b>bold</b> & <i>it" << QString::fromUtf8("\u201c<b>bold</b> & <i>it\u201d is not an address.");
}

void TestAddresses::wordsThatAreNoAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, says);
    start("b");
    Program::type(typed);
    QVERIFY(Program::pageShown("Not an address", 10000));
    // The URL bar keeps what was typed, as it was typed.
    QCOMPARE(Form1->Edit1->text(), typed);
    // The location is the typed text too, not an address of the notice itself.
    QCOMPARE(screen()->LocationURL(), typed);
    QVERIFY2(bodyText().contains(says), qPrintable(bodyText()));
    // Typed markup put into the notice unescaped would have made a b or an i element here.
    QCOMPARE(pageValue(screen()->page(), QStringLiteral("document.querySelectorAll('b, i, img').length")).toInt(), 0);
    // The notice is styled and zoomed like any page.
    QCOMPARE(pageValue(screen()->page(), ShownZoom).toString(), QStringLiteral("0.62"));
    Program::type(m_pages.url("next"));
    QVERIFY(Program::pageShown("Next", 10000));
    QVERIFY(m_program->errors.isEmpty());
}

void TestAddresses::noticeKeepsWhatWasTypedInHistory()
{
    start("b");
    Program::type(QStringLiteral("hello world"));
    QVERIFY(Program::pageShown("Not an address", 10000));
    Program::type(m_pages.url("next"));
    QVERIFY(Program::pageShown("Next", 10000));
    // Image5 goes back in history. It can become enabled some time after the new page is shown, so
    // the click waits for it.
    QTRY_VERIFY(Form1->Image5->Enabled());
    Form1->Image5Click();
    QVERIFY(Program::pageShown("Not an address", 10000));
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("hello world"));
    // An address that does not load keeps the engine's own error page.
    QSignalSpy failed(screen(), &TEngineBrowser::errorPageShown);
    // A port where no server is expected, so the connection is refused at once and no network is
    // needed.
    Program::type(QStringLiteral("http://127.0.0.1:1/"));
    QVERIFY(failed.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(Form1->Edit1->text(), QStringLiteral("http://127.0.0.1:1/"), 10000);
    // The notice is for text that is no address. This one is well formed and merely fails to load.
    QVERIFY(Form1->Label1->Caption() != QLatin1String("Not an address"));
}

void TestAddresses::debugAddressesRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("graphics crash") << "chrome://gpucrash";
    // Capitals and missing slashes name the same page to the engine, so comparing the typed text
    // as it stands would let this one through.
    QTest::newRow("graphics crash, other spelling") << "Chrome:GPUCRASH";
    QTest::newRow("graphics hang") << "chrome://gpuhang";
    QTest::newRow("browser crash") << "chrome://inducebrowsercrashforrealz";
    QTest::newRow("browser hang") << "chrome://uithreadhang";
    QTest::newRow("renderer crash") << "chrome://crash";
    QTest::newRow("renderer kill") << "chrome://kill";
    QTest::newRow("renderer hang") << "chrome://hang";
}

void TestAddresses::debugAddressesRefused()
{
    QFETCH(QString, typed);
    start("b");
    Program::type(typed);
    // QtWebEngine's browser process is the program itself, so a browser crash or hang let through
    // would take this test with it.
    QVERIFY(Program::pageShown("Address refused", 10000));
    QCOMPARE(Form1->Edit1->text(), typed);
    QVERIFY2(bodyText().contains(typed), qPrintable(bodyText()));
    QVERIFY(Form1->isVisible());
    Program::type(m_pages.url("next"));
    QVERIFY(Program::pageShown("Next", 10000));
    QVERIFY(m_program->errors.isEmpty());
}

void TestAddresses::longAddresses_data()
{
    // Typed data: addresses load without a server; the title says it loaded.
    const QString prefix = QStringLiteral("data:text/html,<title>Long</title>");
    // The limit counts the encoded address. The prefix is 34 characters as typed and 42 encoded,
    // since each of its four angle brackets becomes three characters. An "a" stays one, so the
    // filler is MaxLength - 42 characters and the whole comes to exactly MaxLength.
    const qsizetype encodedPrefix = QUrl::fromUserInput(prefix).toEncoded().size();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::newRow("100,000 characters") << prefix + QString(100000 - prefix.size(), QLatin1Char('a')) << "Long";
    QTest::newRow("longest the engine takes")
        << prefix + QString(AddressPolicy::MaxLength - encodedPrefix, QLatin1Char('a')) << "Long";
    // Encoded this is one over the limit, though as typed it is still eight characters shorter
    // than that.
    QTest::newRow("one more") << prefix + QString(AddressPolicy::MaxLength - encodedPrefix + 1, QLatin1Char('a'))
                              << "Address too long";
}

void TestAddresses::longAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, title);
    start("b");
    Program::type(typed);
    QVERIFY(Program::pageShown(title, 30000)); // two megabytes through the URL bar and the engine
    if (title == QLatin1String("Long")) {
        // The whole address, not a shorter one.
        QCOMPARE(screen()->page()->url(), QUrl::fromUserInput(typed));
        // A loaded address is shown in the engine's form of it, which need not be the typed
        // spelling; a refused one stays as typed.
        QCOMPARE(Form1->Edit1->text(), screen()->page()->url().toString());
    } else {
        QCOMPARE(Form1->Edit1->text(), typed);
        // The notice gives the encoded length, MaxLength + 1, and not the 2,097,145 characters
        // that were typed.
        QVERIFY(bodyText().contains(QLatin1String("2,097,153 characters")));
    }
    Program::type(m_pages.url("next"));
    QVERIFY(Program::pageShown("Next", 10000));
    QVERIFY(m_program->errors.isEmpty());
}

CORVANE_TEST_MAIN(TestAddresses)
#include "tst_addresses.moc"
