// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The device window as real widgets, with a recording screen behind it.
#include "Program.h"
#include "TestMain.h"
#include "forms/Palette.h"
#include "platform/Picture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

// Builds a fresh program for each test, sends mouse, key and wheel events to its main window, and
// checks what comes of them. The evidence is of three kinds: the calls recorded by the program's
// browser object, the state of the window's controls, and the pixels and shape of its surface.
// Browser events are raised by hand through the emit functions, and failures are provoked by
// naming a call in failOn. The forms and PageZoom are reached as globals, so a test may touch them
// just between init and cleanup.
class TestDevice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these two around each test function, and around each row of a function that has
    // a _data partner.
    void init();
    void cleanup();

    void rightClickMenu_data();
    void rightClickMenu();
    void menuItems();
    void rotateIconDoesNothing();
    void skinPressShowsNoDropCursor();
    void hints_data();
    void hints();
    void urlBarHint();
    void keyCatcherHasFocusFirst();
    void shapeCutsKeyAndSurround();
    void inputsUnderTheScreen();
    void clock();

    void enterNavigates_data();
    void enterNavigates();
    void goButtonNavigates();
    void backForwardFollowCommandStates();
    void navigateCompleteSetsUrlThenTitle();
    void failingTitleStopsAfterUrl();
    void documentCompleteSequence();
    void failingStepSkipsTheRest();
    void zoomButtons();
    void zoomDoubleClickIsOneStep();
    void failingZoomWriteKeepsZoom();
    void arrowKeysScroll_data();
    void arrowKeysScroll();
    void wheel_data();
    void wheel();

    void progressLineFollowsTheLoad();
    void progressLineTakesNoInput();
    void longAddressShowsItsStart();
    void picturesFollowThePixelRatio();

private:
    // The point is in Form1's own coordinates, the same ones that the surface and shape checks
    // use.
    void clickAt(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Form1, button, {}, p);
    }
    // As the window system reports one: click, then press, double click, release.
    void doubleClickAt(QPoint p)
    {
        QTest::mouseClick(Form1, Qt::LeftButton, {}, p);
        QTest::mouseDClick(Form1, Qt::LeftButton, {}, p);
    }
    // Drops the first recorded call, which must therefore be the one made at startup, so that a
    // test sees just what its own input caused. With one call or none the list is empty.
    QStringList callsAfterStart() const { return m_program->browser->calls.mid(1); }
    std::unique_ptr<Program> m_program;
};

void TestDevice::init()
{
    m_program = std::make_unique<Program>();
    // Running the tick by hand moves past the splash without waiting for real time.
    Form1->Timer1->Tick(); // the splash period is over
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestDevice::cleanup()
{
    // Ends the program here rather than in the next init, so no window of one test is still there
    // when another starts.
    m_program.reset();
    // A test that fails between press and release would leave the drag cursor set for the whole
    // application. With no override cursor in place this call does nothing.
    QApplication::restoreOverrideCursor();
}

// The menu belongs to the bare skin. A control that takes the mouse keeps the right click from it,
// while a disabled button lets the click through to the skin, as the back and forward rows show.
void TestDevice::rightClickMenu_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("menu");
    QTest::newRow("bare skin") << QPoint(60, 300) << true;
    QTest::newRow("disabled back button") << QPoint(165, 333) << true;
    QTest::newRow("disabled forward button") << QPoint(307, 333) << true;
    QTest::newRow("title line") << QPoint(300, 60) << false;
    QTest::newRow("status-bar overlay") << QPoint(200, 42) << false;
    QTest::newRow("rotate icon") << QPoint(578, 332) << false;
    QTest::newRow("home button") << QPoint(661, 192) << false;
    QTest::newRow("go button") << QPoint(594, 88) << false;
    QTest::newRow("zoom in") << QPoint(753, 100) << false;
}

void TestDevice::rightClickMenu()
{
    QFETCH(QPoint, point);
    QFETCH(bool, menu);
    clickAt(point, Qt::RightButton);
    QMenu *popup = Form1->PopupMenu1->menu();
    QCOMPARE(popup->isVisible(), menu);
    // An open popup takes the mouse input, so it is closed before the row ends.
    popup->hide();
}

