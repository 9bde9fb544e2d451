// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The web developer's tools against a real engine: the developer tools'
// window, reload by key, pictures of the screen and the handset, and plain
// local paths with a query or a fragment in the address bar.
#include "PageServer.h"
#include "Program.h"
#include "TestMain.h"
#include "browser/DevTools.h"
#include "browser/EngineBrowser.h"
#include "browser/LocalFiles.h"
#include "browser/LocalWatch.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {
// Runs the browser inside the test process and works it by key, click, menu and script, against
// pages from m_pages or files in temporary folders. init() starts a new program on the "plain"
// page before each data row and cleanup() destroys it, so history, focus and the tools' window
// start afresh, while m_pages and its hit counts last for the whole run. The tests poll with a
// time limit where the engine, the file dialog or the file watch answers in its own time. Signal
// spies and FileAnswer have to be in place before the step they observe.
constexpr QRgb PageColour = qRgb(200, 30, 60);

// Rewrites the file at its own path instead of replacing it by a rename, which is the kind of save
// the watch tests need. True only if all bytes were taken; the QFile is flushed and closed on
// return.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Form1 must exist, so call this only between init() and cleanup(). The cast is unchecked and
// relies on init() having started the program with the engine.
TEngineBrowser *screen()
{
    return static_cast<TEngineBrowser *>(Form1->WebBrowser1);
}

// Also used for scripts run just for their effect, such as scrolling or setting a marker; their
// result is then dropped.
QVariant value(const QString &script)
{
    return pageValue(screen()->page(), script);
}

// The user at the file dialog: types the path into its name field and
// saves, or cancels when the path is empty. Notes the name it suggested.
struct FileAnswer : QObject {
    // Empty means the user cancels.
    QString path;
    QString suggested;
    // Counts the dialogs answered, so a test can tell that exactly one was opened.
    int asked = 0;
    QTimer timer;
    explicit FileAnswer(const QString &answer) : path(answer)
    {
        // A timer does the answering because the code that opens the dialog may not return until
        // the dialog closes; the timer still fires in the dialog's own event loop. Hence the
        // object must exist before the capture is asked for.
        connect(&timer, &QTimer::timeout, this, [this] {
            // With no modal widget, or one of another kind, the cast gives null and the next tick
            // looks again.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++asked;
            // This is the object name of the name field in Qt's own widget dialog. Without such a
            // field the dialog is cancelled and suggested stays empty, so the test fails at its
            // comparison instead of hanging.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            suggested = name ? name->text() : QString();
            if (path.isEmpty() || !name)
                return dialog->reject();
            name->setText(path);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // through the base still runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
        });
        timer.start(20);
    }
};

// Allows each channel to be off by two and ignores alpha: against (200, 30, 60), (202, 28, 60) is
// near and (203, 30, 60) is not.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for its namesake, which then runs once per row with init() and cleanup() round each run.
class TestDeveloper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void inspectOpensTheToolsOfOurPage_data();
    void inspectOpensTheToolsOfOurPage();
    void toolsStayInTheirWindow();
    void reloadKeepsThePlace_data();
    void reloadKeepsThePlace();
    void captureSavesTheScreen_data();
    void captureSavesTheScreen();
    void captureOfTheHandsetKeepsItsShape();
    void menuKeyOverThePageOpensItsMenu_data();
    void menuKeyOverThePageOpensItsMenu();
    void editsAreFollowed_data();
    void editsAreFollowed();
    void identicalSavesKeepTheTop();
    void plainPathWithQueryOrFragment_data();
    void plainPathWithQueryOrFragment();

private:
    // Only builds the path; the file need not exist.
    QString site(const QString &name) const { return m_dir.filePath(name); }

    PageServer m_pages;
    QTemporaryDir m_dir;
    // Declared last so that it is destroyed first, before the server and the folder its pages come
    // from.
    std::unique_ptr<Program> m_program;
};

