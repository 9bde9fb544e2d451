// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The real program under a window manager (openbox in the test's own
// display): windows keep their places through the round trips to the home
// screen, and the page's pop-ups open at the handset, not where it once was.
#include "PageServer.h"
#include "XTools.h"

#include <QTemporaryDir>

namespace {
const QPoint ViewOffset(130, 112);
const QSize ViewSize(484, 200);
const QString About = QStringLiteral("About Corvane Web Simulator");

void drag(QPoint from, QPoint to, const QString &modifier)
{
    run("xdotool", {"mousemove", QString::number(from.x()), QString::number(from.y())});
    run("xdotool", {"keydown", modifier, "mousedown", "1"});
    for (int step = 1; step <= 8; ++step) {
        const QPoint p = from + (to - from) * step / 8;
        run("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    run("xdotool", {"mouseup", "1", "keyup", modifier});
}

// The manager's own close, as a user gives it: Alt+F4 on the active window.
void closeByManager(const QString &id)
{
    // Only once the manager has made it the active window: Alt+F4 closes
    // whatever is active, and the device window may still be.
    QVERIFY(eventually([&] {
        run("xdotool", {"windowactivate", id});
        return run("xdotool", {"getactivewindow"}).trimmed() == id;
    }, 20000));
    run("xdotool", {"key", "alt+F4"});
}
} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void popupsOpenAtTheHandset_data();
    void popupsOpenAtTheHandset();
    void aboutBoxKeepsItsPlace();
    void closesByTheManager();
    void cleanupTestCase();

private:
    void roundTripToHome();
    QRect openPopup(const QString &button, QPoint at);

    QTemporaryDir m_home;
    QProcess m_wm;
    QProcess m_program;
    PageServer m_pages;
    QSize m_root;
    QPoint m_homePlace;
};

void TestWindowManager::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    m_root = rootSize();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath("cache"));
    m_wm.setProcessEnvironment(env);
    m_wm.start(QStringLiteral("openbox"), {"--sm-disable"});
    QVERIFY2(m_wm.waitForStarted(), "openbox is needed: scripts/setup-deps --test");
    QVERIFY(eventually([] {
        return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains(QLatin1String("window id"));
    }, 20000));

    m_pages.add("select", "<!DOCTYPE html><html style='background:#3060c0'><head><title>Pop-ups</title></head>"
                          "<body style='margin:0'><select style='position:absolute;left:10px;top:20px;width:200px;"
                          "font-size:20px'><option>one</option><option>two</option><option>three</option>"
                          "</select></body></html>");
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(m_program.waitForStarted());
    // The splash closed early stays until its own end, and the device window
    // comes after that, not at the close. (Its five seconds are counted where
    // the test drives the clock, in the flow test.)
    // Managed first: the manager's reparenting unmaps and maps it again, and
    // the device window is mapped (at opacity 0) once the program's loop runs.
    QVERIFY(eventually([] {
        return viewable(Splash) && viewable(Device)
            && run("xprop", {"-id", window(Splash).id, "_NET_FRAME_EXTENTS"}).contains(QLatin1Char('='));
    }, 60000));
    closeByManager(window(Splash).id);
    QVERIFY(eventually([] { return !viewable(Splash); }, 60000));
    QVERIFY(eventually([] { return settled(Device) && !viewable(Splash); }, 60000));
    const QPoint device = window(Device).geometry.topLeft();
    QCOMPARE(device, QPoint((m_root.width() - 770) / 2, (m_root.height() - 386) / 2));
    navigate(device, m_pages.url("select"));
    QVERIFY(eventually([&] {
        const QImage shot = screenshot();
        return (shot.pixel(device + ViewOffset + QPoint(300, 150)) & 0xffffff) == 0x3060c0;
    }, 30000));
}

void TestWindowManager::roundTripToHome()
{
    const QPoint device = window(Device).geometry.topLeft();
    click(device + QPoint(661, 192));
    QVERIFY(eventually([] { return settled(Home); }, 20000));
    QVERIFY(!viewable(Device));
    const QPoint home = window(Home).geometry.topLeft();
    if (m_homePlace.isNull())
        m_homePlace = home;
    QCOMPARE(home, m_homePlace);
    click(home + QPoint(231, 558)); // browser icon in the dock
    QVERIFY(eventually([] { return settled(Device) && !viewable(Home); }, 20000));
    QCOMPARE(window(Device).geometry.topLeft(), device);
}

