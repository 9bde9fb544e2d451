// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// What the simulated screen shows of its own over a page: the page's
// dialogs laid out whole, and downloads and the page's menu that lead
// somewhere.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/EngineBrowser.h"
#include "browser/ScreenDialog.h"
#include "browser/ScreenPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTimer>

namespace {
TEngineBrowser *screen()
{
    return static_cast<TEngineBrowser *>(Form1->WebBrowser1);
}

// The program's own notices over the screen, by their text.
QStringList notices()
{
    QStringList out;
    for (ScreenDialog *d : screen()->findChildren<ScreenDialog *>())
        if (d->isVisible() && d != screen()->page()->dialog())
            out << qobject_cast<QLabel *>(d->findChild<QScrollArea *>()->widget())->text();
    return out;
}

// The menu's item of that action's text, the engine's own or the one in its place.
QAction *menuItem(QMenu *menu, QWebEnginePage::WebAction action)
{
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->text() == screen()->page()->action(action)->text())
            return a;
    return nullptr;
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The user at the file dialog: saves under the given path, or cancels when
// it is empty. Notes the name it suggested and what it held when accepted.
// The path is typed into the name field: selectFile() leaves the field as it
// is while the field has the focus, and the focus may come before or after.
struct SaveAnswerer : QObject {
    QString path;
    QString suggested;
    QStringList held;
    int asked = 0;
    QTimer timer;
    explicit SaveAnswerer(const QString &answer) : path(answer)
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++asked;
            suggested = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                held = {QStringLiteral("(no name field)")};
                dialog->reject();
                return;
            }
            name->setText(path);
            held = dialog->selectedFiles();
            static_cast<QDialog *>(dialog)->accept(); // the file dialog's own, as its Save button gives
        });
        timer.start(20);
    }
};

// A download that comes in two halves: the second waits for the test, or
// never comes when the test drops the connection.
class TrickleServer {
public:
    explicit TrickleServer(QByteArray body) : m_body(std::move(body))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (m_socket)
                        return;
                    m_socket = s;
                    s->readAll();
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Disposition: attachment; filename=\"half.bin\"\r\nContent-Length: "
                             + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body.left(m_body.size() / 2));
                });
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/half.bin").arg(m_server.serverPort()); }
    void finish()
    {
        m_socket->write(m_body.mid(m_body.size() / 2));
        m_socket->disconnectFromHost();
    }
    // The server goes away mid-way, so a try to resume fails as well.
    void drop()
    {
        m_server.close();
        m_socket->abort();
    }

private:
    QByteArray m_body;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
};
} // namespace

class TestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogShowsItsWholeText_data();
    void dialogShowsItsWholeText();
    void initTestCase();
    void savesOnlyWhereTheUserChooses_data();
    void savesOnlyWhereTheUserChooses();
    void downloadProgressAndEnd_data();
    void downloadProgressAndEnd();
    void offeredNameIsProposedSafely_data();
    void offeredNameIsProposedSafely();
    void overwritingAsksFirst();
    void noticeTakesTheKeysAndGoesWithItsPage_data();
    void noticeTakesTheKeysAndGoesWithItsPage();
    void pageMenuLeadsSomewhere();
    // Last: its page's late downloads may still come after it.
    void pageAsksNoMoreOnceDeclined();
    void cleanup();

private:
    QMenu *openPageMenu();
    bool shown(const QString &title);

    QTemporaryDir m_home;
    PageServer m_pages;
    std::unique_ptr<Program> m_program;
};

void TestScreen::dialogShowsItsWholeText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("second"); // a dialog after one the page has shown: it offers silence
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("alert") << "Saved." << false << false << false << false;
    QTest::newRow("confirm, second") << "Leave the game?" << true << false << true << false;
    QTest::newRow("prompt") << "Your name?" << true << true << false << false;
    QTest::newRow("prompt, second") << "Your name?" << true << true << true << false;
    QTest::newRow("three lines, second prompt") << "One\nTwo\nThree" << true << true << true << false;
    QTest::newRow("long, second prompt") << QString(40, QLatin1Char('\n')) + "end" << true << true << true << true;
}

