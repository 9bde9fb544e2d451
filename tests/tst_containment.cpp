// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// What a page may reach past the handset, against the real program's forms
// and a real engine: other programs, new windows, local files, devices.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/EngineBrowser.h"
#include "browser/ExternalLinks.h"
#include "platform/PressDelay.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCursor>
#include <QDesktopServices>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Hidden boxes are left out, so a question that was answered but whose widget still exists no
// longer counts as open.
QList<QMessageBox *> openBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

QMessageBox *waitForBox(int timeout = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout) {
        if (!openBoxes().isEmpty())
            return openBoxes().first();
        QTest::qWait(20);
    }
    return nullptr;
}

// Found by its label, since Open is compared as text and not as a standard button. A box without
// one, such as the notice shown to root with its single Ok, gives null.
QAbstractButton *openButton(QMessageBox *box)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == QLatin1String("Open"))
            return b;
    return nullptr;
}

// Open as the user presses it: once the question has shown a while, after a
// move of the pointer onto it.
void press(QMessageBox *box, QAbstractButton *button)
{
    // A failing QVERIFY returns from this helper only, not from the test. A caller that goes on to
    // check results must ask QTest::currentTestFailed() first.
    QVERIFY(button);
    QTest::mouseMove(button);
    QTRY_VERIFY_WITH_TIMEOUT(box->findChild<PressDelay *>()->ready(), 10000);
    QTest::mouseClick(button, Qt::LeftButton);
}

void pressOpen(QMessageBox *box)
{
    press(box, openButton(box));
}

// The address goes between double quotes as it is, so it must hold none itself. The block is
// 2000px high so that the fixed point clickPage() uses lands on the link; extra takes further
// attributes such as target=_blank.
QByteArray fillingLink(const QByteArray &href, const QByteArray &extra = {})
{
    return "<a " + extra + " href=\"" + href + "\" style='display:block;height:2000px'>link</a>";
}
} // namespace

class TestContainment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void externalLinkAsksFirst();
    void externalLinksNeedAClickEach();
    void questionTakesNoHastyPress();
    void questionOpensAwayFromThePointer();
    void externalLinksNeverAsRoot();
    void typedExternalAddressAsks();
    void newWindowsLoadWhatThePageCould_data();
    void newWindowsLoadWhatThePageCould();
    void localFileReadsNoOtherFileButLinksToTheWeb();
    void permissionRequestsAreAnswered();
    void permissionRequestsInALoop();

private:
    void start(const QString &page);
    void clickPage();
    QStringList launched() const;
    QStringList launchedBeforeMarker() const;
    TEngineBrowser *screen() const { return static_cast<TEngineBrowser *>(Form1->WebBrowser1); }
    // The title as the page sets it now (the title line follows only loads).
    QString pageTitle() const { return screen()->page()->title(); }
    PageServer m_pages;
    QTemporaryDir m_dir;
    std::unique_ptr<Program> m_program;
};

