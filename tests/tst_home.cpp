// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The home screen and the About box as real widgets.
#include "Program.h"
#include "TestMain.h"

#include <QCursor>
#include <QEnterEvent>

// Runs the home screen and the About box as shown widgets, with mouse events sent to them and
// their timers ticked by hand. init() brings each test to the same point, splash over and device
// window faded in; showHome() goes on from there to the faded-in home screen, and m_program holds
// the program until cleanup(). Effects that may need the event loop are polled with QTRY, while a
// plain QVERIFY or QCOMPARE demands that the effect is there when the call returns.
class TestHome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void clockRunsWhileHidden();
    void hotSpotsLightUnderPointer();
    void lightingAcrossHideAndShow();
    void exitIconPress_data();
    void exitIconPress();
    void browserIconRightClickDoesNothing();
    void roundTripThroughHomeScreen();
    void skinSurroundIsKey();

    void aboutText();
    void aboutCloseHides();
    void aboutWhileOpenRaises();
    void aboutKeepsItsPlace();
    void closeButtonLook();

private:
    // The X pointer goes there as well: the home screen asks where it rests.
    static void pointTo(QPoint at)
    {
        QCursor::setPos(Form2->mapToGlobal(at));
        QTest::mouseMove(Form2, at);
    }
    // Takes the route a user takes, through the device window's home button. That shows Form2 at
    // opacity 0, and 17 ticks of Timer3 end its fade-in; the wait then makes sure that mouse
    // events meet an exposed window.
    void showHome()
    {
        Form1->Image3Click();
        Program::ticks(Form2->Timer3, 17);
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
    }
    std::unique_ptr<Program> m_program;
};

void TestHome::init()
{
    // Each test starts with the pointer off every window, whatever the last one did.
    QCursor::setPos(0, 0);
    m_program = std::make_unique<Program>();
    Form1->Timer1->Tick();
    // The fade-in adds 15 a tick, so 17 ticks reach 17 x 15 = 255.
    Program::ticks(Form1->Timer2, 17);
}

void TestHome::cleanup()
{
    // Without the reset, the assignment in init() would build the next Program before it destroyed
    // this one, and two would be alive at once.
    m_program.reset();
}

void TestHome::clockRunsWhileHidden()
{
    // Empty until the first tick, so the caption checked below can only come from the Tick() on
    // the hidden form.
    QCOMPARE(Form2->Label1->Caption(), QString());
    QVERIFY(!Form2->isVisible());
    Form2->Timer1->Tick();
    QVERIFY(Form2->Label1->Caption().startsWith(QLatin1Char(' ')));
    QCOMPARE(Form2->Label1->BoundsRect().left(), 173);
    QCOMPARE(Form2->Label1->BoundsRect().top(), 132);
}

void TestHome::hotSpotsLightUnderPointer()
{
    showHome();
    QVERIFY(!Form2->Image2->Visible());
    QVERIFY(!Form2->Image3->Visible());
    pointTo(QPoint(300, 450)); // exit icon
    QTRY_VERIFY(Form2->Image2->Visible());
    pointTo(QPoint(231, 558)); // browser icon
    QTRY_VERIFY(Form2->Image3->Visible());
    // No polling needed: once the browser icon is lit, the exit icon must already be dark, so the
    // two are never left lit together.
    QVERIFY(!Form2->Image2->Visible());
    pointTo(QPoint(100, 300)); // another icon
    QTRY_VERIFY(!Form2->Image3->Visible());
}