void TestDeveloper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The body's background spreads over the whole canvas, so even the corners of the screen have
    // this colour though the body holds a single word. The capture tests rely on that.
    m_pages.add("coloured", "<!DOCTYPE html><html><head><title>Coloured page</title></head>"
                            "<body style='margin:0;background:rgb(200,30,60)'><p id=word>word</p></body></html>");
    m_pages.add("plain", PageServer::page("Plain"));
    m_pages.add("sections", PageServer::sections());
    m_pages.add("one.svg", PageServer::picture(), "image/svg+xml");
    m_pages.add("two.svg", PageServer::picture(), "image/svg+xml");
    // The stylesheet is a separate request, so its hit count tells whether a reload went to the
    // server or was served from the cache.
    m_pages.add("styled", "<!DOCTYPE html><html><head><title>Styled</title><link rel=stylesheet href=styled.css>"
                          "</head><body>styled</body></html>");
    m_pages.add("styled.css", "body { color: rgb(1, 2, 3); }", "text/css");
    // The 900px margin puts "here" well below the 200-point screen, so the page has to scroll to
    // reach it by fragment.
    QVERIFY(writeFile(site("query.html"), "<!DOCTYPE html><html><head><title>Query</title></head><body>"
                                          "<p id=here style='margin-top:900px'>here</p></body></html>"));
}

// Waiting for the first page to be shown keeps its load apart from those the test itself starts.
void TestDeveloper::init()
{
    m_program = Program::withEngine(m_pages.url("plain"));
    QVERIFY(Program::pageShown(QStringLiteral("Plain")));
}

// Runs after a failed test too. Without the reset, the assignment in init() would build the new
// program while the old one still existed.
void TestDeveloper::cleanup()
{
    m_program.reset();
}

void TestDeveloper::inspectOpensTheToolsOfOurPage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("F12") << "F12";
    QTest::newRow("Ctrl+Shift+I") << "Ctrl+Shift+I";
    QTest::newRow("Inspect in the page's menu") << "menu";
}

void TestDeveloper::inspectOpensTheToolsOfOurPage()
{
    QFETCH(QString, how);
    // Nothing of the tools until they are asked for.
    QCOMPARE(screen()->devTools(), nullptr);
    QCOMPARE(screen()->page()->devToolsPage(), nullptr);
    // Taken before any tools exist. The last count may be larger by one, for the tools' window; a
    // second window from the repeated F12, or a menu left alive, would make it larger still.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    Form1->Edit2->setFocus();
    if (how == QLatin1String("F12")) {
        QTest::keyClick(Form1->Edit2, Qt::Key_F12);
    } else if (how == QLatin1String("Ctrl+Shift+I")) {
        QTest::keyClick(Form1->Edit2, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        QMenu *menu = Program::openPageMenu(screen()->view(), QPoint(20, 20));
        QVERIFY(menu);
        QAction *inspect = nullptr;
        // Found by the text of the engine's own Inspect action, so the test does not depend on its
        // wording or language.
        for (QAction *a : menu->actions())
            if (a->text() == screen()->page()->action(QWebEnginePage::InspectElement)->text())
                inspect = a;
        QVERIFY2(inspect, "the page's menu offers Inspect");
        // trigger() runs the action without a click on the menu, so the menu stays open and has to
        // be closed by hand.
        inspect->trigger();
        menu->close();
    }
    DevTools *tools = screen()->devTools();
    QVERIFY(tools);
    QWebEngineView *window = tools->window();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 10000);
    QVERIFY(window->isWindow());
    // The inspector of our page, on the same off-the-record profile.
    QCOMPARE(screen()->page()->devToolsPage(), window->page());
    QCOMPARE(window->page()->inspectedPage(), screen()->page());
    QCOMPARE(window->page()->profile(), screen()->page()->profile());
    QVERIFY(window->page()->profile()->isOffTheRecord());
    // The address turns to the devtools scheme only as the engine loads the tools into the window,
    // some time after the window exists, so it is polled.
    QTRY_COMPARE_WITH_TIMEOUT(window->page()->url().scheme(), QStringLiteral("devtools"), 20000);
    // Beside the handset, not over it.
    QVERIFY(!window->frameGeometry().intersects(Form1->frameGeometry()));
    // Asked again, the same window.
    QTest::keyClick(Form1->Edit2, Qt::Key_F12);
    // Same pointer as before: the second F12 reuses the window held by DevTools.
    QCOMPARE(screen()->devTools()->window(), window);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore.size() + 1);
    QVERIFY(m_program->errors.isEmpty());
}

