// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Logic that needs no window: fades, zoom, clocks, centring, wheel, titles,
// the engine's set-up.
#include "TestMain.h"
#include "app/EngineSetup.h"
#include "app/Fades.h"
#include "browser/AddressPolicy.h"
#include "browser/DownloadName.h"
#include "browser/LocalFiles.h"
#include "browser/NoticePage.h"
#include "forms/Clock.h"
#include "forms/PageZoom.h"
#include "platform/Exception.h"
#include "platform/Guard.h"
#include "platform/HeapTrim.h"
#include "platform/Placement.h"
#include "platform/Timer.h"
#include "platform/Wheel.h"

#include <QFile>
#include <QSignalSpy>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

// Checks the program's window-free logic through Qt Test, mostly as tables of inputs and expected
// results. Qt Test calls the private slots in the order declared here; where a slot has a twin
// ending in _data, the twin runs first and the slot then runs once for each row, reading the
// columns back by name and type with QFETCH or QTEST. A few slots drive live objects instead:
// timers, the process heap, the error report hook and the store of notice addresses. Rows hold
// their own data, while the report hook is shared by the whole process and so has to be put back
// after use.
class TestLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fadeSteps_data();
    void fadeSteps();
    void fadeRunsTakeSeventeenTicks();
    void homeFadeInFromCreationTakes256Ticks();

    void zoomClicks_data();
    void zoomClicks();
    void zoomReachesSeventeenValues();

    void deviceClock_data();
    void deviceClock();
    void homeClock_data();
    void homeClock();

    void centring_data();
    void centring();

    void wheelTotals_data();
    void wheelTotals();

    void applicationTitle_data();
    void applicationTitle();
    void fullStop_data();
    void fullStop();
    void guardCatchesWithOrWithoutReport();

    void timerEnableKeepsRhythm();
    void heapGivesBackWhatAThreadFreed();

    void typedAddresses_data();
    void typedAddresses();
    void newWindows_data();
    void newWindows();
    void localPageRequests_data();
    void localPageRequests();
    void localAddressesAsServedAndShown_data();
    void localAddressesAsServedAndShown();
    void noticesQuoteTextAsText();
    void noticeAddressesKeepWhatWasTyped();
    void downloadNames_data();
    void downloadNames();
    void softwareGl_data();
    void softwareGl();
    void glUse_data();
    void glUse();
    void engineFlagsMerge_data();
    void engineFlagsMerge();
};

// A fade step adds or subtracts 15 in eight bits, so results past either end come back modulo 256.
// The rows pin both the exact landings on 0 and 255 and the wraps.
void TestLogic::fadeSteps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("to");
    QTest::newRow("0 up") << 0 << true << 15;
    QTest::newRow("240 up") << 240 << true << 255;
    // 250 + 15 = 265, and 265 - 256 = 9. A step that stopped at 255 instead would fail here.
    QTest::newRow("250 up wraps") << 250 << true << 9;
    QTest::newRow("255 up wraps") << 255 << true << 14;
    QTest::newRow("15 down") << 15 << false << 0;
    // 10 - 15 = -5, which is 251 in eight bits.
    QTest::newRow("10 down wraps") << 10 << false << 251;
    QTest::newRow("0 down wraps") << 0 << false << 241;
}

void TestLogic::fadeSteps()
{
    QFETCH(int, from);
    QFETCH(bool, up);
    QFETCH(int, to);
    // The result is widened to int so that it compares with the int column and a failure prints a
    // number, not a character.
    QCOMPARE(int(up ? Fade::up(quint8(from)) : Fade::down(quint8(from))), to);
}

// 255 = 17 * 15, so a fade that starts exactly at one end lands exactly on the other after 17
// ticks. A different step size would change the count, or miss the end value and wrap.
void TestLogic::fadeRunsTakeSeventeenTicks()
{
    quint8 v = 0;
    int ticks = 0;
    do {
        v = Fade::up(v);
        ++ticks;
    } while (v != 255);
    QCOMPARE(ticks, 17);
    // v is still 255 from the run up, which is the start the run down needs.
    ticks = 0;
    do {
        v = Fade::down(v);
        ++ticks;
    } while (v != 0);
    QCOMPARE(ticks, 17);
}

// Starting at 255, the first step wraps to 14 and the fade misses 255 on the next pass: 14 + 16 *
// 15 = 254, then 13. Since 15 and 256 share no factor, the value goes through all 256 levels
// before it meets 255 again.
void TestLogic::homeFadeInFromCreationTakes256Ticks()
{
    quint8 v = 255;
    int ticks = 0;
    // The test comes after the step because v already holds the end value; a plain while loop
    // would count no ticks.
    do {
        v = Fade::up(v);
        ++ticks;
    } while (v != 255);
    QCOMPARE(ticks, 256);
}

// A click moves the zoom by 0.1 and holds it between 0.5 and 1.0. The odd-looking literals are the
// rounding that builds up when 0.1 is added or subtracted again and again, so they must not be
// tidied up.
void TestLogic::zoomClicks_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("in");
    QTest::addColumn<QList<double>>("values");
    // The fourth click would give about 1.02 and is held at 1.0.
    QTest::newRow("0.62 in x4") << 0.62 << true << QList<double>{0.72, 0.82, 0.9199999999999999, 1.0};
    QTest::newRow("0.62 out x2") << 0.62 << false << QList<double>{0.52, 0.5};
    // Five clicks from 0.5 end just under 1.0, so a sixth still changes the value before the bound
    // holds it. The way out from 1.0 has the same extra click above 0.5.
    QTest::newRow("0.5 in x6") << 0.5 << true
                               << QList<double>{0.6, 0.7, 0.7999999999999999, 0.8999999999999999,
                                                0.9999999999999999, 1.0};
    QTest::newRow("1.0 out x6") << 1.0 << false
                                << QList<double>{0.9, 0.8, 0.7000000000000001, 0.6000000000000001,
                                                 0.5000000000000001, 0.5};
    QTest::newRow("bound stays") << 1.0 << true << QList<double>{1.0, 1.0};
}