void TestScreen::dialogShowsItsWholeText()
{
    QFETCH(QString, message);
    QFETCH(bool, cancel);
    QFETCH(bool, input);
    QFETCH(bool, second);
    QFETCH(bool, scrolls);
    QWidget screen; // the simulated screen's size
    screen.resize(484, 200);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ScreenDialog::Request request{.title = "Page at 127.0.0.1", .message = message, .cancel = cancel, .input = input,
                                  .value = "Bob", .offerSilence = second};
    auto *dialog = new ScreenDialog(&screen, request);
    QTimer::singleShot(0, dialog, [&] {
        const auto answered = qScopeGuard([&] { dialog->dismiss(); });
        auto *panel = dialog->findChild<QFrame *>(QStringLiteral("panel"));
        QVERIFY(panel);
        QVERIFY2(dialog->rect().contains(panel->geometry()), qPrintable(QDebug::toString(panel->geometry())));
        // Every part of the panel lies inside it, and all but the message get
        // the height they ask for; the message scrolls only when the screen is too short.
        auto *scroll = panel->findChild<QScrollArea *>();
        for (QWidget *part : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(panel->rect().contains(part->geometry()), part->metaObject()->className());
            if (part != scroll)
                QVERIFY2(part->height() >= part->sizeHint().height(), part->metaObject()->className());
        }
        auto *text = qobject_cast<QLabel *>(scroll->widget());
        QCOMPARE(text->text(), message);
        QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
        if (!scrolls)
            QVERIFY2(scroll->viewport()->height() >= text->heightForWidth(scroll->viewport()->width()),
                     qPrintable(QStringLiteral("%1 of %2").arg(scroll->viewport()->height())
                                    .arg(text->heightForWidth(scroll->viewport()->width()))));
        QCOMPARE(panel->findChild<QLineEdit *>() != nullptr, input);
        QCOMPARE(dialog->silenceOffer() != nullptr, second);
        QCOMPARE(panel->findChildren<QPushButton *>().size(), cancel ? 2 : 1);
    });
    QCOMPARE(dialog->exec(), ScreenDialog::Answer::Dismissed);
    delete dialog;
}

void TestScreen::initTestCase()
{
    // A home of the test's own, to see that nothing is made there.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    m_pages.add("links", PageServer::page("Links", "<a href='file.bin'>file</a>"));
    m_pages.add("other", PageServer::page("Other"));
    m_pages.addDownload("file.bin", QByteArray(100000, 'd'));
    // Fifteen downloads 100 ms apart, then a word that it is done.
    m_pages.add("again", PageServer::page("Again", "<script>let n = 0; const t = setInterval(() => {"
                                                   "const a = document.createElement('a'); a.href = 'file.bin';"
                                                   "a.download = ''; a.click(); if (++n == 15) { clearInterval(t);"
                                                   "fetch('again-done'); } }, 100);</script>"));
    m_pages.add("again-done", "done", "text/plain");
    m_pages.addDownload(".bashrc", "echo page was here\n");
    m_pages.add("disguised", PageServer::page("Disguised", "<script>const a = document.createElement('a');"
                                                           "a.href = 'file.bin'; a.download = 'invoice\\u202Efdp.exe';"
                                                           "a.click();</script>"));
}

void TestScreen::cleanup()
{
    SaveAnswerer nobody({}); // a failed case may leave a question behind
    m_program.reset();
    QVERIFY2(filesIn(m_home.path()).isEmpty(), qPrintable(filesIn(m_home.path()).join(", ")));
}

bool TestScreen::shown(const QString &title)
{
    if (!m_program)
        m_program = Program::withEngine(m_pages.url("links"));
    return Program::pageShown(title);
}

QMenu *TestScreen::openPageMenu()
{
    return Program::openPageMenu(screen()->view());
}