void TestDeveloper::toolsStayInTheirWindow()
{
    QTest::keyClick(Form1->Edit2, Qt::Key_F12);
    QWebEnginePage *tools = screen()->devTools()->window()->page();
    QTRY_COMPARE_WITH_TIMEOUT(tools->url().scheme(), QStringLiteral("devtools"), 20000);
    // Kept both to see that the refused load leaves it unchanged and as the address the screen is
    // then asked to open.
    const QUrl toolsUrl = tools->url();
    // The tools' page loads nothing but the tools...
    QSignalSpy refused(tools, &QWebEnginePage::loadFinished);
    // The spy is connected before this call so that the end of the refused load cannot be missed.
    tools->load(QUrl(m_pages.url("coloured")));
    QVERIFY(refused.wait(20000));
    QCOMPARE(tools->url(), toolsUrl);
    // Zero holds only while no earlier test fetches "coloured", since m_pages is shared; a test
    // that does so belongs after this one.
    QCOMPARE(m_pages.hits(QStringLiteral("coloured")), 0);
    // ...and the screen never loads them, typed or by a page.
    Program::type(toolsUrl.toString());
    QVERIFY(Program::pageShown(QStringLiteral("Address refused")));
    QVERIFY(screen()->page()->url().scheme() != QLatin1String("devtools"));
    // Back to a page of m_pages, because "/coloured" below is resolved against the address of the
    // page that runs the script.
    Program::type(m_pages.url("plain"));
    QVERIFY(Program::pageShown(QStringLiteral("Plain")));
    // A page heading for them, then elsewhere: only elsewhere is in its history.
    value(QStringLiteral("location.href = '%1'").arg(toolsUrl.toString()));
    value(QStringLiteral("location.href = '/coloured'"));
    QVERIFY(Program::pageShown(QStringLiteral("Coloured page")));
    // Goes through the whole history, not just the current item, since a refused address could
    // also remain as an entry one step back.
    for (const QWebEngineHistoryItem &item : screen()->page()->history()->items())
        QVERIFY2(item.url().scheme() != QLatin1String("devtools"), qPrintable(item.url().toString()));
}

void TestDeveloper::reloadKeepsThePlace_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("bypass");
    // Held as int because the column is int: a row's values must match the column types exactly,
    // and ctrl | shift on two ints stays an int.
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("F5 on the key catcher") << "catcher" << int(Qt::Key_F5) << 0 << false;
    QTest::newRow("Ctrl+R in the address bar") << "bar" << int(Qt::Key_R) << ctrl << false;
    QTest::newRow("F5 in the page") << "page" << int(Qt::Key_F5) << 0 << false;
    QTest::newRow("Shift+F5 in the page") << "page" << int(Qt::Key_F5) << shift << true;
    QTest::newRow("Ctrl+Shift+R on the key catcher") << "catcher" << int(Qt::Key_R) << (ctrl | shift) << true;
}

void TestDeveloper::reloadKeepsThePlace()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, bypass);
    Program::type(m_pages.url("sections"));
    QVERIFY(Program::pageShown(QStringLiteral("Sections")));
    value(QStringLiteral("document.getElementById('section-20').scrollIntoView(); window.marker = 1"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);
    // Leaving and coming back makes section 20 a place restored from history, which the reload
    // must then keep as well.
    Program::type(m_pages.url("styled"));
    QVERIFY(Program::pageShown(QStringLiteral("Styled")));
    const int stylesheets = m_pages.hits(QStringLiteral("styled.css"));
    QVERIFY(stylesheets >= 1);
    Form1->Image5->Click(); // back to the sections, at section 20
    QVERIFY(Program::pageShown(QStringLiteral("Sections")));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);

    // Keys for the page go to the view's focus proxy, the widget that takes the engine's input. It
    // can be null, hence the check before it is used.
    QWidget *target = focus == QLatin1String("bar")       ? static_cast<QWidget *>(Form1->Edit1)
                      : focus == QLatin1String("catcher") ? static_cast<QWidget *>(Form1->Edit2)
                                                          : screen()->view()->focusProxy();
    QVERIFY(target);
    target->setFocus();
    // Set again, as going back may have built a new document without it. It lives on the window
    // object, so a reload that really makes a new document loses it.
    value(QStringLiteral("window.marker = 1"));
    // Created after the way back has finished, so the one load it counts is the one started by the
    // key.
    QSignalSpy loads(screen()->page(), &QWebEnginePage::loadFinished);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, 20000);
    // The signal's one argument says whether the load succeeded.
    QVERIFY(loads.first().first().toBool());
    QVERIFY2(!value(QStringLiteral("!!window.marker")).toBool(), "a new document");
    QCOMPARE(screen()->page()->url(), QUrl(m_pages.url("sections")));
    // Polled because the scroll position may be restored a little after the load is reported
    // finished.
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);

    // Bypassing the cache, a stylesheet that could come from memory comes anew.
    if (bypass) {
        Program::type(m_pages.url("styled"));
        QVERIFY(Program::pageShown(QStringLiteral("Styled")));
        // Read once the page is shown, so a rise can come only from the reload below. Typing the
        // address may itself have used the cache, which is why a rise is looked for and not a
        // fixed count.
        const int before = m_pages.hits(QStringLiteral("styled.css"));
        Form1->Edit2->setFocus();
        QTest::keyClick(Form1->Edit2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY_WITH_TIMEOUT(m_pages.hits(QStringLiteral("styled.css")) > before, 20000);
    }
    QVERIFY(m_program->errors.isEmpty());
}

