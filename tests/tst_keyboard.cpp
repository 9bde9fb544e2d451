// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Every keyboard route on the real forms runs the handler the mouse runs.
#include "Program.h"
#include "TestMain.h"
#include "forms/Palette.h"

#include <QApplication>

// Presses one key in a prepared state and checks that the program does what the matching mouse
// action does. keys() is driven by a table of state, key, modifiers and expected effect, all plain
// strings and ints that it interprets itself; focusMark() checks in the same way where the focus
// ring is drawn. init() leaves the device window active with the key catcher, Edit2, focused, and
// both tests build on that. FakeBrowser records the calls that reach the browser, so a key's
// effect on the page can be compared as a list.
class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void focusMark_data();
    void focusMark();

private:
    // Sends the key where a real one would go: to the focused widget, or to the active window if
    // none has the focus. A failed QVERIFY in here returns from this helper alone; the calling
    // test is marked as failed but runs on.
    static void press(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Waits for activation, not just exposure as a mouse test would, because press() finds its
    // target through the focus and the active window.
    void showHome()
    {
        Form1->Image3Click();
        Program::ticks(Form2->Timer3, 17);
        QVERIFY(QTest::qWaitForWindowActive(Form2));
    }
    std::unique_ptr<Program> m_program;
};

void TestKeyboard::init()
{
    m_program = std::make_unique<Program>();
    Form1->Timer1->Tick();
    Program::ticks(Form1->Timer2, 17);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // The url bar needs some text: the "url bar" effect compares the selected text with the whole,
    // and with an empty bar that would hold even if nothing had been selected.
    Form1->Edit1->setText(QStringLiteral("http://127.0.0.1:1/typed.htm"));
    // Rows with an empty state press their key from here, so the focus has to have arrived before
    // the test begins.
    QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit2);
}

void TestKeyboard::cleanup()
{
    // The "menu" rows end with the popup still open; it is closed while its form still exists.
    if (Form1)
        Form1->PopupMenu1->menu()->close();
    m_program.reset();
}

