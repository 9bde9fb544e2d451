// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Start-up, the moves between the windows and their fades, with real forms
// and ticks driven by hand.
#include "Program.h"
#include "TestMain.h"

namespace {
// Drives the forms by calling their handlers and timer ticks directly, so no test waits for a real
// fade. Each test makes its own Program and then reaches Form1 to Form4 as globals. Control runs
// in a ring: Form1->Timer1 hides Form3 and enables the fade in Form1->Timer2, Image3Click swaps
// Form1 for Form2, and Label3Click starts a fade-out in Form2->Timer2 whose last tick shows Form1
// again. A fade moves the opacity by 15 a tick, so 17 ticks span 0 to 255, and the tick counts in
// the tests follow from that.
struct HideCounter : QObject {
    // Belongs to the caller and must outlive the filter, which writes through it at each hide.
    int *n;
    explicit HideCounter(int *n) : n(n) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            ++*n;
        // False lets the event go on to the form, so counting does not change how it hides.
        return false;
    }
};
} // namespace

class TestFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startUp();
    void windowsOnTheirMonitors();
    void creationErrorIsReportedAndFormStillMade();
    void splashEndsOnceThenDeviceFadesIn();
    void homeDuringDeviceFadeIn();
    void homeFadeInFromCreationRunsHidden();
    void returnHandsOverOnSeventeenthTick();
    void secondReturnClickDuringFadeOut();
    void returnDuringHomeFadeIn();
    void exitFromHomeWhileDeviceHidden();
    void exitFromMenuWithAboutOpen();
};

void TestFlow::startUp()
{
    Program p;
    QCOMPARE(p.app->MainForm(), static_cast<TForm *>(Form1));
    QCOMPARE(p.browser->calls, QStringList{"Navigate http://127.0.0.1:1/readme.htm"});
    QCOMPARE(Form1->AlphaBlendValue(), quint8(0));
    QVERIFY(Form1->AlphaBlend());
    QCOMPARE(PageZoom, 0.62);
    QCOMPARE(p.browser->earlyZoom, 0.62); // the start page's first frame is zoomed too
    QVERIFY(Form3->isVisible());
    QVERIFY(Form1->isVisible()); // present but unseen at opacity 0
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form4->isVisible());
    QVERIFY(Form1->Timer1->Enabled());
    QVERIFY(!Form1->Timer2->Enabled());
    // Form2's fade timer runs from creation though the form is hidden; blending stays off until
    // its first tick turns it on.
    QVERIFY(Form2->Timer3->Enabled());
    QVERIFY(!Form2->AlphaBlend());
    QCOMPARE(Form3->size(), QSize(281, 169));
    QCOMPARE(Form3->Label2->Caption(), QStringLiteral("Corvane Web Simulator"));
    QCOMPARE(Form3->Label2->BoundsRect(), QRect(74, 13, 135, 13));
    QVERIFY(Form3->Label1->BoundsRect().height() <= 24); // two lines of the notice, not three
    QCOMPARE(Form1->size(), QSize(770, 386));
    QCOMPARE(Form2->size(), QSize(383, 729));
    QCOMPARE(Form4->size(), QSize(426, 261));
    QVERIFY(p.errors.isEmpty());
}

// On one 1280 x 1024 monitor, or (tst_flow_monitors) on an 800 x 600 primary
// with a 1920 x 1080 monitor right of it, where the splash, centred on the
// whole desktop, lies: the device window follows it there.
void TestFlow::windowsOnTheirMonitors()
{
    const bool two = QGuiApplication::screens().size() == 2;
    if (!two && QGuiApplication::primaryScreen()->geometry() != QRect(0, 0, 1280, 1024))
        QSKIP("needs one 1280 x 1024 monitor, or the two of tst_flow_monitors");
    Program p;
    QCOMPARE(Form3->pos(), two ? QPoint(1219, 455) : QPoint(499, 427));
    QCOMPARE(Form1->pos(), two ? QPoint(1375, 347) : QPoint(255, 319));
    Form1->Timer1->Tick();
    QCOMPARE(Form1->pos(), two ? QPoint(1375, 347) : QPoint(255, 319));
    Form2->setFormVisible(true);
    QCOMPARE(Form2->pos(), two ? QPoint(1168, 175) : QPoint(448, 147));
}