void TestLogic::zoomClicks()
{
    QFETCH(double, start);
    QFETCH(bool, in);
    QFETCH(QList<double>, values);
    double zoom = start;
    for (double expected : values) {
        // Each click starts from the computed result of the one before, not from the expected
        // value, so rounding carries through the row as it would in use.
        zoom = in ? Zoom::in(zoom) : Zoom::out(zoom);
        // Exact: the values are those of double arithmetic, printed to 16 digits.
        QCOMPARE(QString::number(zoom, 'g', 16), QString::number(expected, 'g', 16));
        // Sixteen digits can print the same for two neighbouring doubles, so the values themselves
        // are compared too. The text comparison comes first because it gives the readable failure.
        QVERIFY(zoom == expected);
    }
}

// Walks every zoom value that clicks can lead to, in either direction and any order. Values
// differing only by rounding count apart: the runs from 0.5 and from 1.0 in the click table alone
// give 12 distinct doubles, among them both 0.7 and 0.7000000000000001.
void TestLogic::zoomReachesSeventeenValues()
{
    std::set<double> seen{Zoom::Initial};
    std::vector<double> todo{Zoom::Initial};
    while (!todo.empty()) {
        const double z = todo.back();
        todo.pop_back();
        // Only a value not seen before is queued. That ends the loop, since the bounds and the
        // rounding leave a finite set and a click at a bound gives the bound again.
        for (double next : {Zoom::in(z), Zoom::out(z)})
            if (seen.insert(next).second)
                todo.push_back(next);
    }
    QCOMPARE(int(seen.size()), 17);
}

// The text has a leading space, a two-digit hour on the 12-hour clock and two-digit minutes. Hour
// 0 and hour 12 both show as 12, which is why midnight and noon have rows of their own.
void TestLogic::deviceClock_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << QTime(0, 5) << "en_US" << " 12:05 AM";
    QTest::newRow("one") << QTime(1, 0) << "en_US" << " 01:00 AM";
    QTest::newRow("eleven") << QTime(11, 59) << "en_US" << " 11:59 AM";
    QTest::newRow("noon") << QTime(12, 0) << "en_US" << " 12:00 PM";
    QTest::newRow("thirteen") << QTime(13, 7) << "en_US" << " 01:07 PM";
    QTest::newRow("twenty-three") << QTime(23, 30) << "en_US" << " 11:30 PM";
    // The locale supplies the separator but not the letters: German still gets AM, and the Finnish
    // row below gets its dot with PM.
    QTest::newRow("letters stay AM/PM in German") << QTime(9, 41) << "de_DE" << " 09:41 AM";
    QTest::newRow("dot separator") << QTime(14, 15) << "fi_FI" << " 02.15 PM";
}

void TestLogic::deviceClock()
{
    QFETCH(QTime, time);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QCOMPARE(deviceClockText(time, QLocale(locale)), text);
}

// Unlike the device clock, this one takes its morning and afternoon words from outside.
void TestLogic::homeClock_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("am");
    QTest::addColumn<QString>("pm");
    QTest::addColumn<QString>("text");
    QTest::newRow("morning") << QTime(8, 3) << "vorm." << "nachm." << " 08:03 vorm.";
    QTest::newRow("afternoon") << QTime(20, 3) << "vorm." << "nachm." << " 08:03 nachm.";
    // With an empty designator the space before it stays, so the text ends in a blank.
    QTest::newRow("no designators") << QTime(20, 3) << "" << "" << " 08:03 ";
}

void TestLogic::homeClock()
{
    QFETCH(QTime, time);
    QFETCH(QString, am);
    QFETCH(QString, pm);
    QFETCH(QString, text);
    QCOMPARE(clockText(time, QLatin1Char(':'), am, pm), text);
    const QLocale us(QStringLiteral("en_US"));
    // The expected afternoon word is asked of the locale rather than written out, since its
    // spelling comes from Qt's locale data and could differ between Qt releases.
    QCOMPARE(homeClockText(QTime(20, 3), us), QStringLiteral(" 08:03 ") + us.pmText());
}

// The mode picks the function under test: 0 centres on the primary screen, 1 on the whole desktop,
// 2 on one monitor. A rectangle the mode does not use is left null.
void TestLogic::centring_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QRect>("other"); // desktop, or the active window's monitor
    QTest::addColumn<QPoint>("corner");
    QTest::newRow("screen") << 0 << QSize(770, 386) << QRect(0, 0, 1280, 1024) << QRect() << QPoint(255, 319);
    // Halves are dropped: (1024 - 281) / 2 = 371.5 gives 371, and (768 - 169) / 2 = 299.5 gives
    // 299.
    QTest::newRow("screen odd") << 0 << QSize(281, 169) << QRect(0, 0, 1024, 768) << QRect() << QPoint(371, 299);
    // Centring alone would give (640 - 770) / 2 = -65 and (300 - 386) / 2 = -43. Both are raised
    // to 0, so the window's top left corner stays on the screen.
    QTest::newRow("screen too small: clamp")
        << 0 << QSize(770, 386) << QRect(0, 0, 640, 300) << QRect() << QPoint(0, 0);
    // The width is that of both monitors together: (2560 - 383) / 2 gives 1088, so the window
    // straddles the border between them.
    QTest::newRow("desktop two monitors")
        << 1 << QSize(383, 729) << QRect(0, 0, 1280, 1024) << QRect(0, 0, 2560, 1024) << QPoint(1088, 147);
    QTest::newRow("desktop clamp")
        << 1 << QSize(383, 729) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QPoint(208, 0);
    // The monitor's own corner is added and nothing is held back: 1280 + (640 - 770) / 2 = 1215
    // and (300 - 386) / 2 = -43. Raising negative results to 0 here would fail the row.
    QTest::newRow("active monitor, no clamp")
        << 2 << QSize(770, 386) << QRect() << QRect(1280, 0, 640, 300) << QPoint(1215, -43);
}