void TestScreen::savesOnlyWhereTheUserChooses_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("save");
    QTest::newRow("download, saved") << "download" << true;
    QTest::newRow("download, cancelled") << "download" << false;
    QTest::newRow("Save page, saved") << "page" << true;
    QTest::newRow("Save page, cancelled") << "page" << false;
}

void TestScreen::savesOnlyWhereTheUserChooses()
{
    QFETCH(QString, what);
    QFETCH(bool, save);
    QVERIFY(shown("Links"));
    QTemporaryDir chosen;
    const QString path = chosen.filePath("chosen.x");
    SaveAnswerer user(save ? path : QString());
    if (what == "download") {
        Program::type(m_pages.url("file.bin"));
    } else {
        QMenu *menu = openPageMenu();
        QVERIFY(menu);
        QAction *savePage = menuItem(menu, QWebEnginePage::SavePage);
        QVERIFY(savePage);
        // The menu may be gone once its item has run (Qt 6.8 closes it on trigger).
        const QPointer<QMenu> open(menu);
        savePage->trigger();
        if (open)
            open->close();
    }
    QTRY_COMPARE_WITH_TIMEOUT(user.asked, 1, 20000);
    QCOMPARE(QFileInfo(user.suggested).fileName(), what == "download" ? QStringLiteral("file.bin") : QStringLiteral("Links.html"));
    if (save) {
        QTRY_VERIFY2_WITH_TIMEOUT(notices().contains("Saved as " + path),
                                  qPrintable(QStringLiteral("the dialog held %1; notices: %2; in the folder: %3")
                                                 .arg(user.held.join(", "), notices().join(" | "), filesIn(chosen.path()).join(", "))),
                                  60000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        if (what == "download")
            QCOMPARE(saved, QByteArray(100000, 'd'));
        else
        {
            QVERIFY(saved.contains("<title>Links</title>") && saved.contains("href=\"file.bin\""));
            // The page's own body, without the handset's styles.
            QVERIFY2(saved.contains("<body style=\"border: 3px solid red;\">"), saved.constData());
        }
    } else {
        // Nothing comes of it: the next page loads, and no notice showed.
        Program::type(m_pages.url("other"));
        QVERIFY(Program::pageShown("Other"));
        QCOMPARE(notices(), QStringList());
    }
    QCOMPARE(filesIn(chosen.path()), save ? QStringList{"chosen.x"} : QStringList());
    QVERIFY(!Form1->ProgressBar1->Visible());
    QCOMPARE(user.asked, 1);
    QVERIFY(m_program->errors.isEmpty());
}

void TestScreen::downloadProgressAndEnd_data()
{
    QTest::addColumn<bool>("completes");
    QTest::newRow("completes") << true;
    QTest::newRow("connection lost") << false;
}

void TestScreen::downloadProgressAndEnd()
{
    QFETCH(bool, completes);
    QVERIFY(shown("Links"));
    TrickleServer server(QByteArray(400000, 'h'));
    QTemporaryDir chosen;
    const QString path = chosen.filePath("half.bin");
    SaveAnswerer user(path);
    Program::type(server.url());
    // Half of it came: the loading line stands at half its length.
    QTRY_VERIFY_WITH_TIMEOUT(Form1->ProgressBar1->Visible() && Form1->ProgressBar1->Position() == 50, 20000);
    QCOMPARE(notices(), QStringList());
    // The user types an address meanwhile: the notice does not take the keys.
    Form1->activateWindow();
    Form1->Edit1->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Form1->Edit1, 10000);
    QTest::keyClicks(Form1->Edit1, "x");
    if (completes)
        server.finish();
    else
        server.drop();
    QTRY_VERIFY_WITH_TIMEOUT(!notices().isEmpty(), 20000);
    QVERIFY(!Form1->ProgressBar1->Visible());
    for (ScreenDialog *d : screen()->findChildren<ScreenDialog *>())
        QVERIFY(!d->isAncestorOf(QApplication::focusWidget()));
    const QString notice = notices().constFirst();
    if (completes) {
        QCOMPARE(notice, "Saved as " + path);
        QCOMPARE(QFileInfo(path).size(), 400000);
        QCOMPARE(filesIn(chosen.path()), QStringList{"half.bin"});
    } else {
        QVERIFY2(notice.startsWith("The download of half.bin failed: "), qPrintable(notice));
        QTRY_COMPARE_WITH_TIMEOUT(filesIn(chosen.path()), QStringList(), 20000); // nor a part of it
    }
}