void TestDevice::menuItems()
{
    QMenu *popup = Form1->PopupMenu1->menu();
    QStringList captions;
    for (QAction *a : popup->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"About", "Exit"}));
    // Triggering an item runs its handler without the menu being open. Exit is last because it
    // marks the application as terminated.
    Form1->PopupMenu1->item("About1")->trigger();
    QVERIFY(Form4->isVisible());
    Form1->PopupMenu1->item("Exit1")->trigger();
    QVERIFY(m_program->app->Terminated());
}

void TestDevice::rotateIconDoesNothing()
{
    // Single clicks and a double click are all sent, so a handler for either would show up in the
    // recorded calls or the visible windows.
    doubleClickAt(QPoint(578, 332));
    QVERIFY(callsAfterStart().isEmpty());
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());
}

void TestDevice::skinPressShowsNoDropCursor()
{
    // A press on the skin starts a drag at once, before any movement, and the forbidden cursor is
    // set as an application-wide override.
    QTest::mousePress(Form1, Qt::LeftButton, {}, QPoint(60, 300));
    // The pointer is null when no override is set, so this check has to come before shape() is
    // read.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    // The release is 20 pixels right and 10 down from the press: moving during the drag must
    // neither drop anything nor leave the cursor behind.
    QTest::mouseRelease(Form1, Qt::LeftButton, {}, QPoint(80, 310));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(callsAfterStart().isEmpty());
}

void TestDevice::hints_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("hint");
    QTest::newRow("home button") << QPoint(661, 192) << "Desktop";
    QTest::newRow("zoom out") << QPoint(753, 50) << "Zoom out";
    QTest::newRow("zoom in") << QPoint(753, 100) << "Zoom in";
    QTest::newRow("rotate") << QPoint(578, 332) << "Rotate Corvane";
}

void TestDevice::hints()
{
    QFETCH(QPoint, point);
    QFETCH(QString, hint);
    // Starting on a spot without a hint makes the later move a real entry into the control under
    // test.
    QTest::mouseMove(Form1, QPoint(60, 300)); // the skin has none
    // The pause passes at once: a hint on its way would show now.
    auto *pause = Form1->findChild<QTimer *>(QStringLiteral("hintPause"));
    QVERIFY(pause);
    // start(0) below overwrites the timer's interval, so the real one is kept here and put back
    // before the hover that is being tested.
    const int interval = pause->interval();
    // The spy is attached before the timer starts, so the timeout cannot slip by unseen.
    QSignalSpy passed(pause, &QTimer::timeout);
    pause->start(0);
    QVERIFY(passed.wait(5000));
    pause->setInterval(interval);
    QVERIFY(!QToolTip::isVisible());
    QTest::mouseMove(Form1, point);
    // The hint appears only after the pause has run, so the check polls for up to five seconds
    // instead of looking once.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    QCOMPARE(QToolTip::text(), hint);
    // The tooltip belongs to the application, not to the form, and the next row begins by
    // requiring that none is visible.
    QToolTip::hideText();
}

void TestDevice::urlBarHint()
{
    // The URL bar is a widget of its own, so the move goes to it directly and the point is in its
    // coordinates.
    QTest::mouseMove(Form1->Edit1, QPoint(50, 10));
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QStringLiteral("Enter Url"), 5000);
}

void TestDevice::keyCatcherHasFocusFirst()
{
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Focus can arrive some time after the window becomes active, hence the retrying compare.
    QTRY_COMPARE(Form1->focusWidget(), static_cast<QWidget *>(Form1->Edit2));
    // The unseen key catcher's caret does not blink: an idle window repaints nothing.
    const int flash = QApplication::cursorFlashTime();
    QCOMPARE(flash, 0);
    // Tab never brings the focus into the URL bar; a click does.
    for (int i = 0; i < 3; ++i) {
        // Each Tab goes to whichever widget has the focus by then, so the loop follows the tab
        // order for three steps instead of pressing the same widget three times.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != Form1->Edit1);
    }
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->Edit1));
    QVERIFY(QApplication::cursorFlashTime() > 0); // the URL bar's caret blinks
    // Focus never selects the whole text, and a selection outlives the focus.
    Form1->Edit1->setText(QStringLiteral("http://127.0.0.1:9/page"));
    Form1->Edit1->setSelection(7, 9);
    Form1->Edit2->setFocus(Qt::MouseFocusReason);
    QCOMPARE(Form1->Edit1->selectedText(), QStringLiteral("127.0.0.1"));
    Form1->Edit1->deselect();
    // QLineEdit normally selects everything when it gains focus by Tab, so this is the reason that
    // would reveal it.
    Form1->Edit1->setFocus(Qt::TabFocusReason);
    QVERIFY(!Form1->Edit1->hasSelectedText());
}