void TestLogic::centring()
{
    QFETCH(int, mode);
    QFETCH(QSize, window);
    QFETCH(QRect, primary);
    QFETCH(QRect, other);
    QFETCH(QPoint, corner);
    const QPoint got = mode == 0 ? centredOnScreen(window, primary)
                     : mode == 1 ? centredOnDesktop(window, primary, other)
                                 : centredOnMonitor(window, other);
    QCOMPARE(got, corner);
}

// 120 units make one step. What is left over is carried to the next event, and each row gives the
// steps returned per event and the remainder at the end.
void TestLogic::wheelTotals_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("rest");
    QTest::newRow("one notch up") << QList<int>{120} << QList<int>{1} << 0;
    QTest::newRow("two halves") << QList<int>{60, 60} << QList<int>{0, 1} << 0;
    // -200 gives one step down and leaves -80; adding -40 makes -120, which is the second step and
    // leaves nothing.
    QTest::newRow("-200 then -40") << QList<int>{-200, -40} << QList<int>{-1, -1} << 0;
    QTest::newRow("+120 -240") << QList<int>{120, -240} << QList<int>{1, -2} << 0;
    // Division goes toward zero: -130 gives -1 and leaves -10, and adding 20 leaves 10. Rounding
    // down would give -2 with 110 left, and then a false step up on the second event.
    QTest::newRow("rest keeps its sign") << QList<int>{-130, 20} << QList<int>{-1, 0} << 10;
    QTest::newRow("touchpad trickle") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15} << QList<int>{0, 0, 0, 0, 0, 0, 0, 1} << 0;
}

void TestLogic::wheelTotals()
{
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, steps);
    QFETCH(int, rest);
    // A new accumulator for each row, as a remainder from one row would shift the steps of the
    // next.
    WheelAccumulator wheel;
    QList<int> got;
    for (int d : deltas)
        got << wheel.add(d);
    QCOMPARE(got, steps);
    QCOMPARE(wheel.rest(), rest);
}

// The title is the file name without its folders, cut at the first full stop, with the letters
// after the first one lowered. The first letter stays as it is, so corvane is not capitalised.
void TestLogic::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("installed") << "/usr/bin/corvane" << "corvane";
    QTest::newRow("relative") << "build/corvane" << "corvane";
    QTest::newRow("extension") << "C:/Tools/Corvane.exe" << "Corvane";
    // The cut is at the first stop, not the last: COR.VANE.bin leaves COR, which becomes Cor.
    QTest::newRow("first stop cuts") << "/opt/COR.VANE.bin" << "Cor";
    QTest::newRow("capitals lowered") << "PROJECT1" << "Project1";
    QTest::newRow("one letter") << "/x/C" << "C";
}

void TestLogic::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // The leading :: is needed, since inside the class the plain name finds the test slot, which
    // takes no argument. The slots for softwareGl and glUse do the same.
    QCOMPARE(::applicationTitle(path), title);
}

// A stop is added when the last character's code is higher than that of the stop itself, 46. Space
// (32), ! (33), ) (41) and - (45) lie below it and are left alone, while / (47), digits and
// letters get one. Empty text stays empty.
void TestLogic::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Cannot read properties of null" << "Cannot read properties of null.";
    QTest::newRow("has stop") << "Failed." << "Failed.";
    QTest::newRow("lower code: space") << "Failed " << "Failed ";
    QTest::newRow("lower code: bang") << "Failed!" << "Failed!";
    QTest::newRow("lower code: dash") << "Failed -" << "Failed -";
    QTest::newRow("higher code: slash") << "a/b" << "a/b.";
    QTest::newRow("closing bracket") << "(null)" << "(null)";
    QTest::newRow("digit") << "Error 404" << "Error 404.";
    QTest::newRow("empty") << "" << "";
}

void TestLogic::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(messageWithFullStop(message), text);
}

void TestLogic::guardCatchesWithOrWithoutReport()
{
    // The report gets the text as the box shows it, and the handler stops at
    // the failing step.
    QStringList reported;
    int steps = 0;
    // The hook is shared by the process and this one refers to local variables, so the earlier
    // hook is kept and put back at the end.
    const Guard::Report previous = Guard::setReport([&](const QString &text) { reported << text; });
    fireHandler([&] {
        ++steps;
        throw Exception(QStringLiteral("Cannot read properties of null"));
        // Not reached on purpose: if the handler carried on after the throw, steps would be 2.
        ++steps;
    });
    QCOMPARE(steps, 1);
    QCOMPARE(reported, QStringList{QStringLiteral("Cannot read properties of null.")});
    // With nobody to report to (no application object), nothing escapes either.
    Guard::setReport({});
    fireHandler([] { throw Exception(QStringLiteral("no application")); });
    // A thrown value that is no Exception has to be caught as well; the empty handler on the next
    // line must also return quietly.
    fireHandler([] { throw 42; });
    fireHandler({});
    Guard::setReport(previous);
    // Still one entry, so none of the calls made without a hook reached the first one.
    QCOMPARE(reported.size(), 1);
}

namespace {
// The second field of statm is the resident size in pages, counted here as 4096 bytes each.
// Returns -1 when the file can't be opened, as on systems without /proc.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}
} // namespace