void TestDeveloper::captureSavesTheScreen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("Ctrl+Shift+S, a file chosen") << "key" << true;
    QTest::newRow("Ctrl+Shift+S, cancelled") << "key" << false;
    QTest::newRow("the page's menu, a file chosen") << "menu" << true;
}

void TestDeveloper::captureSavesTheScreen()
{
    QFETCH(QString, how);
    QFETCH(bool, chosen);
    Program::type(m_pages.url("coloured"));
    QVERIFY(Program::pageShown(QStringLiteral("Coloured page")));
    // Drawn: the middle of the screen shows the page's colour.
    QTRY_VERIFY_WITH_TIMEOUT(near(screen()->view()->grab().toImage().pixel(300, 150), PageColour), 20000);
    // A new, empty folder for each row, so that cancelling can be proved by the folder still being
    // empty.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.png"));
    FileAnswer answer(chosen ? path : QString());
    if (how == QLatin1String("key")) {
        QTest::keyClick(Form1->Edit2, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        QMenu *menu = Program::openPageMenu(screen()->view());
        QVERIFY(menu);
        QAction *capture = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("Capture the screen"))
                capture = a;
        QVERIFY(capture);
        // Closed before the action runs, so no popup is open while the file dialog is up.
        menu->close();
        capture->trigger();
    }
    QTRY_COMPARE_WITH_TIMEOUT(answer.asked, 1, 20000);
    // The suggested name is the page's title with ".png" added.
    QCOMPARE(answer.suggested, QStringLiteral("Coloured page.png"));
    if (!chosen) {
        QVERIFY(QDir(folder.path()).isEmpty());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    // Exactly the screen, at the display's density.
    const qreal ratio = Form1->devicePixelRatioF();
    // Without QT_SCALE_FACTOR the display must have a density of 1, or the sizes below would be
    // judged by the wrong scale. With a factor of 1.5 the 484 by 200 screen gives a picture of 726
    // by 300 pixels.
    QCOMPARE(ratio, qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0);
    QCOMPARE(image.size(), (QSizeF(484, 200) * ratio).toSize());
    // Three corners and the middle of the bottom edge: a picture shifted, or padded at the right
    // or bottom, shows another colour there.
    for (const QPoint at : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1), QPoint(image.width() - 1, 0),
                            QPoint(image.width() / 2, image.height() - 1)})
        QVERIFY2(near(image.pixel(at), PageColour), qPrintable(QStringLiteral("pixel %1,%2: %3").arg(at.x()).arg(at.y()).arg(image.pixel(at), 0, 16)));
    // The page's word is there too, in another colour than the page.
    int other = 0;
    // Looks only at the top left, where the word stands: at density 1, the first 121 columns of
    // the first 66 rows. One differing pixel is enough to tell a drawn page from a plain fill of
    // its colour.
    for (int y = 0; y < image.height() / 3; ++y)
        for (int x = 0; x < image.width() / 4; ++x)
            other += !near(image.pixel(x, y), PageColour);
    QVERIFY(other > 0);
    QVERIFY(m_program->errors.isEmpty());
}