void TestDevice::shapeCutsKeyAndSurround()
{
    const QRegion shape = Form1->shape();
    QVERIFY(shape.contains(QPoint(60, 193)));    // body
    QVERIFY(shape.contains(QPoint(753, 50)));    // zoom-out glass
    QVERIFY(!shape.contains(QPoint(2, 2)));      // skin surround
    QVERIFY(!shape.contains(QPoint(766, 140)));  // background below the zoom buttons
    // The zoom buttons float: nothing joins them to the handset.
    QVERIFY(shape.intersected(QRect(729, 0, 7, 386)).isEmpty());
    // The page is never cut, whatever colours it paints.
    const QRect screen(130, 112, 484, 200);
    // Equality with the full rectangle is stricter than sampling points: a single missing pixel
    // inside the page area fails it.
    QCOMPARE(shape.intersected(screen), QRegion(screen));
    QCOMPARE(Form1->WebBrowser1->geometry(), screen);
}

// The windowed controls bottom to top: the key catcher, the URL bar, the
// screen, which hides the key catcher lying under it.
void TestDevice::inputsUnderTheScreen()
{
    // Qt keeps a widget's children in stacking order, lowest first, so the list built here shows
    // which control covers which. Children that are windows themselves, such as popups, are left
    // out.
    QWidgetList windowed;
    for (QObject *child : Form1->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            windowed << w;
    QCOMPARE(windowed, (QWidgetList{Form1->Edit2, Form1->Edit1, Form1->WebBrowser1}));
    // childAt returns the topmost visible child, so asking at the key catcher's centre and getting
    // the browser proves that it is covered.
    QCOMPARE(Form1->childAt(Form1->Edit2->geometry().center()), static_cast<QWidget *>(Form1->WebBrowser1));
    QCOMPARE(Form1->childAt(Form1->Edit1->geometry().center()), static_cast<QWidget *>(Form1->Edit1));
}

void TestDevice::clock()
{
    // The label stays empty until the timer's first tick.
    QCOMPARE(Form1->Label6->Caption(), QString());
    Form1->Timer3->Tick();
    // The text begins with a space, then has two digits, one separator that is not a letter or
    // digit, two digits and the half of the day, as in " 09:41 AM".
    QVERIFY2(QRegularExpression(QStringLiteral("^ \\d\\d\\W\\d\\d (AM|PM)$")).match(Form1->Label6->Caption()).hasMatch(),
             qPrintable(Form1->Label6->Caption()));
    const QRect r = Form1->Label6->BoundsRect();
    // The left edge stays at 340 while the width follows the text.
    QCOMPARE(r.left(), 340);
    QVERIFY(r.width() > 30);
}

void TestDevice::enterNavigates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    // The surrounding and inner spaces must reach Navigate untouched: nothing trims or encodes
    // what was typed.
    QTest::newRow("as typed") << "  example.org/a b " << int(Qt::NoModifier);
    QTest::newRow("shift") << "example.org" << int(Qt::ShiftModifier);
    QTest::newRow("ctrl") << "example.org" << int(Qt::ControlModifier);
    QTest::newRow("empty") << "" << int(Qt::NoModifier);
}