void TestContainment::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // What the desktop would start is a script that only notes its address.
    QDir(m_dir.path()).mkdir(QStringLiteral("bin"));
    // The script bears the name of the desktop's own opener, so a lookup of xdg-open through PATH
    // can land on it.
    const QString fake = m_dir.filePath(QStringLiteral("bin/xdg-open"));
    QFile script(fake);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // All arguments are joined into one line and appended, so two launches leave two lines for
    // launched() to count. The path stands in single quotes for the shell.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + m_dir.filePath(QStringLiteral("launched")).toUtf8() + "'\n");
    // Closing writes the text out, and Linux will not execute a file that is still open for
    // writing.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The script's directory goes in front so that it wins over a real xdg-open, and the old PATH
    // stays behind it for everything else. Programs started later inherit this.
    qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toUtf8() + ':' + qgetenv("PATH"));

    m_pages.add("b", PageServer::page("B"));
    m_pages.add("next", PageServer::page("Next"));
    m_pages.add("mail", PageServer::page("Mail", fillingLink("mailto:a@example.com")));
    // One click starts thirty requests, n0 to n29, 40 ms apart, so they go on for over a second
    // while the first question is up. The title turns to Done only after the last.
    m_pages.add("mailloop", PageServer::page("Loop", "<div style='height:2000px'>x</div><script>"
        "document.onclick = () => { let i = 0; const t = setInterval(() => {"
        " location = 'mailto:n' + i + '@example.com';"
        " if (++i == 30) { clearInterval(t); document.title = 'Done'; } }, 40); };</script>"));
    // Five answers are expected: notify, where, camera, mic and both. The title becomes JSON only
    // when the fifth arrives, so a request left hanging keeps it at Asking and the test times out.
    m_pages.add("permissions", PageServer::page("Asking", "<script>let r = {}, n = 0;"
        "const note = (k, v) => { r[k] = v; if (++n == 5) document.title = JSON.stringify(r); };"
        "Notification.requestPermission().then(p => note('notify', p));"
        "navigator.geolocation.getCurrentPosition(() => note('where', 'given'), e => note('where', e.code));"
        "for (const [k, c] of [['camera', {video: true}], ['mic', {audio: true}], ['both', {audio: true, video: true}]])"
        " navigator.mediaDevices.getUserMedia(c).then(() => note(k, 'given'), e => note(k, e.name));"
        "</script>"));
    // Sends 500 pairs of requests at once and then more every 5 ms without end. Only refused
    // position requests raise the counter; a granted one would leave it alone.
    m_pages.add("permissionloop", PageServer::page("Loop", "<script>"
        "let answers = 0; const ask = () => navigator.geolocation.getCurrentPosition(() => {}, () => { ++answers; });"
        "for (let i = 0; i < 500; ++i) { ask(); Notification.requestPermission(); }"
        "setInterval(() => { ask(); navigator.mediaDevices.getUserMedia({video: true}).catch(() => {}); }, 5);"
        "</script>"));
}

// Runs before every test and every data row. It undoes the override made by
// externalLinksNeverAsRoot() and lets the suite run as root, and it drops the launches noted by
// the test before.
void TestContainment::init()
{
    ExternalLinks::runningAsRoot = [] { return false; };
    QFile::remove(m_dir.filePath(QStringLiteral("launched")));
}

// Qt Test calls this after a failed test too, so a program with a question still open does not
// reach into the next one.
void TestContainment::cleanup()
{
    m_program.reset();
}