void TestDeveloper::captureOfTheHandsetKeepsItsShape()
{
    Program::type(m_pages.url("coloured"));
    QVERIFY(Program::pageShown(QStringLiteral("Coloured page")));
    QTRY_VERIFY_WITH_TIMEOUT(near(screen()->view()->grab().toImage().pixel(300, 150), PageColour), 20000);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("handset.png"));
    FileAnswer answer(path);
    // Does not return until the dialog has been answered, so the count and the saved file can be
    // read straight after it without polling.
    screen()->CaptureHandset();
    QCOMPARE(answer.asked, 1);
    const QImage image(path);
    const qreal ratio = Form1->devicePixelRatioF();
    QCOMPARE(image.size(), (QSizeF(770, 386) * ratio).toSize());
    QVERIFY(image.hasAlphaChannel());
    // Takes points of the handset and scales them to pixels: at a density of 1.5, (732, 200) reads
    // pixel (1098, 300). Alpha is kept, which the cut-out checks need.
    const auto at = [&](int x, int y) { return image.pixel(QPointF(QPointF(x, y) * ratio).toPoint()); };
    // Cut out round the handset and between it and the zoom buttons...
    QCOMPARE(qAlpha(at(0, 0)), 0);
    QCOMPARE(qAlpha(at(732, 200)), 0);
    // ...the screen, the skin and the zoom buttons whole.
    QVERIFY(near(at(130 + 242, 112 + 150), PageColour));
    // A point inside the screen: (130, 112) is its top left corner in the handset, 242 is half its
    // width of 484, and 150 lies within its height of 200, below the word.
    QCOMPARE(qAlpha(at(130 + 242, 112 + 150)), 255);
    QCOMPARE(qAlpha(at(661, 192)), 255); // the home button
    QCOMPARE(qAlpha(at(753, 53)), 255);  // zoom out
}

void TestDeveloper::menuKeyOverThePageOpensItsMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << 0;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestDeveloper::menuKeyOverThePageOpensItsMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Program::type(m_pages.url("coloured"));
    QVERIFY(Program::pageShown(QStringLiteral("Coloured page")));
    QWidget *input = screen()->view()->focusProxy();
    // The click gives the page the focus; the keys below are sent to the same widget.
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(300, 150)); // into the page
    QTRY_VERIFY_WITH_TIMEOUT(input->hasFocus(), 10000);
    // A key before the engine takes the page's input is lost, as a click
    // is: pressed until the menu opens.
    QMenu *menu = nullptr;
    // Presses the key, waits up to a second for a popup, then presses again, for thirty seconds at
    // most. The inner wait stores the menu it found, so menu is not null once this check has
    // passed.
    QVERIFY(QTest::qWaitFor([&] {
        QTest::keyClick(input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        return QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 1000);
    }, 30000));
    // The page's menu, not the handset's, over the screen.
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    QVERIFY2(items.contains(QStringLiteral("Capture the screen")), qPrintable(items.join(',')));
    QVERIFY(!items.contains(QStringLiteral("About")));
    // In global coordinates, because a popup's position is global as well.
    const QRect screenArea(Form1->WebBrowser1->mapToGlobal(QPoint()), Form1->WebBrowser1->size());
    QVERIFY2(screenArea.contains(menu->pos()), qPrintable(QStringLiteral("menu at %1,%2").arg(menu->x()).arg(menu->y())));
    // The arrows go through its items.
    QTest::keyClick(menu, Qt::Key_Down);
    QVERIFY(menu->activeAction());
    // Remembered to show that a second Down moves on instead of staying on the same item.
    QAction *first = menu->activeAction();
    QTest::keyClick(menu, Qt::Key_Down);
    QVERIFY(menu->activeAction() && menu->activeAction() != first);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 10000);
    // Over the key catcher, the handset's own menu, as before.
    Form1->Edit2->setFocus();
    QTest::keyClick(Form1->Edit2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())), 10000);
    QCOMPARE(menu->actions().value(0)->text(), QStringLiteral("About"));
    menu->close();
}

// Sixty sections below a picture, a text in the page's own font, and the
// section now at the top.
QByteArray editedPage(const QByteArray &title)
{
    // Eight wide letters and four narrow ones: their total width differs between a proportional
    // font and a monospaced one, so offsetWidth reveals which font is in use. The picture has no
    // size set, so the sections below it move when it loads.
    const QByteArray body = "<img id=picture src=picture.png><span id=word style='font:40px own'>mmmmmmmmiiii</span>"
                            + PageServer::sixtySections();
    // The font and the picture are named relative to the page, so they are read from the folder
    // the page is saved in.
    return "<!DOCTYPE html><html><head><title>" + title + "</title><style>@font-face{font-family:own;src:url(own.ttf)}"
           "</style></head><body style='margin:0'>" + body + PageServer::topSectionScript() + "</body></html>";
}