// Builds a heap in which much memory is free yet still resident, then waits for HeapTrim to hand
// it back to the system.
void TestLogic::heapGivesBackWhatAThreadFreed()
{
    if (HeapTrim::unusedResident() < 0)
        QSKIP("the C library's heap tells nothing of what it holds");
    // Nothing calls this object directly; it has to exist while the event loop runs below.
    HeapTrim trim;
    // A thread fills its arena with blocks, a small one after each, and frees
    // the blocks: the small ones keep the C library from giving any back,
    // and the freed blocks stay resident, as after a flood of a page's messages.
    constexpr size_t Block = 32 * 1024, Total = 64 * 1024 * 1024;
    // Small blocks that stay allocated until the last check. Freeing them earlier would let
    // neighbouring free blocks join, and the C library could then shrink the heap by itself.
    std::vector<void *> pins;
    qint64 filled = 0;
    std::thread([&] {
        std::vector<void *> blocks;
        // 64 MiB in blocks of 32 KiB makes 2048 rounds. With glibc's default settings, blocks of
        // this size come from the arena and not from mappings of their own, which would go back to
        // the system as soon as they were freed.
        for (size_t n = 0; n < Total / Block; ++n) {
            blocks.push_back(std::malloc(Block));
            // Writing to the block makes its pages resident; memory that is allocated but
            // untouched would not show in the measurement.
            std::memset(blocks.back(), 1, Block);
            pins.push_back(std::malloc(64));
        }
        // Measured while the blocks are still held, so this is the peak the later figure is
        // compared with. The join makes it visible to the main thread.
        filled = residentBytes();
        for (void *block : blocks)
            std::free(block);
    }).join();
    // Confirms the set-up before the real check: the freed memory must still be resident, and more
    // than Growth of it, or the fall below would prove nothing.
    QVERIFY(HeapTrim::unusedResident() > HeapTrim::Growth);
    // The macro runs the event loop while it waits, up to ten seconds. Half of the total, 32 MiB,
    // is enough, which leaves room for memory that stays resident for other reasons.
    QTRY_VERIFY_WITH_TIMEOUT(residentBytes() < filled - qint64(Total / 2), 10000);
    for (void *pin : pins)
        std::free(pin);
}

void TestLogic::timerEnableKeepsRhythm()
{
    int ticks = 0;
    // Created disabled, so the interval can only begin with the first setEnabled below.
    TTimer timer(nullptr, {.interval = 200, .enabled = false, .onTimer = [&] { ++ticks; }});
    QSignalSpy spy(&timer, &TTimer::ticked);
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    // Enabling again must not restart the interval: re-enable every 20 ms.
    QTimer poke;
    poke.setInterval(20);
    // The poke comes ten times within one 200 ms interval. If enabling a running timer started its
    // interval anew, no tick would ever come and the wait below would run out.
    QObject::connect(&poke, &QTimer::timeout, &timer, [&] { timer.setEnabled(true); });
    poke.start();
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 1, 5000);
    timer.setEnabled(false);
    poke.stop();
    // The count is taken after both timers have stopped, so any later change must come from a tick
    // that got through while disabled.
    const int seen = ticks;
    QVERIFY(seen >= 1);
    // Disabled: a manual tick delivers nothing and no more come.
    timer.Tick();
    QCOMPARE(ticks, seen);
    QTest::qWait(0);
    QCOMPARE(timer.Enabled(), false);
}

// Sorts what the user types into addresses to load, to hand to the desktop, to refuse as debug
// addresses or as too long, and text that is no address. The debug rows repeat a few hosts in many
// spellings, because the verdict must follow the address the engine would end up with and not the
// characters typed.
void TestLogic::typedAddresses_data()
{
    using AddressPolicy::Typed;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Typed>("kind");
    QTest::newRow("words") << "hello world" << Typed::NotAnAddress;
    QTest::newRow("empty") << "" << Typed::NotAnAddress;
    QTest::newRow("spaces") << "   " << Typed::NotAnAddress;
    QTest::newRow("host with a space") << "a b.com" << Typed::NotAnAddress;
    QTest::newRow("bare host") << "example.com" << Typed::Load;
    QTest::newRow("http") << "http://127.0.0.1:8080/x" << Typed::Load;
    QTest::newRow("javascript stays the user's own") << "javascript:void(0)" << Typed::Load;
    QTest::newRow("data stays the user's own") << "data:text/html,x" << Typed::Load;
    // The scheme alone decides nothing: this chrome address loads, while the ones below are
    // refused by their host.
    QTest::newRow("engine information page") << "chrome://gpu" << Typed::Load;
    QTest::newRow("gpucrash") << "chrome://gpucrash" << Typed::DebugAddress;
    QTest::newRow("browser crash") << "chrome://inducebrowsercrashforrealz" << Typed::DebugAddress;
    QTest::newRow("ui thread hang") << "chrome://uithreadhang" << Typed::DebugAddress;
    QTest::newRow("renderer kill") << "chrome://kill/" << Typed::DebugAddress;
    QTest::newRow("renderer hang") << "chrome://hang" << Typed::DebugAddress;
    QTest::newRow("memory exhaust") << "chrome://memory-exhaust" << Typed::DebugAddress;
    QTest::newRow("gpu hang") << "chrome://gpuhang" << Typed::DebugAddress;
    QTest::newRow("crash sub-path") << "chrome://crash/gpu/use-after-free" << Typed::DebugAddress;
    QTest::newRow("capitals") << "CHROME://GpuCrash/" << Typed::DebugAddress;
    QTest::newRow("no slashes") << "chrome:gpucrash" << Typed::DebugAddress;
    QTest::newRow("three slashes") << "chrome:///gpucrash" << Typed::DebugAddress;
    QTest::newRow("escaped letter") << "chrome://%67pucrash" << Typed::DebugAddress;
    QTest::newRow("escaped, no slashes") << "chrome:%67pucrash" << Typed::DebugAddress;
    // The three escaped bytes are the full-width g, U+FF47, which host name rules turn into a
    // plain g. The escape ends before the p because p is no hex digit.
    QTest::newRow("full-width letters") << QString::fromUtf8("chrome://\xef\xbd\x87pucrash") << Typed::DebugAddress;
    QTest::newRow("query and trailing dot") << "chrome://gpucrash./?x" << Typed::DebugAddress;
    QTest::newRow("surrounding spaces") << " chrome://gpucrash " << Typed::DebugAddress;
    QTest::newRow("source of one shows only text") << "view-source:chrome://gpucrash" << Typed::Load;
    QTest::newRow("mailto") << "mailto:a@example.com" << Typed::External;
    QTest::newRow("ssh") << "ssh://host" << Typed::External;
    QTest::newRow("tel") << "tel:+15550100" << Typed::External;
    QTest::newRow("irc") << "irc://irc.example.net/x" << Typed::External;
    QTest::newRow("ftp goes to the desktop too") << "ftp://example.com/" << Typed::External;
    const QString data = QStringLiteral("data:,");
    // The prefix counts toward the limit, so the filler is shortened by its size and the whole
    // address is exactly MaxLength long. The next row is one character over.
    QTest::newRow("longest the engine takes") << data + QString(AddressPolicy::MaxLength - data.size(), QLatin1Char('a'))
                                              << Typed::Load;
    QTest::newRow("one more") << data + QString(AddressPolicy::MaxLength - data.size() + 1, QLatin1Char('a'))
                              << Typed::TooLong;
    // The limit applies to the encoded address. Each < becomes %3C, three characters for one, so
    // MaxLength / 3 + 1 of them pass the limit although the typed text is far shorter.
    QTest::newRow("long once encoded") << data + QString(AddressPolicy::MaxLength / 3 + 1, QLatin1Char('<'))
                                       << Typed::TooLong;
}