void TestDevice::enterNavigates()
{
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    Form1->Edit1->setText(text);
    Form1->Edit1->end(false); // the caret where typing leaves it
    QTest::keyClick(Form1->Edit1, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    // Comparing the whole list also proves that one key press makes one call. For the empty row
    // the expected entry is "Navigate " with nothing after the space.
    QCOMPARE(callsAfterStart(), QStringList{"Navigate " + text});
    // Key_Enter is the one on the keypad, a different key code from Key_Return, and it must
    // navigate too.
    QTest::keyClick(Form1->Edit1, Qt::Key_Enter);
    QCOMPARE(callsAfterStart().size(), 2);
    QTest::keyClick(Form1->Edit1, Qt::Key_X);
    QCOMPARE(callsAfterStart().size(), 2);
    QCOMPARE(Form1->Edit1->text(), text + "x"); // the keys still reach the input
}

void TestDevice::goButtonNavigates()
{
    // The first click comes while the URL bar is still empty and navigates all the same, which
    // gives the bare "Navigate " entry.
    clickAt(QPoint(594, 88));
    Form1->Edit1->setText(QStringLiteral("http://127.0.0.1:9/x"));
    clickAt(QPoint(594, 88));
    QCOMPARE(callsAfterStart(), (QStringList{"Navigate ", "Navigate http://127.0.0.1:9/x"}));
}

void TestDevice::backForwardFollowCommandStates()
{
    const QPoint back(165, 333), forward(307, 333);
    clickAt(back);
    clickAt(forward);
    QVERIFY(callsAfterStart().isEmpty()); // inert at start
    // Each button follows its own command: enabling back leaves forward inert, so the two clicks
    // that follow add just GoBack.
    m_program->browser->emitCommandState(TWebBrowser::NavigateBack, true);
    clickAt(back);
    clickAt(forward);
    QCOMPARE(callsAfterStart(), QStringList{"GoBack"});
    m_program->browser->emitCommandState(TWebBrowser::NavigateForward, true);
    m_program->browser->emitCommandState(TWebBrowser::NavigateBack, false);
    m_program->browser->emitCommandState(3, false); // other commands change nothing
    clickAt(back);
    clickAt(forward);
    QCOMPARE(callsAfterStart(), (QStringList{"GoBack", "GoForward"}));
    // Disabled buttons look like enabled ones.
    QVERIFY(Form1->Image5->Enabled() == false);
    // The picture's top left corner is at 154,321, so window pixel 165,333 is picture pixel 11,12.
    // Back was disabled again above, and its pixel still equals the plain picture's.
    QCOMPARE(Form1->surface().pixel(165, 333), Form1->Image5->Picture().pixel(11, 12));
}

void TestDevice::navigateCompleteSetsUrlThenTitle()
{
    Form1->Edit1->setText(QStringLiteral("typed"));
    m_program->browser->location = QStringLiteral("http://127.0.0.1:9/b");
    // The title holds markup characters on purpose: the caption must carry them as they are.
    m_program->browser->title = QStringLiteral("<b>B</b> & more");
    m_program->browser->emitNavigateComplete();
    QCOMPARE(Form1->Edit1->text(), m_program->browser->location);
    QCOMPARE(Form1->Label1->Caption(), m_program->browser->title);
}

void TestDevice::failingTitleStopsAfterUrl()
{
    Form1->Label1->setCaption(QStringLiteral("old"));
    m_program->browser->location = QStringLiteral("http://127.0.0.1:9/c");
    // Reading the title now fails. Since the address is written first, it is updated while the
    // caption keeps "old".
    m_program->browser->failOn = QStringLiteral("title");
    m_program->browser->emitNavigateComplete();
    QCOMPARE(Form1->Edit1->text(), m_program->browser->location);
    QCOMPARE(Form1->Label1->Caption(), QStringLiteral("old"));
    QCOMPARE(m_program->errors.size(), 1);
}

void TestDevice::documentCompleteSequence()
{
    m_program->browser->title = QStringLiteral("Now titled");
    m_program->browser->emitDocumentComplete();
    // The order is part of the check: the three style writes come before the title is read.
    QCOMPARE(callsAfterStart(), (QStringList{"style borderStyle=none", "style overflowX=visible",
                                            "style overflowY=visible", "title"}));
    QCOMPARE(Form1->Label1->Caption(), QStringLiteral("Now titled"));
}

void TestDevice::failingStepSkipsTheRest()
{
    m_program->browser->title = QStringLiteral("never shown");
    m_program->browser->failOn = QStringLiteral("style overflowX");
    m_program->browser->emitDocumentComplete();
    // The failing call is itself recorded, so overflowX ends the list. The overflowY write and the
    // title read never happen.
    QCOMPARE(callsAfterStart(), (QStringList{"style borderStyle=none", "style overflowX=visible"}));
    QCOMPARE(Form1->Label1->Caption(), QString());
    QCOMPARE(m_program->errors, QStringList{"corvane: Cannot read properties of null (reading 'style')"});
}

void TestDevice::zoomButtons()
{
    const QPoint out(753, 50), in(753, 100);
    for (int i = 0; i < 4; ++i)
        clickAt(in);
    // The zoom starts at 0.62 and a click adds 0.1. Three clicks give 0.72, 0.82 and about 0.92;
    // the fourth would give 1.02 and is held at 1.0.
    QCOMPARE(PageZoom, 1.0);
    QCOMPARE(m_program->browser->earlyZoom, 1.0); // later pages start at it
    clickAt(in); // at the bound the bound is written again
    // These are string compares, so the third value appears with its floating-point rounding,
    // 0.9199999999999999.
    QCOMPARE(callsAfterStart(), (QStringList{"style zoom=0.72", "style zoom=0.82", "style zoom=0.9199999999999999",
                                            "style zoom=1", "style zoom=1"}));
    // Five steps down from 1.0 reach about 0.5, and the sixth is held at that lower bound.
    for (int i = 0; i < 6; ++i)
        clickAt(out);
    QCOMPARE(PageZoom, 0.5);
    QCOMPARE(m_program->browser->earlyZoom, 0.5);
}

void TestDevice::zoomDoubleClickIsOneStep()
{
    doubleClickAt(QPoint(753, 100));
    // Just the first click counts, taking 0.62 to 0.72. The second press of a double click adds no
    // step.
    QCOMPARE(PageZoom, 0.72);
    QCOMPARE(callsAfterStart().size(), 1);
}

void TestDevice::failingZoomWriteKeepsZoom()
{
    m_program->browser->failOn = QStringLiteral("style zoom");
    clickAt(QPoint(753, 50));
    // One step down from 0.62. The new value stays although writing it to the current page failed.
    QCOMPARE(PageZoom, 0.52);
    QCOMPARE(m_program->browser->earlyZoom, 0.52); // later pages still get the new zoom
    QCOMPARE(m_program->errors.size(), 1);
}

// The first number is the horizontal distance and the second the vertical one, 10 per key press.
// Shift and Ctrl change nothing, and keys other than arrows cause no call.
void TestDevice::arrowKeysScroll_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << QStringList{"scrollBy 0,10"};
    QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QStringList{"scrollBy 0,10"};
    QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << QStringList{"scrollBy 0,-10"};
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << QStringList{"scrollBy 10,0"};
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << QStringList{"scrollBy -10,0"};
    QTest::newRow("other key") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << QStringList{};
}