void TestDeveloper::editsAreFollowed_data()
{
    QTest::addColumn<QString>("edit");
    // BEFORE stands for the word's width, which is known only at run time; editsAreFollowed() puts
    // the number in.
    QTest::addColumn<QString>("check"); // true once the page shows the edit
    QTest::addColumn<bool>("swaps");    // into the page shown, else the page reloads
    QTest::newRow("a font saved anew") << "font" << "document.getElementById('word').offsetWidth != BEFORE" << false;
    // 53 is the width of the picture this edit writes, so the check fails as long as the picture
    // is missing.
    QTest::newRow("a picture created that was missing") << "picture" << "document.getElementById('picture').naturalWidth == 53" << true;
    QTest::newRow("the page deleted, then back") << "page" << "document.title == 'Back'" << false;
}

void TestDeveloper::editsAreFollowed()
{
    QFETCH(QString, edit);
    QFETCH(QString, check);
    QFETCH(bool, swaps);
    const QString fonts = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    QTemporaryDir folder;
    const auto at = [&](const char *name) { return folder.filePath(QString::fromLatin1(name)); };
    QVERIFY(QFile::copy(fonts + "DejaVuSans.ttf", at("own.ttf")));
    QVERIFY(writeFile(at("page.html"), editedPage("Edited")));
    // Left out for the picture row, whose edit is to create the file.
    if (edit != QLatin1String("picture"))
        QVERIFY(writeFile(at("picture.png"), PageServer::png(11, 5)));
    Program::type(QUrl::fromLocalFile(at("page.html")).toString() + "#section-20");
    QVERIFY(Program::pageShown(QStringLiteral("Edited")));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);
    // Until the font has loaded, the word may be laid out in a fallback font, and its width would
    // be no measure of own.ttf.
    const QString fontLoaded = QStringLiteral("Array.from(document.fonts).some(function(f){return f.family=='own'&&f.status=='loaded'})");
    QTRY_VERIFY_WITH_TIMEOUT(value(fontLoaded).toBool(), 10000);
    const QString before = value(QStringLiteral("document.getElementById('word').offsetWidth")).toString();
    // With a measured width of 350, the font row's check ends in "offsetWidth != 350".
    check.replace(QLatin1String("BEFORE"), before);
    LocalWatch *watch = screen()->localWatch();
    // An edit made before the watch knows the file could go unnoticed, so the test waits for the
    // last of the page's files to be listed.
    QTRY_VERIFY_WITH_TIMEOUT(watch->files().contains(at("own.ttf")), 10000);

    // Watches the one signal this row expects; swapping and reloading have the same type, so
    // either can be chosen here.
    QSignalSpy reloads(watch, swaps ? &LocalWatch::swapping : &LocalWatch::reloading);
    QSignalSpy loads(screen()->page(), &QWebEnginePage::loadFinished);
    if (edit == QLatin1String("font")) {
        QFile mono(fonts + "DejaVuSansMono.ttf");
        QVERIFY(mono.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(at("own.ttf"), mono.readAll())); // in place
    } else if (edit == QLatin1String("picture")) {
        QVERIFY(writeFile(at("picture.png"), PageServer::png(53, 5)));
    } else {
        // Gone for a while, then back with new content.
        QVERIFY(QFile::remove(at("page.html")));
        // The file leaves the list once the watch has noticed the deletion. Written back sooner,
        // the two changes could pass for a single edit.
        QTRY_VERIFY_WITH_TIMEOUT(!watch->files().contains(at("page.html")), 10000);
        // Whatever the watch makes of the deletion is over before the page comes back.
        QTRY_VERIFY_WITH_TIMEOUT(!watch->settling() && !screen()->page()->isLoading(), 10000);
        QVERIFY(writeFile(at("page.html"), editedPage("Back")));
    }
    // A swap loads no document, so its own signal is awaited; for a reload the end of the page's
    // load is.
    QTRY_COMPARE_WITH_TIMEOUT(swaps ? reloads.size() : loads.size(), 1, 20000);
    // A swap must leave the document alone, while a reload must have succeeded.
    QVERIFY(swaps ? loads.isEmpty() : loads.first().first().toBool());
    // Otherwise the width check could pass on a fallback font's width, which also differs from the
    // old one.
    if (edit == QLatin1String("font"))
        QTRY_VERIFY_WITH_TIMEOUT(value(fontLoaded).toBool(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("!!(%1)").arg(check)).toBool(), 20000);
    QCOMPARE(screen()->page()->url().fragment(), QStringLiteral("section-20"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);
    // Checked last, after all the waiting, so that a second reaction to the same edit has had time
    // to show up.
    QCOMPARE(reloads.size(), 1);
    QVERIFY(m_program->errors.isEmpty());
}