void TestScreen::offeredNameIsProposedSafely_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<bool>("downloadFolder"); // the user has one
    QTest::newRow("hidden file, in the home") << ".bashrc" << "bashrc" << false;
    QTest::newRow("hidden file, in the download folder") << ".bashrc" << "bashrc" << true;
    QTest::newRow("right-to-left override") << "disguised" << "invoice_fdp.exe" << false;
}

void TestScreen::offeredNameIsProposedSafely()
{
    // One Enter in the dialog saves what it proposes, where it opened.
    QFETCH(QString, page);
    QFETCH(QString, proposed);
    QFETCH(bool, downloadFolder);
    QDir home(m_home.path());
    const QString folder = downloadFolder ? home.filePath("Downloads") : home.path();
    QVERIFY(!downloadFolder || home.mkdir("Downloads"));
    const auto removed = qScopeGuard([&] {
        QFile::remove(QDir(folder).filePath(proposed));
        if (downloadFolder)
            home.rmdir("Downloads");
    });
    QVERIFY(shown("Links"));
    QString suggested;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !suggested.isEmpty())
            return;
        suggested = dialog->selectedFiles().value(0);
        static_cast<QDialog *>(dialog)->accept();
    });
    answer.start(20);
    Program::type(m_pages.url(page));
    QTRY_VERIFY_WITH_TIMEOUT(!suggested.isEmpty(), 20000);
    const QString written = QDir(folder).filePath(proposed);
    QCOMPARE(suggested, written);
    // The notice names the file as it is on the disk.
    QTRY_VERIFY_WITH_TIMEOUT(notices().contains("Saved as " + written), 20000);
    QVERIFY(QFileInfo(written).isFile());
    QVERIFY(!QFileInfo::exists(home.filePath(".bashrc")));
}

void TestScreen::overwritingAsksFirst()
{
    // The file is there: Save asks, No keeps it and the dialog open, Cancel then saves nothing.
    QVERIFY(shown("Links"));
    QTemporaryDir chosen;
    const QString path = chosen.filePath("kept.bin");
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("mine") == 4);
    kept.close();
    QString question;
    int saves = 0;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            question = box->text();
            box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog || !dialog->isVisible())
            return;
        if (saves++ == 0) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            // Not from this timer: its question waits in a loop of its own,
            // where this timer does not fire again until it returns.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
        } else {
            dialog->reject();
        }
    });
    user.start(20);
    Program::type(m_pages.url("file.bin"));
    QTRY_VERIFY_WITH_TIMEOUT(saves >= 2 && !QApplication::activeModalWidget(), 20000);
    QVERIFY2(question.contains("kept.bin"), qPrintable(question));
    Program::type(m_pages.url("other"));
    QVERIFY(Program::pageShown("Other"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("mine"));
    QCOMPARE(filesIn(chosen.path()), QStringList{"kept.bin"});
    QCOMPARE(notices(), QStringList());
}

void TestScreen::noticeTakesTheKeysAndGoesWithItsPage_data()
{
    QTest::addColumn<QString>("keys"); // pressed where the focus is, one by one; "next page": the user goes on
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Return") << "Return";
    QTest::newRow("Tab, Space") << "Tab Tab Space";
    QTest::newRow("next page") << "next page";
}