void TestDevice::arrowKeysScroll()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, calls);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->Edit2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(callsAfterStart(), calls);
    // In the URL bar the arrows move the caret instead.
    QTest::mouseClick(Form1->Edit1, Qt::LeftButton);
    QTest::keyClick(Form1->Edit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The same expected list as before: the key sent to the URL bar added no scroll.
    QCOMPARE(callsAfterStart(), calls);
}

// A wheel notch is 120 units. Smaller movements add up, so 60 and 60 make one step. What is left
// over is carried on: -200 makes one step and leaves -80, and -40 more completes the second. A
// delta of -240 makes two separate calls.
void TestDevice::wheel_data()
{
    QTest::addColumn<bool>("overUrlBar");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("notch up") << false << QList<int>{120} << QStringList{"scrollBy 0,-10"};
    QTest::newRow("notch down over the URL bar") << true << QList<int>{-120} << QStringList{"scrollBy 0,10"};
    QTest::newRow("two halves") << false << QList<int>{60, 60} << QStringList{"scrollBy 0,-10"};
    QTest::newRow("-200 then -40") << true << QList<int>{-200, -40} << QStringList{"scrollBy 0,10", "scrollBy 0,10"};
    QTest::newRow("+120 -240") << false << QList<int>{120, -240}
                               << QStringList{"scrollBy 0,-10", "scrollBy 0,10", "scrollBy 0,10"};
}