void TestDeveloper::identicalSavesKeepTheTop()
{
    QTemporaryDir folder;
    const auto at = [&](const char *name) { return folder.filePath(QString::fromLatin1(name)); };
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), at("own.ttf")));
    // At 117 pixels high and with no size given in the page, it shifts everything below it by its
    // height whenever it loads anew.
    QVERIFY(writeFile(at("picture.png"), PageServer::png(300, 117)));
    QByteArray page = editedPage("Saved");
    // The same picture also goes inside section 20, so the section at the top changes height while
    // the page loads, not just what is above it.
    page.replace("Section 20", "<img id=middle src=picture.png>Section 20");
    QVERIFY(writeFile(at("page.html"), page));
    Program::type(QUrl::fromLocalFile(at("page.html")).toString());
    QVERIFY(Program::pageShown(QStringLiteral("Saved")));
    // Scrolls 40 pixels into the picture, so the top edge lies within an element and not at the
    // start of one. Restoring just the section would miss the position.
    value(QStringLiteral("document.getElementById('middle').scrollIntoView(); scrollBy(0, 40)"));
    QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("topSection()")).toString(), QStringLiteral("section-20"), 10000);
    const double top = value(QStringLiteral("scrollY")).toDouble();
    LocalWatch *watch = screen()->localWatch();
    // Lives through the whole loop, so the count after each save equals the number of saves so
    // far.
    QSignalSpy loads(screen()->page(), &QWebEnginePage::loadFinished);
    // Saved again and again as it is, a picture loading anew at the top: the
    // top stays where it was, to the pixel.
    for (int save = 1; save <= 3; ++save) {
        // The bytes are the same, yet each save is expected to bring exactly one more load.
        QVERIFY(writeFile(at("page.html"), page));
        QTRY_COMPARE_WITH_TIMEOUT(loads.size(), save, 20000);
        // The position counts only once the watch has settled and both pictures are in; before
        // that the layout can still move.
        QTRY_VERIFY_WITH_TIMEOUT(!watch->settling() && value(QStringLiteral("document.getElementById('picture').complete")).toBool(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("document.getElementById('middle').complete")).toBool(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(value(QStringLiteral("scrollY")).toDouble(), top, 10000);
    }
}

void TestDeveloper::plainPathWithQueryOrFragment_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("hash");
    QTest::newRow("#fragment") << "#here" << "" << "#here";
    QTest::newRow("?query") << "?q=1&r=two" << "?q=1&r=two" << "";
    QTest::newRow("?query#fragment") << "?q=1#here" << "?q=1" << "#here";
}

void TestDeveloper::plainPathWithQueryOrFragment()
{
    QFETCH(QString, suffix);
    QFETCH(QString, search);
    QFETCH(QString, hash);
    // A bare path and not a file: address, so the program itself has to tell the file's name from
    // the query and the fragment.
    Program::type(site(QStringLiteral("query.html")) + suffix);
    QVERIFY(Program::pageShown(QStringLiteral("Query")));
    // toLocalFile() leaves out query and fragment, so this compares the file alone; the two parts
    // are checked as the page sees them.
    QCOMPARE(LocalFiles::shownAs(screen()->page()->url()).toLocalFile(), site(QStringLiteral("query.html")));
    QCOMPARE(value(QStringLiteral("location.search")).toString(), search);
    QCOMPARE(value(QStringLiteral("location.hash")).toString(), hash);
    // Only a fragment should move the page; the row with just a query has no place to scroll to.
    if (!hash.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(value(QStringLiteral("scrollY")).toDouble() > 0, 10000);
}

CORVANE_TEST_MAIN(TestDeveloper)
#include "tst_developer.moc"