void TestHome::lightingAcrossHideAndShow()
{
    showHome();
    pointTo(QPoint(300, 450));
    QTRY_VERIFY(Form2->Image2->Visible());
    Form2->Hide();
    // Checked straight after Hide(), with no event loop in between, so hiding itself has to put
    // the light out.
    QVERIFY(!Form2->Image2->Visible()); // told the pointer left
    Form2->setFormVisible(true);
    QTRY_VERIFY(Form2->Image2->Visible()); // the resting pointer enters again
    // The X server's crossings may come late and in either order: a leave
    // after the window is back under the pointer leaves it lit, and an enter
    // lights it before anything else has looked.
    QEvent leave(QEvent::Leave);
    // sendEvent() delivers before it returns. The X pointer still rests on the exit icon, so a
    // handler that believed the leave without asking where the pointer is would darken it here.
    QCoreApplication::sendEvent(Form2, &leave);
    QVERIFY(Form2->Image2->Visible());
    Form2->Hide();
    Form2->setFormVisible(true);
    const QPoint at(300, 450);
    // The form is a top-level window, so its local and window positions are the same point; only
    // the global one needs mapping.
    QEnterEvent enter(at, at, Form2->mapToGlobal(at));
    QCoreApplication::sendEvent(Form2, &enter);
    // A plain QVERIFY, since polling would let other events light the icon and hide an enter
    // handler that does nothing.
    QVERIFY(Form2->Image2->Visible());
}

void TestHome::exitIconPress_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestHome::exitIconPress()
{
    QFETCH(int, button);
    showHome();
    // Just a press, with no release after it: the exit must run on the way down, for each of the
    // three buttons.
    QTest::mousePress(Form2, Qt::MouseButton(button), {}, QPoint(300, 450));
    QVERIFY(m_program->app->Terminated());
    QVERIFY(!Form2->isVisible());
}

void TestHome::browserIconRightClickDoesNothing()
{
    showHome();
    QTest::mouseClick(Form2, Qt::RightButton, {}, QPoint(231, 558));
    // Timer2 runs the fade-out back to the device window, so a stopped Timer2 means that no return
    // has begun.
    QVERIFY(!Form2->Timer2->Enabled());
    QVERIFY(Form2->isVisible());
    QVERIFY(!m_program->app->Terminated());
}

void TestHome::roundTripThroughHomeScreen()
{
    QTest::mouseClick(Form1, Qt::LeftButton, {}, QPoint(661, 192)); // home button
    QVERIFY(!Form1->isVisible());
    QVERIFY(Form2->isVisible());
    Program::ticks(Form2->Timer3, 17);
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    // A double click on the browser icon is one click.
    QTest::mouseClick(Form2, Qt::LeftButton, {}, QPoint(231, 558));
    Program::ticks(Form2->Timer2, 3);
    QTest::mouseDClick(Form2, Qt::LeftButton, {}, QPoint(231, 558));
    // 255 - 3 x 15 = 210. Had the double click counted as a new click, the fade would have started
    // again from 255.
    QCOMPARE(Form2->AlphaBlendValue(), quint8(210));
    // With the 3 before, these make 17 ticks: 210 - 14 x 15 = 0, and the last one hands over to
    // the device window.
    Program::ticks(Form2->Timer2, 14);
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form2->AlphaBlendValue(), quint8(0));
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->AlphaBlendValue(), quint8(0));
    QVERIFY(Form1->Timer2->Enabled());
}

void TestHome::skinSurroundIsKey()
{
    QCOMPARE(Form2->Image1->Picture().pixel(0, 0), qRgb(21, 22, 5));
    // The skin is 383 x 729, so this is its last pixel, in the corner opposite the first.
    QCOMPARE(Form2->Image1->Picture().pixel(382, 728), qRgb(21, 22, 5));
    const QRegion shape = Form2->shape();
    QVERIFY(!shape.contains(QPoint(1, 1)));
    QVERIFY(shape.contains(QPoint(192, 661))); // home button
    QVERIFY(shape.contains(QPoint(300, 450)));
    // The lit icons sit on the same wallpaper: no square shows around them.
    const QImage skin = Form2->Image1->Picture();
    const QImage lit = Form2->Image2->Picture();
    QCOMPARE(lit.size(), QSize(59, 59));
    QCOMPARE(Form2->Image3->Picture().size(), QSize(59, 60));
    for (QPoint corner : {QPoint(0, 0), QPoint(58, 0), QPoint(0, 58), QPoint(58, 58)}) {
        // (278, 427) is where the lit exit icon lies on the skin, so its corner (58, 58) is
        // compared with skin pixel (336, 485). Each channel may differ by 2.
        const QColor a = skin.pixelColor(corner + QPoint(278, 427)), b = lit.pixelColor(corner);
        QVERIFY2(qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2,
                 qPrintable(a.name() + " " + b.name()));
    }
}