void TestFlow::creationErrorIsReportedAndFormStillMade()
{
    // The argument names the browser call that fails, here the Navigate that startUp() sees.
    // Form1's opacity then stays at 255, where a complete start sets it to 0.
    Program p(QStringLiteral("Navigate"));
    QCOMPARE(p.errors, QStringList{"corvane: Cannot read properties of null (reading 'style')"});
    QVERIFY(Form1);
    // The handler stopped at its failing first step.
    QCOMPARE(Form1->AlphaBlendValue(), quint8(255));
    QVERIFY(Form3->isVisible());
}

void TestFlow::splashEndsOnceThenDeviceFadesIn()
{
    Program p;
    int hides = 0;
    HideCounter filter(&hides);
    Form3->installEventFilter(&filter);

    // Five seconds of splash, on a clock the test drives; a close from the
    // window system meanwhile ends nothing.
    QVERIFY(Form1->Timer1->Enabled());
    QCOMPARE(Form1->Timer1->Interval(), 5000);
    Form3->close();
    QVERIFY(Form3->isVisible());
    Program::ticks(Form1->Timer2, 3); // disabled: the fade waits for the splash
    QCOMPARE(Form1->AlphaBlendValue(), quint8(0));
    // The unseen device window is there behind the splash without taking
    // the keys from it: one activation each, no bounce between the two.
    QVERIFY(Form1->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    QVERIFY(!Form1->isActiveWindow());

    Form1->Timer1->Tick();
    QVERIFY(!Form3->isVisible());
    QVERIFY(!Form1->Timer1->Enabled());
    QVERIFY(Form1->Timer2->Enabled());
    QVERIFY(Form1->isVisible());
    Form1->Timer1->Tick();
    QCOMPARE(hides, 1);
    QVERIFY(QTest::qWaitForWindowActive(Form1));

    QList<int> seen;
    while (Form1->Timer2->Enabled() && seen.size() < 40) {
        Form1->Timer2->Tick();
        seen << Form1->AlphaBlendValue();
    }
    QCOMPARE(seen.size(), 17);
    QCOMPARE(seen.first(), 15);
    QCOMPARE(seen.last(), 255);
}

void TestFlow::homeDuringDeviceFadeIn()
{
    Program p;
    Form1->Timer1->Tick();
    // Five ticks reach 5 * 15 = 75; the 12 given after the click add 180 and land on 255.
    Program::ticks(Form1->Timer2, 5);
    Form1->Image3Click();
    QVERIFY(!Form1->isVisible());
    QVERIFY(Form2->isVisible());
    QCOMPARE(Form2->AlphaBlendValue(), quint8(0));
    QVERIFY(Form2->Timer3->Enabled());
    // The hidden window's fade goes on to 255 and stops.
    Program::ticks(Form1->Timer2, 12);
    QCOMPARE(Form1->AlphaBlendValue(), quint8(255));
    QVERIFY(!Form1->Timer2->Enabled());
    QVERIFY(!Form1->isVisible());
}

void TestFlow::homeFadeInFromCreationRunsHidden()
{
    Program p;
    // The opacity wraps like a byte: from 255 the first tick gives 270 - 256 = 14. The run ends on
    // exactly 255, and steps of 15 pass through all 256 values before they return there. After 255
    // ticks the value is 240 and the timer still runs; tick 256 stops it.
    Form2->Timer3->Tick();
    QVERIFY(Form2->AlphaBlend());
    QCOMPARE(Form2->AlphaBlendValue(), quint8(14));
    Program::ticks(Form2->Timer3, 254);
    QVERIFY(Form2->Timer3->Enabled());
    Form2->Timer3->Tick();
    QCOMPARE(Form2->AlphaBlendValue(), quint8(255));
    QVERIFY(!Form2->Timer3->Enabled());
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form2->AlphaBlend()); // so the first showing starts transparent
}