void TestLogic::typedAddresses()
{
    QFETCH(QString, text);
    QFETCH(AddressPolicy::Typed, kind);
    const AddressPolicy::TypedAddress typed = AddressPolicy::typed(text);
    QCOMPARE(int(typed.kind), int(kind));
    // The address must match Qt's own reading of the text for the refused and external kinds too.
    // For text that is no address, only the kind is settled.
    if (kind != AddressPolicy::Typed::NotAnAddress)
        QCOMPARE(typed.url, QUrl::fromUserInput(text));
}

// Decides what happens when a page opens a window, from the target and the page that opened it.
// The same file address is refused to a web page and loaded for a local one, so both addresses are
// needed.
void TestLogic::newWindows_data()
{
    using AddressPolicy::NewWindow;
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<NewWindow>("verdict");
    const QString web = QStringLiteral("http://127.0.0.1:5/page");
    const QString local = QStringLiteral("file:///home/u/page.html");
    QTest::newRow("web page") << "https://example.com/" << web << NewWindow::Load;
    QTest::newRow("no address") << "" << web << NewWindow::Refuse;
    QTest::newRow("blank, or refused by a newer engine") << "about:blank" << web << NewWindow::Refuse;
    QTest::newRow("refused by the engine") << "about:blank#blocked" << web << NewWindow::Refuse;
    QTest::newRow("other engine page") << "about:version" << web << NewWindow::Refuse;
    QTest::newRow("data") << "data:text/html,<form>" << web << NewWindow::Refuse;
    QTest::newRow("program resource") << "qrc:/readme/readme.htm" << web << NewWindow::Refuse;
    QTest::newRow("local file") << "file:///etc/passwd" << web << NewWindow::Refuse;
    QTest::newRow("engine page") << "chrome://gpu" << web << NewWindow::Refuse;
    QTest::newRow("engine crash") << "chrome://gpucrash" << web << NewWindow::Refuse;
    QTest::newRow("view-source") << "view-source:http://127.0.0.1:5/" << web << NewWindow::Refuse;
    QTest::newRow("javascript") << "javascript:alert(1)" << web << NewWindow::Refuse;
    QTest::newRow("filesystem") << "filesystem:http://127.0.0.1:5/temporary/x" << web << NewWindow::Refuse;
    // A blob address carries the origin that made it. This one has the opener's host and port 5
    // and loads; the next differs only in its port, 6, and is refused.
    QTest::newRow("own blob") << "blob:http://127.0.0.1:5/0f1e" << web << NewWindow::Load;
    QTest::newRow("other site's blob") << "blob:http://127.0.0.1:6/0f1e" << web << NewWindow::Refuse;
    QTest::newRow("mail link") << "mailto:a@example.com" << web << NewWindow::External;
    QTest::newRow("local to local") << "file:///home/u/other.html" << local << NewWindow::Load;
    QTest::newRow("local to web") << "https://example.com/" << local << NewWindow::Load;
    // A local page may be known by its file address or by the one it is served under; the rows
    // below show that both count as local openers.
    const QString served = QStringLiteral("corvane-file:/home/u/page.html");
    QTest::newRow("served local to local") << "file:///home/u/other.html" << served << NewWindow::Load;
    QTest::newRow("served local to served") << "corvane-file:/home/u/other.html" << served << NewWindow::Load;
    QTest::newRow("web to served local") << "corvane-file:/etc/passwd" << web << NewWindow::Refuse;
    QTest::newRow("from a typed data page") << "data:text/html,x" << "data:text/html,y" << NewWindow::Refuse;
}

void TestLogic::newWindows()
{
    QFETCH(QString, target);
    QFETCH(QString, opener);
    QFETCH(AddressPolicy::NewWindow, verdict);
    QCOMPARE(int(AddressPolicy::newWindow(QUrl(target), QUrl(opener))), int(verdict));
}