// State and effect are small vocabularies read by keys(). A state may combine parts: "history, url
// bar" matches both its startsWith and its endsWith test, and the words after "home" are keys to
// press first.
void TestKeyboard::keys_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect");
    // A row's values must have exactly the type of their column, so the enums become ints here;
    // ctrl | keypad is then an int too.
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("Ctrl+L") << "" << int(Qt::Key_L) << ctrl << "url bar";
    QTest::newRow("Alt+D") << "" << int(Qt::Key_D) << alt << "url bar";
    QTest::newRow("F6") << "" << int(Qt::Key_F6) << none << "url bar";
    QTest::newRow("F6 from the page") << "page" << int(Qt::Key_F6) << none << "url bar";
    QTest::newRow("Escape in the url bar") << "url bar" << int(Qt::Key_Escape) << none << "key catcher";
    QTest::newRow("Down still scrolls") << "" << int(Qt::Key_Down) << none << "scroll";
    // Same key as the next row, but the browser has not reported that it can go back, so no GoBack
    // may be called.
    QTest::newRow("Alt+Left, no history") << "" << int(Qt::Key_Left) << alt << "nothing";
    QTest::newRow("Alt+Left") << "history" << int(Qt::Key_Left) << alt << "back";
    QTest::newRow("Alt+Right") << "history" << int(Qt::Key_Right) << alt << "forward";
    QTest::newRow("Alt+Left in the url bar") << "history, url bar" << int(Qt::Key_Left) << alt << "back";
    QTest::newRow("Ctrl+minus") << "" << int(Qt::Key_Minus) << ctrl << "zoom out";
    QTest::newRow("Ctrl+keypad minus") << "" << int(Qt::Key_Minus) << (ctrl | keypad) << "zoom out";
    QTest::newRow("Ctrl+plus") << "" << int(Qt::Key_Plus) << ctrl << "zoom in";
    QTest::newRow("Ctrl+=") << "" << int(Qt::Key_Equal) << ctrl << "zoom in";
    QTest::newRow("Ctrl+keypad plus") << "" << int(Qt::Key_Plus) << (ctrl | keypad) << "zoom in";
    QTest::newRow("Ctrl+plus in the url bar") << "url bar" << int(Qt::Key_Plus) << ctrl << "zoom in";
    QTest::newRow("Alt+Home") << "" << int(Qt::Key_Home) << alt << "home";
    QTest::newRow("Menu") << "" << int(Qt::Key_Menu) << none << "menu";
    QTest::newRow("Shift+F10 in the url bar") << "url bar" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "menu";
    QTest::newRow("home: Escape") << "home" << int(Qt::Key_Escape) << none << "browser icon";
    QTest::newRow("home: Enter") << "home" << int(Qt::Key_Return) << none << "browser icon";
    QTest::newRow("home: keypad Enter") << "home" << int(Qt::Key_Enter) << keypad << "browser icon";
    QTest::newRow("home: Ctrl+Q") << "home" << int(Qt::Key_Q) << ctrl << "exit";
    QTest::newRow("home: Space") << "home" << int(Qt::Key_Space) << none << "browser icon";
    // Two icons take the mark in turn, beginning with the browser icon. One Tab leads to the exit,
    // a second one back again, and Shift+Tab from the start wraps round to the exit.
    QTest::newRow("home: Tab, Enter") << "home tab" << int(Qt::Key_Return) << none << "exit";
    QTest::newRow("home: Tab, Space") << "home tab" << int(Qt::Key_Space) << none << "exit";
    QTest::newRow("home: Tab, keypad Enter") << "home tab" << int(Qt::Key_Enter) << keypad << "exit";
    QTest::newRow("home: Tab twice, Enter") << "home tab tab" << int(Qt::Key_Return) << none << "browser icon";
    QTest::newRow("home: Shift+Tab, Enter") << "home backtab" << int(Qt::Key_Return) << none << "exit";
    QTest::newRow("home: Tab, Shift+Tab, Enter") << "home tab backtab" << int(Qt::Key_Return) << none << "browser icon";
    // Escape goes back to the device window wherever the mark is, unlike Enter and Space, which
    // run the marked icon.
    QTest::newRow("home: Tab, Escape") << "home tab" << int(Qt::Key_Escape) << none << "browser icon";
    // A screen reader's keys reach the key press, where it sees them first:
    // no shortcut takes them, not even by the same key off the keypad.
    QTest::newRow("Alt+keypad Home is no shortcut") << "" << int(Qt::Key_Home) << (alt | keypad) << "nothing";
    QTest::newRow("Alt+keypad Left is no shortcut") << "history" << int(Qt::Key_Left) << (alt | keypad) << "not back";
    QTest::newRow("Insert is no shortcut") << "" << int(Qt::Key_Insert) << none << "nothing";
    QTest::newRow("about: Escape") << "about" << int(Qt::Key_Escape) << none << "about closed";
    QTest::newRow("about: Enter") << "about" << int(Qt::Key_Return) << none << "about closed";
    QTest::newRow("about: Space") << "about" << int(Qt::Key_Space) << none << "about closed";
    QTest::newRow("about: Ctrl+L reaches no hidden window") << "about" << int(Qt::Key_L) << ctrl << "nothing";
}