void TestDevice::wheel()
{
    QFETCH(bool, overUrlBar);
    QFETCH(QList<int>, deltas);
    QFETCH(QStringList, calls);
    QWidget *target = overUrlBar ? static_cast<QWidget *>(Form1->Edit1) : Form1;
    const QPointF at = overUrlBar ? QPointF(20, 10) : QPointF(60, 300);
    for (int delta : deltas) {
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event); // as from the window system: it propagates
        QApplication::sendEvent(target, &event);
    }
    QCOMPARE(callsAfterStart(), calls);
}

void TestDevice::progressLineFollowsTheLoad()
{
    TProgressBar *line = Form1->ProgressBar1;
    const QRgb blue = Palette::Progress.rgb();
    // The colour before loading is kept, to tell later where the line has not reached and that
    // hiding it restores the background.
    const QRgb row = Form1->surface().pixel(400, 110); // the address bar's foot
    QVERIFY(!line->Visible());
    QVERIFY(row != blue);
    m_program->browser->emitProgress(0, 100); // started, no answer yet: a tenth shows at once
    QVERIFY(line->Visible());
    QCOMPARE(Form1->surface().pixel(130, 110), blue);
    QCOMPARE(Form1->surface().pixel(400, 110), row);
    // At 60 of 100 the blue has passed x=400 but not yet reached x=600.
    m_program->browser->emitProgress(60, 100);
    QCOMPARE(Form1->surface().pixel(400, 110), blue);
    QCOMPARE(Form1->surface().pixel(600, 110), row);
    m_program->browser->emitProgress(-1, 100); // loaded or failed
    QVERIFY(!line->Visible());
    QCOMPARE(Form1->surface().pixel(130, 110), row);
    QVERIFY(callsAfterStart().isEmpty());
    // A thin line that covers no control, the page included.
    QCOMPARE(line->BoundsRect().height(), 3);
    // Every other graphic control must stay clear of the line's rectangle. The three input widgets
    // are not graphic controls, so the loop after this one checks them by their geometry.
    for (TGraphicControl *c : Form1->findChildren<TGraphicControl *>())
        if (c != line && c != Form1->Image1 && c != Form1->FocusMark1) // the ring goes round it
            QVERIFY2(!c->BoundsRect().intersects(line->BoundsRect()), qPrintable(c->objectName()));
    for (QWidget *w : {static_cast<QWidget *>(Form1->Edit1), static_cast<QWidget *>(Form1->Edit2),
                       static_cast<QWidget *>(Form1->WebBrowser1)})
        QVERIFY2(!w->geometry().intersects(line->BoundsRect()), qPrintable(w->objectName()));
}

void TestDevice::progressLineTakesNoInput()
{
    m_program->browser->emitProgress(50, 100);
    const QPoint onLine(300, 110);
    // Confirms that the point really lies on the line; otherwise the clicks below would prove
    // nothing about it.
    QVERIFY(Form1->ProgressBar1->BoundsRect().contains(onLine));
    // What lies beneath answers: the skin's menu and its drag that nothing accepts.
    clickAt(onLine, Qt::RightButton);
    QVERIFY(Form1->PopupMenu1->menu()->isVisible());
    // The menu has to be closed first, or the open popup would take the press meant for the skin.
    Form1->PopupMenu1->menu()->hide();
    QTest::mousePress(Form1, Qt::LeftButton, {}, onLine);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(Form1, Qt::LeftButton, {}, onLine);
    QVERIFY(callsAfterStart().isEmpty());
}

void TestDevice::longAddressShowsItsStart()
{
    const QString url = QStringLiteral("http://127.0.0.1:9/") + QString(400, QLatin1Char('a')) + QStringLiteral("?q=1#end");
    m_program->browser->location = url;
    m_program->browser->emitNavigateComplete();
    QCOMPARE(Form1->Edit1->text(), url);
    // The address is 427 characters long, and QLineEdit leaves the caret at the end after setText,
    // which would scroll the host out of view. The caret must therefore be moved back to the
    // start.
    QCOMPARE(Form1->Edit1->cursorPosition(), 0); // the host shows, not the end
    QVERIFY(!Form1->Edit1->hasSelectedText());
}