void TestHome::aboutText()
{
    Form1->About1Click();
    // split() keeps empty parts, so the four blank lines count among the 11 and the indexes below
    // match the lines as shown.
    const QStringList lines = Form4->Label1->Caption().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[0], QStringLiteral("Corvane web simulator"));
    QCOMPARE(lines[2], QStringLiteral("version: 1.0 beta"));
    QVERIFY(lines[4].startsWith(QStringLiteral("Author: ")));
    QCOMPARE(lines[8], QStringLiteral("To support Corvane web simulator please email me at:"));
    QVERIFY(lines[9].endsWith(QStringLiteral(".example")));
    QCOMPARE(lines[10], QStringLiteral("In the \"Subject:\" of the message type \"Donate\" to donate a small amount of money "
                                       "to get us motivated, or type \"Souce code\" to discuse about source code of the "
                                       "application and help us make Corvane web simulator even better."));
    for (int i : {1, 3, 5, 7})
        QVERIFY(lines[i].isEmpty());
    QVERIFY(!lines[6].isEmpty());
}

void TestHome::aboutCloseHides()
{
    Form1->About1Click();
    QVERIFY(QTest::qWaitForWindowExposed(Form4));
    QTest::mouseClick(Form4, Qt::LeftButton, {}, QPoint(204, 243));
    QVERIFY(!Form4->isVisible());
    QVERIFY(Form1->isVisible());
}

void TestHome::aboutWhileOpenRaises()
{
    Form1->About1Click();
    QVERIFY(QTest::qWaitForWindowActive(Form4));
    // The device window has to become active first, or the last wait would pass on the activation
    // left from the first opening.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->About1Click();
    QVERIFY(Form4->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(Form4));
}

void TestHome::aboutKeepsItsPlace()
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    Form1->About1Click();
    // Centred on the whole desktop, not on one monitor: 1280 x 1024 gives ((1280 - 426) / 2, (1024
    // - 261) / 2) = (427, 381), the half pixel dropped.
    QCOMPARE(Form4->pos(), QPoint((desktop.width() - 426) / 2, (desktop.height() - 261) / 2));
    Form4->move(10, 20);
    Form4->SpeedButton1Click();
    Form1->About1Click();
    QTRY_COMPARE(Form4->pos(), QPoint(10, 20));
}

void TestHome::closeButtonLook()
{
    Form1->About1Click();
    QVERIFY(QTest::qWaitForWindowExposed(Form4));
    // One pixel on the button's edge tells its three looks apart: black when flat, white when
    // raised, grey when sunken.
    const QPoint corner(160, 235);
    QCOMPARE(QColor(Form4->surface().pixel(corner)), QColor(0, 0, 0)); // flat
    QTest::mouseMove(Form4, QPoint(204, 243));
    QTRY_VERIFY(Form4->SpeedButton1->isHot());
    QCOMPARE(QColor(Form4->surface().pixel(corner)), QColor(255, 255, 255)); // raised edge
    QTest::mousePress(Form4, Qt::LeftButton, {}, QPoint(204, 243));
    QVERIFY(Form4->SpeedButton1->isDown());
    QCOMPARE(QColor(Form4->surface().pixel(corner)), QColor(128, 128, 128)); // sunken
    QTest::mouseRelease(Form4, Qt::LeftButton, {}, QPoint(204, 243));
    // The box goes on the release; until then the button is only drawn down, as checked above.
    QVERIFY(!Form4->isVisible());
}

CORVANE_TEST_MAIN(TestHome)
#include "tst_home.moc"