// Covers requests by who starts them, the page they belong to, the target and the kind of use. A
// local page has an opaque origin, so its initiator is empty and the first party has to tell it
// apart from a web page's opaque frame.
void TestLogic::localPageRequests_data()
{
    using LocalFiles::Request;
    QTest::addColumn<QString>("initiator"); // empty: the user, or a local page's opaque origin
    QTest::addColumn<QString>("firstParty");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Request>("kind");
    QTest::addColumn<bool>("allowed");
    const QString page = QStringLiteral("corvane-file:/home/u/page.html");
    const QString picture = QStringLiteral("corvane-file:/home/u/picture.png");
    const QString web = QStringLiteral("http://127.0.0.1:5/");
    QTest::newRow("local loads local") << "" << page << picture << Request::Load << true;
    // A local page may show a neighbouring file, as in the row before, but may not read its
    // contents.
    QTest::newRow("local reads local") << "" << page << "corvane-file:/home/u/notes.txt" << Request::Read << false;
    QTest::newRow("local loads web") << "" << page << "http://127.0.0.1:5/picture.png" << Request::Load << true;
    // True only means that this rule raises no objection.
    QTest::newRow("local reads web: the engine's rules") << "" << page << web << Request::Read << true;
    QTest::newRow("local to data frame") << "" << page << "data:text/html,x" << Request::Load << true;
    QTest::newRow("local follows a link") << "" << page << "corvane-file:/home/u/other.html" << Request::Navigate << true;
    // Local pages reach other files through the served scheme; the plain file scheme is refused to
    // them even for a picture in the same folder.
    QTest::newRow("local loads file:") << "" << page << "file:///home/u/picture.png" << Request::Load << false;
    QTest::newRow("local goes to file:") << "corvane-file:/home/u/page.html" << page << "file:///etc/" << Request::Navigate << false;
    QTest::newRow("web loads local") << web << web << "corvane-file:/etc/passwd" << Request::Load << false;
    // A known initiator outweighs the first party: the page around the frame is local, but the
    // request comes from the web.
    QTest::newRow("web's frame in a local page") << web << page << picture << Request::Load << false;
    QTest::newRow("web's opaque frame loads local") << "" << web << picture << Request::Load << false;
    QTest::newRow("web goes to local") << web << web << page << Request::Navigate << false;
    QTest::newRow("web loads file:") << web << web << "file:///etc/passwd" << Request::Load << false;
    QTest::newRow("data page loads file:") << "data:text/html,x" << "data:text/html,x" << "file:///etc/passwd"
                                           << Request::Load << false;
    // With neither an initiator nor a first party, the request is the user's own and may go to
    // local pages and, in the next row, to folders.
    QTest::newRow("typed local: no initiator") << "" << "" << page << Request::Navigate << true;
    QTest::newRow("typed folder") << "" << "" << "file:///home/u/" << Request::Navigate << true;
    // A folder listing may lead to a served page when the user follows an entry, but the next row
    // shows that it may not load files as parts of itself.
    QTest::newRow("listing to a file") << "file:///home/u/" << "file:///home/u/" << page << Request::Navigate << true;
    QTest::newRow("listing loads a file") << "file:///home/u/" << "file:///home/u/" << "file:///home/u/x.png"
                                          << Request::Load << false;
    QTest::newRow("web to web") << web << web << "http://example.com/" << Request::Read << true;
}

void TestLogic::localPageRequests()
{
    QFETCH(QString, initiator);
    QFETCH(QString, firstParty);
    QFETCH(QString, target);
    QFETCH(LocalFiles::Request, kind);
    QFETCH(bool, allowed);
    QCOMPARE(LocalFiles::mayRequest(QUrl(initiator), QUrl(firstParty), QUrl(target), kind), allowed);
}

// Each pair is checked in both directions. The served form changes the scheme and drops the empty
// host, while a web address passes through unchanged.
void TestLogic::localAddressesAsServedAndShown_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("served");
    QTest::newRow("file") << "file:///home/u/page.html" << "corvane-file:/home/u/page.html";
    QTest::newRow("escapes") << "file:///home/u/a%20b%23c.html" << "corvane-file:/home/u/a%20b%23c.html";
    QTest::newRow("query and fragment") << "file:///home/u/p.html?q=1#part" << "corvane-file:/home/u/p.html?q=1#part";
    QTest::newRow("web") << "http://127.0.0.1:5/page" << "http://127.0.0.1:5/page";
}

void TestLogic::localAddressesAsServedAndShown()
{
    QFETCH(QString, shown);
    QFETCH(QString, served);
    // Compared fully encoded, since a decoded %23 would read as the start of a fragment and a file
    // named a b#c.html would look like another address.
    QCOMPARE(LocalFiles::served(QUrl(shown)).toString(QUrl::FullyEncoded), served);
    QCOMPARE(LocalFiles::shownAs(QUrl(served)).toString(QUrl::FullyEncoded), shown);
}