void TestScreen::noticeTakesTheKeysAndGoesWithItsPage()
{
    QFETCH(QString, keys);
    QVERIFY(shown("Links"));
    const QString links = Form1->Edit1->text();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTemporaryDir chosen;
    const QString path = chosen.filePath("file.bin");
    SaveAnswerer user(path);
    Program::type(m_pages.url("file.bin"));
    QTRY_VERIFY_WITH_TIMEOUT(notices().contains("Saved as " + path), 20000);
    // The screen still shows the page: so does the bar, and the notice has the keys.
    QCOMPARE(Form1->Edit1->text(), links);
    // Without a window manager nobody gives the keys back once the file dialog has gone.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    const auto inNotice = [] {
        for (ScreenDialog *d : screen()->findChildren<ScreenDialog *>())
            if (d->isVisible() && d->isAncestorOf(QApplication::focusWidget()))
                return true;
        return false;
    };
    QVERIFY(inNotice());
    if (keys == "next page") {
        Program::type(m_pages.url("other"));
        QVERIFY(Program::pageShown("Other"));
    } else {
        for (const QString &key : keys.split(' ')) {
            QVERIFY2(inNotice(), qPrintable(key));
            const int code = key == "Escape" ? Qt::Key_Escape : key == "Return" ? Qt::Key_Return
                                                              : key == "Tab" ? Qt::Key_Tab : Qt::Key_Space;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(code));
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(notices(), QStringList(), 10000);
    // Nothing reached the bar behind it: no second download was asked about.
    if (keys != "next page") {
        Program::type(m_pages.url("other"));
        QVERIFY(Program::pageShown("Other"));
    }
    QCOMPARE(user.asked, 1);
    // Escape in the bar gives back the address shown, without a selection.
    Form1->Edit1->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(Form1->Edit1->hasFocus());
    QTest::keyClick(Form1->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Form1->Edit1, "typed");
    QTest::keyClick(Form1->Edit1, Qt::Key_Escape);
    QCOMPARE(Form1->Edit1->text(), m_pages.url("other"));
    QVERIFY(!Form1->Edit1->hasSelectedText());
    QVERIFY(m_program->errors.isEmpty());
}

void TestScreen::pageAsksNoMoreOnceDeclined()
{
    // A page that starts a download again and again gets one question; once
    // the user declined, no more until the user goes elsewhere.
    QVERIFY(shown("Links"));
    SaveAnswerer user({});
    const int before = m_pages.hits("file.bin");
    for (int visit = 1; visit <= 2; ++visit) {
        Program::type(m_pages.url("again"));
        QTRY_COMPARE_WITH_TIMEOUT(m_pages.hits("again-done"), visit, 20000);
        // The engine may fold a few of them into one request.
        QTRY_VERIFY_WITH_TIMEOUT(m_pages.hits("file.bin") >= before + 10 * visit, 20000);
        QCOMPARE(user.asked, visit);
    }
    Program::type(m_pages.url("other"));
    QVERIFY(Program::pageShown("Other"));
    QCOMPARE(user.asked, 2);
}

void TestScreen::pageMenuLeadsSomewhere()
{
    QVERIFY(shown("Links"));
    QMenu *menu = openPageMenu();
    QVERIFY(menu);
    QWebEnginePage *page = screen()->page();
    for (auto dead : {QWebEnginePage::ViewSource, QWebEnginePage::SavePage, QWebEnginePage::InspectElement,
                      QWebEnginePage::ExitFullScreen})
        QVERIFY(!menu->actions().contains(page->action(dead)));
    QAction *source = menuItem(menu, QWebEnginePage::ViewSource);
    QVERIFY(source);
    const QString address = page->url().toString();
    const QPointer<QMenu> open(menu);
    source->trigger();
    if (open)
        open->close();
    // The source shows in the one screen, as typing view-source: does.
    QTRY_COMPARE_WITH_TIMEOUT(page->url().toString(), "view-source:" + address, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(Form1->Edit1->text(), "view-source:" + address, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(pageValue(page, "document.body.innerText").toString().contains("href='file.bin'"), 20000);
    QVERIFY(m_program->errors.isEmpty());
}

CORVANE_TEST_MAIN(TestScreen)
#include "tst_screen.moc"