namespace {
// The window's own surface rendered at a device pixel ratio.
QImage renderedAt(QWidget *window, qreal ratio)
{
    // The image is sized in device pixels: a window of 770x386 at 1.5 gives 1155x579.
    QImage shot((QSizeF(window->size()) * ratio).toSize(), QImage::Format_RGB32);
    shot.setDevicePixelRatio(ratio);
    // Pixels outside the shape are never painted, so a fixed fill makes two renderings comparable.
    shot.fill(Qt::black);
    // Rendering keeps to the shape, and puts the shape's corner at the offset given.
    window->render(&shot, window->mask().boundingRect().topLeft(), QRegion(), QWidget::DrawWindowBackground);
    // From here on the image counts as plain device pixels. Child widgets are not drawn, because
    // just the window background is asked for, so callers leave the browser's area out of their
    // checks.
    shot.setDevicePixelRatio(1);
    return shot;
}

// 2x2 blocks of device pixels that are not one colour: a picture blown up from 1x has none.
int mixedBlocks(const QImage &shot, const QRect &device)
{
    // Clearing the lowest bit starts each block on an even coordinate, the grid on which a picture
    // doubled from 1x has its equal pixels. Such a picture would count 0.
    int mixed = 0;
    for (int y = device.top() & ~1; y + 1 <= device.bottom(); y += 2)
        for (int x = device.left() & ~1; x + 1 <= device.right(); x += 2) {
            const QRgb c = shot.pixel(x, y);
            if (shot.pixel(x + 1, y) != c || shot.pixel(x, y + 1) != c || shot.pixel(x + 1, y + 1) != c)
                ++mixed;
        }
    return mixed;
}
} // namespace

void TestDevice::picturesFollowThePixelRatio()
{
    const QList<TImage *> pictures{Form1->Image7, Form1->Image8, Form1->Image3, Form1->Image1};
    const QImage first = renderedAt(Form1, 2);
    for (TImage *picture : pictures) {
        const QRect device = deviceRect(QRectF(picture->BoundsRect()), 2);
        // The limit grows with the picture: one that is 80 device pixels wide needs more than 20
        // mixed blocks.
        QVERIFY2(mixedBlocks(first, device) > device.width() / 4, qPrintable(picture->objectName()));
    }
    // Inside the shape no device pixel shows the colour key: pictures and shape line up.
    const QRegion shape = Form1->shape();
    // The loops run over device pixels and halve them to find the logical pixel, so device pixels
    // 4 and 5 are both tested against shape pixel 2.
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (shape.contains(QPoint(x / 2, y / 2)) && !Form1->WebBrowser1->geometry().contains(x / 2, y / 2))
                QVERIFY2((first.pixel(x, y) & 0xffffff) != (Palette::Key.rgb() & 0xffffff),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));

    // Another ratio, as on another screen, and back: each drawn for its own.
    const QImage oneAndHalf = renderedAt(Form1, 1.5);
    const QRect zoom = deviceRect(QRectF(Form1->Image7->BoundsRect()), 1.5);
    // Scaling the 1x picture with the default fast transformation gives what a mere enlargement
    // would look like. More than a quarter of the pixels must differ from it.
    const QImage blownUp = Form1->Image7->Picture().scaled(zoom.size());
    int differ = 0;
    for (int y = 0; y < zoom.height(); ++y)
        for (int x = 0; x < zoom.width(); ++x)
            differ += oneAndHalf.pixel(zoom.topLeft() + QPoint(x, y)) != blownUp.pixel(x, y);
    QVERIFY2(differ > zoom.width() * zoom.height() / 4, qPrintable(QString::number(differ)));
    // At 1x the window shows what its shape is made from (rendering keeps to the shape).
    const QImage one = renderedAt(Form1, 1), surface = Form1->surface();
    // A region is iterated as rectangles whose bottom and right are inclusive, hence the <= in
    // both loops.
    for (const QRect &r : shape)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (!Form1->WebBrowser1->geometry().contains(x, y) && one.pixel(x, y) != surface.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("1x differs at %1,%2: %3 %4").arg(x).arg(y).arg(one.pixel(x, y), 0, 16).arg(surface.pixel(x, y), 0, 16)));
    // Rendering at 2 again after 1.5 and 1 must give the identical image, so nothing drawn for
    // another ratio may be reused here.
    QCOMPARE(renderedAt(Form1, 2), first);
}

CORVANE_TEST_MAIN(TestDevice)
#include "tst_device.moc"