// Builds the state, clears the recorded calls, presses the one key and then checks the effect by
// its name. The set-up steps are independent ifs, so one state can go through several of them.
void TestKeyboard::keys()
{
    QFETCH(QString, state);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    FakeBrowser *browser = m_program->browser;
    if (state.startsWith(QLatin1String("history"))) {
        // Back and forward become available only when the browser reports them, so the fake one
        // reports both.
        browser->emitCommandState(TWebBrowser::NavigateBack, true);
        browser->emitCommandState(TWebBrowser::NavigateForward, true);
    }
    if (state.endsWith(QLatin1String("url bar"))) {
        Form1->Edit1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
    }
    if (state == QLatin1String("page")) {
        Form1->WebBrowser1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), Form1->WebBrowser1);
    }
    if (state.startsWith(QLatin1String("home"))) {
        showHome();
        // mid(1) drops the word "home" itself: "home tab backtab" presses Tab and then Shift+Tab,
        // while plain "home" leaves an empty list and presses nothing.
        for (const QString &step : state.split(QLatin1Char(' ')).mid(1)) {
            if (step == QLatin1String("tab"))
                press(Qt::Key_Tab, Qt::NoModifier);
            else
                press(Qt::Key_Backtab, Qt::ShiftModifier); // as the X server sends Shift+Tab
        }
    }
    if (state == QLatin1String("about")) {
        Form1->About1Click();
        QVERIFY(QTest::qWaitForWindowActive(Form4));
    }
    // Start-up has already recorded a Navigate. With the list emptied, the comparisons below are
    // exact: one call from the key and no second one.
    browser->calls.clear();

    press(key, Qt::KeyboardModifiers(modifiers));

    if (effect == QLatin1String("url bar")) {
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit1);
        QCOMPARE(Form1->Edit1->selectedText(), Form1->Edit1->text());
    } else if (effect == QLatin1String("key catcher")) {
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit2);
    } else if (effect == QLatin1String("scroll")) {
        QCOMPARE(browser->calls, QStringList{"scrollBy 0,10"});
    } else if (effect == QLatin1String("back")) {
        QCOMPARE(browser->calls, QStringList{"GoBack"});
    } else if (effect == QLatin1String("forward")) {
        QCOMPARE(browser->calls, QStringList{"GoForward"});
    } else if (effect == QLatin1String("zoom out") || effect == QLatin1String("zoom in")) {
        // One step is 0.1 from the starting zoom of 0.62, and each row has a new Program, so steps
        // do not add up from row to row.
        const double zoom = effect == QLatin1String("zoom in") ? 0.72 : 0.52;
        // Sums of decimal fractions are not exact in a double, hence the tolerance. The expected
        // call below is built from PageZoom itself for the same reason.
        QVERIFY(qAbs(PageZoom - zoom) < 1e-9);
        QCOMPARE(browser->calls, QStringList{QStringLiteral("style zoom=%1").arg(PageZoom)});
    } else if (effect == QLatin1String("home")) {
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isVisible());
    } else if (effect == QLatin1String("menu")) {
        QMenu *menu = Form1->PopupMenu1->menu();
        QTRY_VERIFY(menu->isVisible());
        const QPoint at = Form1->Edit1->mapToGlobal(QPoint(0, Form1->Edit1->height()));
        // Opened by key, the menu hangs from the url bar's lower left corner. The two offsets
        // together may be 2 pixels: (1, 1) passes, (2, 1) fails.
        QVERIFY2((menu->pos() - at).manhattanLength() <= 2, qPrintable(QStringLiteral("menu at %1,%2").arg(menu->x()).arg(menu->y())));
    } else if (effect == QLatin1String("browser icon")) {
        QVERIFY(Form2->Timer2->Enabled());
        // More than enough: the fade-out hands over on its 17th tick and stops the timer, and
        // ticks of a stopped timer do nothing.
        Program::ticks(Form2->Timer2, 26);
        QVERIFY(!Form2->isVisible());
        QTRY_VERIFY(Form1->isActiveWindow());
    } else if (effect == QLatin1String("not back")) {
        // The key catcher may read it as an arrow.
        QVERIFY(!browser->calls.contains(QStringLiteral("GoBack")));
    } else if (effect == QLatin1String("exit")) {
        QVERIFY(m_program->app->Terminated());
    } else if (effect == QLatin1String("about closed")) {
        QVERIFY(!Form4->isVisible());
        // The keys go back to the device window, also without a window manager.
        QTRY_VERIFY(Form1->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), Form1->Edit2);
    } else {
        // Everything not handled above lands here, so a misspelt effect in the table fails instead
        // of passing unchecked.
        QCOMPARE(effect, QStringLiteral("nothing"));
        QCOMPARE(browser->calls, QStringList());
        // For Ctrl+L over the About box this is the real check: the shortcut must not move the
        // focus to the url bar in the window behind.
        QVERIFY(QApplication::focusWidget() != Form1->Edit1);
        QVERIFY(!m_program->app->Terminated());
        QVERIFY(Form1->isVisible());
    }
}