// What was typed goes into an HTML page, so it must come out as text: markup characters are
// escaped, very long text is cut and empty text gets a sentence of its own.
void TestLogic::noticesQuoteTextAsText()
{
    const QString markup = NoticePage::notAnAddress(QStringLiteral("<img src=x onerror=alert(1)> & \"q\""));
    QVERIFY(markup.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;q&quot;")));
    QVERIFY(!markup.contains(QStringLiteral("<img")));
    QVERIFY(markup.contains(QStringLiteral("<title>Not an address</title>")));
    const QString refused = NoticePage::debugAddress(QStringLiteral("chrome://gpucrash"));
    QVERIFY(refused.contains(QStringLiteral("<title>Address refused</title>")));
    QVERIFY(refused.contains(QStringLiteral("chrome://gpucrash")));
    // Long text is quoted in part: the notice stays far below the engine's limit.
    const QString huge(3 * 1024 * 1024, QLatin1Char('w'));
    const QString cut = NoticePage::notAnAddress(huge);
    // Together these two checks fix the cut exactly: QuotedLength letters followed by an ellipsis,
    // and no run that is one letter longer.
    QVERIFY(cut.contains(QString(NoticePage::QuotedLength, QLatin1Char('w')) + QChar(0x2026)));
    QVERIFY(!cut.contains(QString(NoticePage::QuotedLength + 1, QLatin1Char('w'))));
    QVERIFY(NoticePage::tooLong(2097153, AddressPolicy::MaxLength).contains(QStringLiteral("2,097,153")));
    QVERIFY(NoticePage::notAnAddress(QString()).contains(QStringLiteral("Nothing was typed")));
}

void TestLogic::noticeAddressesKeepWhatWasTyped()
{
    NoticeAddresses notices;
    // The same text gets a new address each time, so an address stands for one notice and not for
    // its wording.
    const QUrl first = notices.add(QStringLiteral("hello world"));
    const QUrl second = notices.add(QStringLiteral("hello world"));
    QVERIFY(first != second);
    QCOMPARE(notices.typed(first), std::optional<QString>(QStringLiteral("hello world")));
    // An address that was never a notice gives no value at all, which differs from a notice whose
    // text is empty.
    QCOMPARE(notices.typed(QUrl(QStringLiteral("about:blank"))), std::nullopt);
    QCOMPARE(notices.typed(QUrl(QStringLiteral("http://127.0.0.1/"))), std::nullopt);
    // No page can open a notice's address: the engine hands its scheme to the desktop.
    QVERIFY(AddressPolicy::isExternal(first));
    // Adding Kept more entries pushes out the two from above. The old address is still recognised
    // as a notice, so a value comes back, but its text is gone and reads as empty.
    for (int i = 0; i < NoticeAddresses::Kept; ++i)
        notices.add(QString::number(i));
    QCOMPARE(notices.typed(first), std::optional<QString>(QString()));
}

// Turns an offered name into one fit for a file: dots and spaces at the front go, separators and
// invisible or control characters become underscores, and the result is cut to 200 bytes. If
// nothing is left, the name is download.
void TestLogic::downloadNames_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("proposed");
    const QString a200(200, QLatin1Char('a'));
    const QString e300 = QString(150, QChar(0x00E9)); // two bytes each
    QTest::newRow("plain") << "report 2026.pdf" << "report 2026.pdf";
    QTest::newRow("hidden file") << ".bashrc" << "bashrc";
    QTest::newRow("dots and spaces before") << " . .profile" << "profile";
    QTest::newRow("dot") << "." << "download";
    QTest::newRow("dot dot") << ".." << "download";
    QTest::newRow("empty") << "" << "download";
    QTest::newRow("space") << " " << "download";
    // The dots at the front are dropped and each slash becomes an underscore; the dots further in
    // can stay, since without slashes they no longer name a folder.
    QTest::newRow("folders") << "../../.ssh/authorized_keys" << "_.._.ssh_authorized_keys";
    QTest::newRow("backslash") << "a\\b.txt" << "a_b.txt";
    QTest::newRow("right-to-left override") << QString::fromUtf8("invoice\u202Efdp.exe") << "invoice_fdp.exe";
    QTest::newRow("zero-width space") << QString::fromUtf8("pay\u200Bpal.exe") << "pay_pal.exe";
    QTest::newRow("no-break space") << QString::fromUtf8("a\u00A0b") << "a_b";
    QTest::newRow("control") << QString::fromUtf8("a\nb\tc") << "a_b_c";
    QTest::newRow("letters kept") << QString::fromUtf8("r\u00E9sum\u00E9 \u4E2D.txt")
                                  << QString::fromUtf8("r\u00E9sum\u00E9 \u4E2D.txt");
    QTest::newRow("200 bytes") << a200 << a200;
    // 296 letters and .pdf make 300 bytes. The extension is kept and the stem shortened to 196,
    // which makes 200 again.
    QTest::newRow("300 bytes, extension kept") << QString(296, QLatin1Char('a')) + ".pdf"
                                               << QString(196, QLatin1Char('a')) + ".pdf";
    // The extension takes 4 of the 200 bytes, and the remaining 196 hold 98 letters of two bytes
    // each. Cutting by characters would pass the limit, and cutting by bytes alone could split a
    // letter.
    QTest::newRow("two-byte letters not split") << e300 + ".txt" << QString(98, QChar(0x00E9)) + ".txt";
    QTest::newRow("no extension") << QString(300, QLatin1Char('b')) << QString(200, QLatin1Char('b'));
    // An extension longer than the limit can't be kept whole, so the name is cut at its end like
    // one without an extension: 2 + 198 = 200.
    QTest::newRow("long extension cut as a whole") << "x." + QString(298, QLatin1Char('c'))
                                                   << "x." + QString(198, QLatin1Char('c'));
}