// Waits for the window, not for the page. Tests follow it with a wait for the page's title, as a
// click before the load would hit nothing.
void TestContainment::start(const QString &page)
{
    m_program = Program::withEngine(m_pages.url(page));
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// A click in the page, as the user gives it.
void TestContainment::clickPage()
{
    // As a user's click would, it lands on the active window: a box that just
    // closed hands the activation back asynchronously.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1, 30000));
    // A touch that comes before the page has painted is lost to the engine:
    // two of its frames first.
    pageValue(screen()->page(), "window.testFrames = 0; requestAnimationFrame(function () {"
                                "requestAnimationFrame(function () { window.testFrames = 2; }); })");
    QTRY_COMPARE_WITH_TIMEOUT(pageValue(screen()->page(), "window.testFrames").toInt(), 2, 30000);
    QWebEngineView *view = screen()->view();
    QTest::mouseClick(view->focusProxy() ? view->focusProxy() : view, Qt::LeftButton, {}, QPoint(100, 50));
}

// No file means that nothing has been started yet. Each line ends in a newline, so the empty piece
// after the last one is skipped: one launch gives a list of one.
QStringList TestContainment::launched() const
{
    QFile log(m_dir.filePath(QStringLiteral("launched")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What the program handed to the desktop before now. A launch of the test's
// own, handed over the same way after them, ends the log: once its line is
// there, the earlier launches have written theirs.
QStringList TestContainment::launchedBeforeMarker() const
{
    const QString marker = QStringLiteral("mailto:marker@example.com");
    if (!QDesktopServices::openUrl(QUrl(marker)) || !QTest::qWaitFor([&] { return launched().contains(marker); }, 30000))
        return {QStringLiteral("(the marker was not launched)")};
    QStringList before = launched();
    before.removeAll(marker);
    return before;
}

void TestContainment::externalLinkAsksFirst()
{
    start("mail");
    QVERIFY(Program::pageShown("Mail"));
    clickPage();
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Open this link with another program?\n\nmailto:a@example.com"));
    // Plain text keeps an address from a page from being drawn as markup inside the question.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    // With Cancel as the default, a stray Enter refuses.
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
    QCOMPARE(box->buttons().size(), 2);
    QVERIFY(launched().isEmpty());
    // Escape is Cancel: nothing starts, the page stays.
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(openBoxes().isEmpty(), 10000);
    QCOMPARE(screen()->LocationURL(), m_pages.url("mail"));
    // Asked again on the next click; Open hands the address over once.
    clickPage();
    box = waitForBox();
    QVERIFY(box);
    pressOpen(box);
    if (QTest::currentTestFailed())
        return;
    // The script is a separate process and notes its address some time after the press, hence the
    // retry. The whole list is compared, so the address must match exactly.
    QTRY_COMPARE_WITH_TIMEOUT(launched(), QStringList{QStringLiteral("mailto:a@example.com")}, 10000);
    QVERIFY(openBoxes().isEmpty());
    QVERIFY(m_program->errors.isEmpty());
}

void TestContainment::externalLinksNeedAClickEach()
{
    start("mailloop");
    QVERIFY(Program::pageShown("Loop"));
    // No click, no question.
    pageValue(screen()->page(), QStringLiteral("location = 'mailto:script@example.com'"));
    // One click, thirty requests: one question, never two at once.
    int most = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { most = std::max(most, int(openBoxes().size())); });
    watch.start(10);
    clickPage();
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    QVERIFY(box->text().contains(QLatin1String("mailto:n0@example.com")));
    QTRY_COMPARE_WITH_TIMEOUT(pageTitle(), QStringLiteral("Done"), 10000);
    // The page made its requests before it said so; the engine hands them
    // over before it answers a script of the page's: no more to come.
    QCOMPARE(pageValue(screen()->page(), QStringLiteral("document.title")).toString(), QStringLiteral("Done"));
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(openBoxes().isEmpty(), 10000);
    QCOMPARE(most, 1);
    QVERIFY(openBoxes().isEmpty());
    QCOMPARE(launchedBeforeMarker(), QStringList());
    Program::type(m_pages.url("next"));
    QVERIFY(Program::pageShown("Next", 10000));
}

void TestContainment::questionTakesNoHastyPress()
{
    // The page turns the first press of a double click into the question.
    m_pages.add("ssh", PageServer::page("Ssh", "<div style='height:2000px'>x</div><script>"
        "document.onmousedown = () => { location = 'ssh://user@example.com'; };</script>"));
    start("ssh");
    QVERIFY(Program::pageShown("Ssh"));
    // The delay's clock stands still until the test moves it on.
    qint64 now = 0;
    const auto steady = PressDelay::clock;
    PressDelay::clock = [&now] { return now; };
    const auto restore = qScopeGuard([&steady] { PressDelay::clock = steady; });
    clickPage();
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    QAbstractButton *open = openButton(box);
    QVERIFY(open);
    auto *delay = box->findChild<PressDelay *>();
    QVERIFY(delay);
    // Pressed at once, also after a move onto it: nothing.
    QTest::mouseClick(open, Qt::LeftButton);
    QTest::mouseDClick(open, Qt::LeftButton);
    QTest::mouseMove(open);
    QTRY_VERIFY_WITH_TIMEOUT(delay->pointerMoved(), 30000);
    QTest::mouseClick(open, Qt::LeftButton);
    QTest::keyClick(open, Qt::Key_Space);
    QVERIFY(box->isVisible());
    // Just short of the delay: still nothing.
    now += PressDelay::Delay - 1;
    QVERIFY(!delay->waitedOut());
    QTest::mouseClick(open, Qt::LeftButton);
    QTest::keyClick(open, Qt::Key_Space);
    QVERIFY(box->isVisible());
    QVERIFY(launched().isEmpty());
    // Waited out and pressed: it opens, and only once.
    now += 1;
    QVERIFY(delay->ready());
    QTest::mouseClick(open, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(launched(), QStringList{QStringLiteral("ssh://user@example.com")}, 30000);
    QVERIFY(openBoxes().isEmpty());

    // Waited out, but the pointer has not moved since it showed: nothing.
    clickPage();
    box = waitForBox();
    QVERIFY(box);
    now += PressDelay::Delay;
    QVERIFY(box->findChild<PressDelay *>()->waitedOut());
    QVERIFY(!box->findChild<PressDelay *>()->pointerMoved());
    QTest::mouseClick(openButton(box), Qt::LeftButton);
    QVERIFY(box->isVisible());
    // Cancel stays the default, and Escape answers at any time.
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(openBoxes().isEmpty(), 30000);
    QCOMPARE(launched().size(), 1);

    // Waited out, a key answers without a pointer move: the keyboard alone can open.
    clickPage();
    box = waitForBox();
    QVERIFY(box);
    now += PressDelay::Delay;
    QTest::keyClick(openButton(box), Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(launched().size(), 2, 30000);
}

void TestContainment::questionOpensAwayFromThePointer()
{
    start("b");
    QVERIFY(Program::pageShown("B"));
    // Puts the pointer in the corner, so that the first box shows where it would without a pointer
    // in its way.
    QCursor::setPos(0, 0);
    Program::type(QStringLiteral("ssh://user@example.com"));
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    // Where Open shows with the pointer out of the way; the pointer goes there.
    const QRect first(openButton(box)->mapToGlobal(QPoint(0, 0)), openButton(box)->size());
    // The guarded pointer turns null when the box is deleted, not merely hidden, so the second
    // question is surely a new box.
    QPointer<QMessageBox> gone = box;
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!gone, 10000);
    QCursor::setPos(first.center());
    // The window system may move the pointer a little later, and the second question must not show
    // before it has arrived.
    QTRY_COMPARE(QCursor::pos(), first.center());
    Program::type(QStringLiteral("ssh://user@example.com"));
    box = waitForBox();
    QVERIFY(box);
    QAbstractButton *open = openButton(box);
    const QRect now(open->mapToGlobal(QPoint(0, 0)), open->size());
    QVERIFY2(!now.contains(QCursor::pos()), qPrintable(QStringLiteral("%1,%2").arg(now.x()).arg(now.y())));
    // Stricter than the check on Open: no part of the box, frame included, may lie under the
    // pointer.
    QVERIFY(!box->frameGeometry().contains(QCursor::pos()));
    // Moving out of the pointer's way must not push the box off the screen or under a panel.
    QVERIFY(box->screen()->availableGeometry().contains(box->frameGeometry()));
    QTest::keyClick(box, Qt::Key_Escape);
}

void TestContainment::externalLinksNeverAsRoot()
{
    ExternalLinks::runningAsRoot = [] { return true; };
    start("mail");
    QVERIFY(Program::pageShown("Mail"));
    clickPage();
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Links to other programs are not opened while running as root.\n\n"
                                         "mailto:a@example.com"));
    QCOMPARE(box->buttons().size(), 1);
    press(box, box->button(QMessageBox::Ok));
    QTRY_VERIFY_WITH_TIMEOUT(openBoxes().isEmpty(), 10000);
    QCOMPARE(launchedBeforeMarker(), QStringList());
}

void TestContainment::typedExternalAddressAsks()
{
    start("b");
    QVERIFY(Program::pageShown("B"));
    Program::type(QStringLiteral("ssh://user@example.com"));
    QMessageBox *box = waitForBox();
    QVERIFY(box);
    QVERIFY(box->text().endsWith(QLatin1String("\n\nssh://user@example.com")));
    pressOpen(box);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(launched(), QStringList{QStringLiteral("ssh://user@example.com")}, 10000);
    // The screen and what was typed stay.
    QCOMPARE(screen()->LocationURL(), m_pages.url("b"));
    QCOMPARE(Form1->Edit1->text(), QStringLiteral("ssh://user@example.com"));
}

// Each row gives the body of the opening page and the title expected at the end: Opener where the
// new window must not load, B where it may.
void TestContainment::newWindowsLoadWhatThePageCould_data()
{
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<QString>("shown"); // title once done
    // Holds no quotes of either kind, because it is placed both in a double-quoted href and in a
    // single-quoted script string within a double-quoted attribute.
    const QByteArray signIn = "data:text/html,<title>Sign in</title><form action=//127.0.0.1:1/>"
                              "<input name=password type=password></form>";
    QTest::newRow("target=_blank to data") << fillingLink(signIn, "target=_blank") << "Opener";
    QTest::newRow("window.open to data")
        << "<div style='height:2000px' onclick=\"window.open('" + signIn + "')\">x</div>" << "Opener";
    QTest::newRow("program resource") << fillingLink("qrc:/readme/readme.htm", "target=_blank") << "Opener";
    // The engine itself opens no file:, chrome: or view-source: window for a
    // web page; it marks a javascript: one as blocked.
    QTest::newRow("javascript")
        << QByteArray("<div style='height:2000px' onclick=\"window.open('javascript:document.title=1')\">x</div>")
        << "Opener";
    // The counterpart to the refusals: a relative link to the same server. Without it, a program
    // that ignored every new window would pass.
    QTest::newRow("web page opens") << fillingLink("b", "target=_blank") << "B";
}

void TestContainment::newWindowsLoadWhatThePageCould()
{
    QFETCH(QByteArray, opener);
    QFETCH(QString, shown);
    m_pages.add("opener", PageServer::page("Opener", opener));
    start("opener");
    QVERIFY(Program::pageShown("Opener"));
    QStringList asked;
    connect(screen()->page(), &QWebEnginePage::newWindowRequested, this,
            [&](QWebEngineNewWindowRequest &request) { asked << request.requestedUrl().toString(); });
    clickPage();
    // The program has had its say by now (its handler runs first), and a
    // load it starts has begun.
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 10000);
    QVERIFY(Program::pageShown(shown, 10000));
    QCOMPARE(screen()->LocationURL(), shown == "B" ? m_pages.url("b") : m_pages.url("opener"));
    QCOMPARE(Form1->Edit1->text(), screen()->LocationURL());
    // What the user types is still the user's own.
    Program::type(QStringLiteral("data:text/html,<title>Typed</title>"));
    QVERIFY(Program::pageShown("Typed", 10000));
}

void TestContainment::localFileReadsNoOtherFileButLinksToTheWeb()
{
    // Lies in the same directory as the page, so the page's relative fetch of secret.txt points at
    // a file that does exist, and a refusal is not just a missing file.
    QFile secret(m_dir.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("TOPSECRET\n");
    secret.close();
    m_pages.add("linked", PageServer::page("Linked"));
    QFile page(m_dir.filePath(QStringLiteral("page.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // Each fetch ends as read or refused, and Promise.all keeps their order. Were only the
    // neighbouring file readable, the title would be "Local read refused".
    page.write("<html><head><title>Local</title></head><body><div style='height:2000px'>x</div><script>"
               "const tell = t => { document.title = t; };"
               "Promise.all(['secret.txt', 'file:///etc/passwd'].map(f => fetch(f).then(r => r.text()).then("
               " t => 'read', () => 'refused'))).then(r => tell('Local ' + r.join(' ')));"
               "document.onclick = () => { location = '" + m_pages.url("linked").toUtf8() + "'; };"
               "</script></body></html>");
    page.close();
    start("b");
    QVERIFY(Program::pageShown("B"));
    Program::type(QUrl::fromLocalFile(page.fileName()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(pageTitle(), QStringLiteral("Local refused refused"), 10000);
    // Its links reach the web as any page's do.
    clickPage();
    QVERIFY(Program::pageShown("Linked", 10000));
    QCOMPARE(m_pages.hits("linked"), 1);
}

void TestContainment::permissionRequestsAreAnswered()
{
    start("permissions");
    // Every request is answered "no" at once, with no question left open.
    QTRY_VERIFY_WITH_TIMEOUT(pageTitle().startsWith(QLatin1Char('{')), 10000);
    // All five answers are in once the title starts with a brace, so it can be parsed without
    // further waiting.
    const QJsonObject answers = QJsonDocument::fromJson(pageTitle().toUtf8()).object();
    QCOMPARE(answers.value("notify").toString(), QStringLiteral("denied"));
    // A granted position would be noted as the text 'given', which toInt() turns into 0, so it
    // fails here too.
    QCOMPARE(answers.value("where").toInt(), 1); // PERMISSION_DENIED
    for (const char *device : {"camera", "mic", "both"})
        QCOMPARE(answers.value(device).toString(), QStringLiteral("NotAllowedError"));
    QVERIFY(openBoxes().isEmpty());
}

void TestContainment::permissionRequestsInALoop()
{
    start("permissionloop");
    QVERIFY(Program::pageShown("Loop", 10000));
    // Reaching 500 takes a steady stream of refusals; a single request left waiting on a question
    // would not get there. The timer's requests count as well, so the number may run past 500.
    QTRY_VERIFY_WITH_TIMEOUT(pageValue(screen()->page(), QStringLiteral("answers")).toInt() >= 500, 10000);
    QVERIFY(openBoxes().isEmpty());
    // The page is still asking every 5 ms at this point, and the program must be able to leave it
    // all the same.
    Program::type(m_pages.url("next"));
    QVERIFY(Program::pageShown("Next", 10000));
    QVERIFY(m_program->errors.isEmpty());
}

CORVANE_TEST_MAIN(TestContainment)
#include "tst_containment.moc"