// Most places appear both with and without the mark, so a ring that is drawn all the time fails as
// surely as one that is missing.
void TestKeyboard::focusMark_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QPoint>("ringPixel");
    QTest::addColumn<bool>("marked");
    // Left edge of the ring round the screen, between skin and page.
    const QPoint screen(125, 200), urlBar(171, 90), exitRing(269, 456);
    QTest::newRow("key catcher: the screen") << "key catcher" << "device" << screen << true;
    QTest::newRow("key catcher: not the url bar") << "key catcher" << "device" << urlBar << false;
    QTest::newRow("url bar") << "url bar" << "device" << urlBar << true;
    QTest::newRow("url bar: not the screen") << "url bar" << "device" << screen << false;
    // The page shows its own focus.
    QTest::newRow("page") << "page" << "device" << screen << false;
    // With the focus column filled, the pixel is looked up in the device window, not in the box:
    // opening the box has to take the ring off the screen. The next row leaves the column empty
    // and looks at the box itself.
    QTest::newRow("about box over it") << "key catcher" << "about" << screen << false;
    QTest::newRow("about box: its button") << "" << "about" << QPoint(157, 243) << true;
    QTest::newRow("home screen: the browser icon") << "" << "home" << QPoint(197, 559) << true;
    QTest::newRow("home screen: not the exit icon") << "" << "home" << exitRing << false;
    QTest::newRow("home screen after Tab: the exit icon") << "tab" << "home" << exitRing << true;
    QTest::newRow("home screen after Tab: not the browser icon") << "tab" << "home" << QPoint(197, 559) << false;
}

void TestKeyboard::focusMark()
{
    QFETCH(QString, focus);
    QFETCH(QString, window);
    QFETCH(QPoint, ringPixel);
    QFETCH(bool, marked);
    // Any other value, the empty one and "tab" included, falls through to the key catcher, the
    // usual starting point. The casts give the branches one common type, which the conditional
    // operator needs.
    QWidget *target = focus == QLatin1String("url bar") ? static_cast<QWidget *>(Form1->Edit1)
                    : focus == QLatin1String("page")    ? static_cast<QWidget *>(Form1->WebBrowser1)
                                                        : static_cast<QWidget *>(Form1->Edit2);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    TForm *form = Form1;
    if (window == QLatin1String("about")) {
        Form1->About1Click();
        QVERIFY(QTest::qWaitForWindowActive(Form4));
        // form is the window whose pixel is read, which need not be the active one.
        form = focus.isEmpty() ? static_cast<TForm *>(Form4) : Form1;
    }
    if (window == QLatin1String("home")) {
        showHome();
        form = Form2;
        // The focus column doubles as a key to press here: Tab moves the mark from the browser
        // icon to the exit icon.
        if (focus == QLatin1String("tab"))
            press(Qt::Key_Tab, Qt::NoModifier);
    }
    // The ring's own colour: the home screen's background is blue-green too.
    const auto ringShown = [&] {
        const QColor c = form->surface().pixel(ringPixel), ring = Palette::Progress;
        return qAbs(c.red() - ring.red()) + qAbs(c.green() - ring.green()) + qAbs(c.blue() - ring.blue()) < 60;
    };
    // Both directions are polled, since a ring that has to vanish may also need a repaint before
    // it is gone.
    if (marked)
        QTRY_VERIFY(ringShown());
    else
        QTRY_VERIFY(!ringShown());
}

CORVANE_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