QRect TestWindowManager::openPopup(const QString &button, QPoint at)
{
    run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", button});
    QList<QRect> open;
    eventually([&] { return !(open = popups()).isEmpty(); }, 10000);
    run("xdotool", {"key", "Escape"});
    eventually([] { return popups().isEmpty(); }, 10000);
    return open.value(0);
}

void TestWindowManager::popupsOpenAtTheHandset_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QPoint>("at"); // in the page
    QTest::newRow("list after an Alt-drag") << "alt-drag" << QPoint(470, 560) << "1" << QPoint(50, 20);
    QTest::newRow("menu after an Alt-drag") << "alt-drag" << QPoint(20, 600) << "3" << QPoint(300, 120);
    QTest::newRow("list after the manager's move") << "move" << QPoint(480, 40) << "1" << QPoint(50, 20);
    QTest::newRow("menu after the manager's move") << "move" << QPoint(300, 620) << "3" << QPoint(300, 120);
}

void TestWindowManager::popupsOpenAtTheHandset()
{
    QFETCH(QString, move);
    QFETCH(QPoint, to);
    QFETCH(QString, button);
    QFETCH(QPoint, at);
    const Window device = window(Device);
    if (move == QLatin1String("alt-drag")) {
        const QPoint grip = device.geometry.topLeft() + QPoint(40, 300); // bare skin
        drag(grip, grip + to - device.geometry.topLeft(), "alt");
    } else {
        run("xdotool", {"windowmove", device.id, QString::number(to.x()), QString::number(to.y())});
    }
    QVERIFY(eventually([&] { return window(Device).geometry.topLeft() == to; }, 10000));

    // Each round trip maps the window anew; every one must leave the pop-ups in place.
    for (int trip = 0; trip < 3; ++trip) {
        roundTripToHome();
        const QRect view(to + ViewOffset, ViewSize);
        const QRect popup = openPopup(button, view.topLeft() + at);
        QVERIFY2(!popup.isNull(), "no pop-up opened");
        // A menu with too little room below the pointer opens upwards from it.
        QVERIFY2(view.contains(popup.topLeft()) || view.contains(popup.bottomLeft()),
                 qPrintable(QStringLiteral("trip %1: pop-up at %2,%3, page at %4,%5")
                                .arg(trip).arg(popup.x()).arg(popup.y()).arg(view.x()).arg(view.y())));
    }
}

void TestWindowManager::aboutBoxKeepsItsPlace()
{
    const QPoint device = window(Device).geometry.topLeft();
    const QPoint centred((m_root.width() - 426) / 2, (m_root.height() - 261) / 2);
    for (int showing = 0; showing < 2; ++showing) {
        run("xdotool", {"mousemove", QString::number(device.x() + 40), QString::number(device.y() + 300), "click", "3"});
        QList<QRect> menu;
        QVERIFY(eventually([&] { return !(menu = popups()).isEmpty(); }, 10000));
        click(menu.first().topLeft() + QPoint(20, 12)); // About
        QVERIFY(eventually([] { return viewable(About); }, 10000));
        QCOMPARE(window(About).geometry.topLeft(), centred);
        click(centred + QPoint(204, 243)); // Close
        QVERIFY(eventually([] { return !viewable(About); }, 10000));
        roundTripToHome();
    }
    QCOMPARE(window(Device).geometry.topLeft(), device);
}

void TestWindowManager::closesByTheManager()
{
    // The About box closed by the manager hides, and the program goes on.
    const QPoint device = window(Device).geometry.topLeft();
    run("xdotool", {"mousemove", QString::number(device.x() + 40), QString::number(device.y() + 300), "click", "3"});
    QList<QRect> menu;
    QVERIFY(eventually([&] { return !(menu = popups()).isEmpty(); }, 10000));
    click(menu.first().topLeft() + QPoint(20, 12)); // About
    QVERIFY(eventually([] { return viewable(About); }, 10000));
    closeByManager(window(About).id);
    QVERIFY(eventually([] { return !viewable(About); }, 10000));
    QCOMPARE(m_program.state(), QProcess::Running);
    QVERIFY(viewable(Device));

    // The home screen is then the one window shown: closing it ends the program.
    click(device + QPoint(661, 192));
    QVERIFY(eventually([] { return settled(Home); }, 20000));
    closeByManager(window(Home).id);
    QVERIFY(m_program.waitForFinished(30000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

void TestWindowManager::cleanupTestCase()
{
    for (QProcess *p : {&m_program, &m_wm})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
            p->waitForFinished();
        }
}

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_wm.moc"