void TestFlow::returnHandsOverOnSeventeenthTick()
{
    Program p;
    Form1->Timer1->Tick();
    Program::ticks(Form1->Timer2, 17);
    // Uses up the long run from creation. Image3Click then starts a new fade from 0, which 17
    // ticks complete.
    Program::ticks(Form2->Timer3, 256);
    Form1->Image3Click();
    Program::ticks(Form2->Timer3, 17);
    QCOMPARE(Form2->AlphaBlendValue(), quint8(255));
    QVERIFY(!Form2->Timer3->Enabled());

    Form2->Label3Click();
    QCOMPARE(Form2->AlphaBlendValue(), quint8(255));
    QVERIFY(Form2->Timer2->Enabled());
    // 255 - 16 * 15 = 15, one step short of the end, so neither window has changed yet; the next
    // tick does the whole hand-over.
    Program::ticks(Form2->Timer2, 16);
    QCOMPARE(Form2->AlphaBlendValue(), quint8(15));
    QVERIFY(Form2->isVisible());
    QVERIFY(!Form1->isVisible());

    int shows = 0;
    // Counts ticks of Form1's fade, not showings of the form.
    connect(Form1->Timer2, &TTimer::ticked, this, [&] { ++shows; });
    Form2->Timer2->Tick();
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form2->AlphaBlendValue(), quint8(0));
    QVERIFY(!Form2->Timer2->Enabled());
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->AlphaBlendValue(), quint8(0));
    QVERIFY(Form1->Timer2->Enabled());
    Form2->Timer2->Tick(); // disabled: the hand-over ran once
    QCOMPARE(Form1->AlphaBlendValue(), quint8(0));
    Program::ticks(Form1->Timer2, 17);
    QCOMPARE(Form1->AlphaBlendValue(), quint8(255));
    QCOMPARE(shows, 17);
}

void TestFlow::secondReturnClickDuringFadeOut()
{
    Program p;
    Form1->Image3Click();
    Program::ticks(Form2->Timer3, 17);
    Form2->Label3Click();
    // Five ticks give 255 - 75 = 180. The second click puts back 255, so the hand-over needs 17
    // more ticks, not the 12 that were left.
    Program::ticks(Form2->Timer2, 5);
    QCOMPARE(Form2->AlphaBlendValue(), quint8(180));
    Form2->Label3Click();
    QCOMPARE(Form2->AlphaBlendValue(), quint8(255));
    Program::ticks(Form2->Timer2, 16);
    QVERIFY(Form2->isVisible());
    Form2->Timer2->Tick();
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isVisible());
}

void TestFlow::returnDuringHomeFadeIn()
{
    Program p;
    Program::ticks(Form2->Timer3, 256); // the run after creation is over
    Form1->Image3Click();
    Form2->Timer3->Tick();
    Form2->Label3Click();
    // Ticks in turn, the fade-in first: the fade-out still ends in the hand-over.
    for (int i = 0; i < 17; ++i) {
        // A step up and a step down in each round would cancel out, so an end after 17 rounds
        // shows that the fade-in no longer counts against the fade-out.
        Form2->Timer3->Tick();
        Form2->Timer2->Tick();
    }
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->Timer3->Enabled());
    QVERIFY(!Form2->Timer2->Enabled());
}

void TestFlow::exitFromHomeWhileDeviceHidden()
{
    Program p;
    Form1->Image3Click();
    QVERIFY(!Form1->isVisible());
    // The main form is hidden here, so the exit has to work without it on screen.
    Form2->Label2MouseDown(Qt::RightButton);
    QVERIFY(p.app->Terminated());
    QVERIFY(!Form2->isVisible());
}

void TestFlow::exitFromMenuWithAboutOpen()
{
    Program p;
    Form1->Timer1->Tick();
    Form1->About1Click();
    QVERIFY(Form4->isVisible());
    // The open About box must not hold up the exit.
    Form1->Exit1Click();
    QVERIFY(p.app->Terminated());
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form3->isVisible());
}

CORVANE_TEST_MAIN(TestFlow)
#include "tst_flow.moc"