void TestLogic::downloadNames()
{
    QFETCH(QString, offered);
    QFETCH(QString, proposed);
    const QString name = DownloadName::proposed(offered);
    QCOMPARE(name, proposed);
    // These last checks state what holds for any result, whatever the row: within the byte limit,
    // not hidden and without a slash.
    QVERIFY(name.toUtf8().size() <= DownloadName::MaxBytes);
    QVERIFY(!name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')));
}

// Tells whether GL would be drawn by the processor. Settings given to Mesa count on any platform;
// the display hints count only under X11.
void TestLogic::softwareGl_data()
{
    QTest::addColumn<QByteArray>("libglAlwaysSoftware");
    QTest::addColumn<QByteArray>("galliumDriver");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<bool>("localDisplay");
    QTest::addColumn<bool>("directRendering");
    QTest::addColumn<bool>("software");
    QTest::newRow("desktop with DRI") << QByteArray() << QByteArray() << true << true << true << false;
    QTest::newRow("Xvfb, VNC: no DRI") << QByteArray() << QByteArray() << true << true << false << true;
    // Direct rendering is reported here, yet a display that is not local still means software.
    QTest::newRow("ssh forwarding") << QByteArray() << QByteArray() << true << false << true << true;
    QTest::newRow("Mesa told: 1") << QByteArray("1") << QByteArray() << true << true << true << true;
    QTest::newRow("Mesa told: true") << QByteArray("true") << QByteArray() << true << true << true << true;
    // The value is read, not just its presence: 0 leaves the answer to the other hints.
    QTest::newRow("Mesa told: 0") << QByteArray("0") << QByteArray() << true << true << true << false;
    QTest::newRow("llvmpipe asked for") << QByteArray() << QByteArray("llvmpipe") << true << true << true << true;
    // The driver name is compared without regard to capitals.
    QTest::newRow("softpipe asked for") << QByteArray() << QByteArray("SoftPipe") << true << true << true << true;
    QTest::newRow("hardware driver asked for") << QByteArray() << QByteArray("iris") << true << true << true << false;
    // The same lack of direct rendering that meant software under X11 is ignored here.
    QTest::newRow("Wayland") << QByteArray() << QByteArray() << false << true << false << false;
    QTest::newRow("Wayland, Mesa told") << QByteArray("1") << QByteArray() << false << true << false << true;
}

void TestLogic::softwareGl()
{
    GlHints hints;
    QFETCH(QByteArray, libglAlwaysSoftware);
    QFETCH(QByteArray, galliumDriver);
    QFETCH(bool, x11);
    QFETCH(bool, localDisplay);
    QFETCH(bool, directRendering);
    hints.libglAlwaysSoftware = libglAlwaysSoftware;
    hints.galliumDriver = galliumDriver;
    hints.x11 = x11;
    hints.localDisplay = localDisplay;
    hints.directRendering = directRendering;
    QTEST(::softwareGl(hints), "software");
}

// Combines the user's own renderer settings with the finding about software GL. A chosen Quick or
// RHI backend is respected before anything else; without one, the GL integration and the software
// flag decide.
void TestLogic::glUse_data()
{
    QTest::addColumn<QByteArray>("quick");
    QTest::addColumn<QByteArray>("rhi");
    QTest::addColumn<QByteArray>("xcbGl");
    QTest::addColumn<bool>("software");
    QTest::addColumn<GlUse>("use");
    const QByteArray unset;
    QTest::newRow("hardware GL") << unset << unset << unset << false << GlUse::Hardware;
    QTest::newRow("software GL") << unset << unset << unset << true << GlUse::NoDriver;
    // These are empty but not null, unlike the unset ones, and must count as not chosen all the
    // same.
    QTest::newRow("set but empty, as Qt reads it") << QByteArray("") << QByteArray("") << QByteArray("") << true
                                                   << GlUse::NoDriver;
    QTest::newRow("Quick backend chosen") << QByteArray("software") << unset << unset << true << GlUse::Hardware;
    QTest::newRow("RHI backend chosen") << unset << QByteArray("opengl") << unset << true << GlUse::Hardware;
    // With software GL, a chosen integration leads to SoftwareView and not to NoDriver, as the
    // user has asked for GL. With hardware GL, in the next row, it changes nothing.
    QTest::newRow("GL integration chosen, software") << unset << unset << QByteArray("xcb_egl") << true << GlUse::SoftwareView;
    QTest::newRow("GL integration chosen, hardware") << unset << unset << QByteArray("xcb_glx") << false << GlUse::Hardware;
    QTest::newRow("no GL chosen") << unset << unset << QByteArray("none") << false << GlUse::NoDriver;
    // Fixes the order of the checks: none would give NoDriver, as in the row before, but the
    // chosen backend is looked at first.
    QTest::newRow("no GL and a backend chosen") << QByteArray("software") << unset << QByteArray("none") << false
                                                << GlUse::Hardware;
}

void TestLogic::glUse()
{
    QFETCH(QByteArray, quick);
    QFETCH(QByteArray, rhi);
    QFETCH(QByteArray, xcbGl);
    QFETCH(bool, software);
    QTEST(::glUse(RendererChoice{quick, rhi, xcbGl}, software), "use");
}

// The merged line holds the program's switches first and the user's after them, with single spaces
// between. A switch of the program is left out when the user has set one of the same name,
// whatever its value.
void TestLogic::engineFlagsMerge_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArrayList>("ours");
    QTest::addColumn<QByteArray>("merged");
    const QByteArrayList zygote{"--no-unsandboxed-zygote"};
    QTest::newRow("user set none") << QByteArray() << zygote << QByteArray("--no-unsandboxed-zygote");
    QTest::newRow("only spaces") << QByteArray("  ") << zygote << QByteArray("--no-unsandboxed-zygote");
    QTest::newRow("user's kept after ours") << QByteArray(" --enable-logging   --v=1 ") << zygote
                                          << QByteArray("--no-unsandboxed-zygote --enable-logging --v=1");
    QTest::newRow("user set ours") << QByteArray("--no-unsandboxed-zygote") << zygote
                                   << QByteArray("--no-unsandboxed-zygote");
    // One dash and two name the same switch, and the user's spelling is kept as typed.
    QTest::newRow("user set ours, one dash") << QByteArray("-no-unsandboxed-zygote --v=1") << zygote
                                             << QByteArray("-no-unsandboxed-zygote --v=1");
    // Names are compared without the part after the equals sign, so the user's 3 drops the
    // program's 1 and only the second switch is added.
    QTest::newRow("user's value wins") << QByteArray("--renderer-process-limit=3")
                                       << QByteArrayList{"--renderer-process-limit=1", "--no-unsandboxed-zygote"}
                                       << QByteArray("--no-unsandboxed-zygote --renderer-process-limit=3");
    // The whole name must match. A comparison by prefix would take the longer switch for the
    // program's own and leave that one out.
    QTest::newRow("a longer name is another switch") << QByteArray("--no-unsandboxed-zygote-x") << zygote
                                                     << QByteArray("--no-unsandboxed-zygote --no-unsandboxed-zygote-x");
}

void TestLogic::engineFlagsMerge()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArrayList, ours);
    QTEST(mergedEngineFlags(user, ours), "merged");
}

// The class has Q_OBJECT but lives in a .cpp file, so the code moc generates for it is included
// below, after the class is complete. Without it the meta-object would be undefined and the
// program would not link.
CORVANE_TEST_MAIN(TestLogic)
#include "tst_logic.moc"
