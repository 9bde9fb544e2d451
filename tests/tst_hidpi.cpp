// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The real program on a high-density screen (QT_SCALE_FACTOR): every
// picture drawn at the screen's resolution, the shape and the hot spots where
// the logical layout puts them, and no pixel of the colour key left showing.
#include "XTools.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>

namespace {
const QRgb Key = qRgb(21, 22, 5);
const QString About = QStringLiteral("About Corvane Web Simulator");

// 2x2 blocks of device pixels (from the window's corner) that are not one
// colour: a picture blown up from 1x has none.
int mixedBlocks(const QImage &window, const QRect &logical)
{
    const QRect device(logical.topLeft() * 2, logical.size() * 2);
    int mixed = 0;
    for (int y = device.top(); y < device.bottom(); y += 2)
        for (int x = device.left(); x < device.right(); x += 2) {
            const QRgb c = window.pixel(x, y);
            if (window.pixel(x + 1, y) != c || window.pixel(x, y + 1) != c || window.pixel(x + 1, y + 1) != c)
                ++mixed;
        }
    return mixed;
}

int keyPixels(const QImage &window)
{
    int count = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            count += (window.pixel(x, y) & 0xffffff) == (Key & 0xffffff);
    return count;
}

// How many colours the pixels in that rectangle of device pixels have.
int colours(const QImage &window, const QRect &area)
{
    QSet<QRgb> seen;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            seen.insert(window.pixel(x, y));
    return int(seen.size());
}

QImage shotOf(const Window &w)
{
    return screenshot().copy(w.geometry).convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestHighDensity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowsAtScale_data();
    void windowsAtScale();
    void cleanup();

private:
    QTemporaryDir m_dir;
    QProcess m_program;
};

void TestHighDensity::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    QVERIFY(QDir().mkpath(m_dir.filePath("runtime")));
    QFile::setPermissions(m_dir.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    run(QStringLiteral("xsetroot"), {"-solid", "#b03060"});
}

void TestHighDensity::windowsAtScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("shape"); // of the device window, in device pixels
    QTest::newRow("2x") << 2.0 << "1512x748+28+12";
    QTest::newRow("1.5x") << 1.5 << "1134x561+21+9";
}

void TestHighDensity::windowsAtScale()
{
    QFETCH(qreal, scale);
    QFETCH(QString, shape);
    const bool twice = scale == 2;
    auto device = [scale](int logical) { return int(std::lround(logical * scale)); };
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.path());
    env.insert("XDG_RUNTIME_DIR", m_dir.filePath("runtime"));
    env.insert("QT_SCALE_FACTOR", QString::number(scale));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(m_program.waitForStarted());

    // The splash: its logo and handset pictures.
    Window splash;
    QVERIFY(eventually([&] { return (splash = window(Splash)).viewable; }, 30000));
    QCOMPARE(splash.geometry.size(), QSize(device(281), device(169)));
    if (twice)
        QVERIFY2(eventually([&] {
            const QImage shot = shotOf(splash);
            return mixedBlocks(shot, QRect(57, 41, 47, 59)) > 40 && mixedBlocks(shot, QRect(129, 41, 100, 69)) > 40;
        }, 4000), "splash pictures");

    // The device window: zoom buttons, home button and the handset's corner.
    QVERIFY(eventually([] { return settled(Device) && !viewable(Splash); }, 60000));
    const Window handset = window(Device);
    QCOMPARE(handset.geometry.size(), QSize(device(770), device(386)));
    QCOMPARE(handset.shape, shape);
    // Once the read-me's text shows in the screen, the window is drawn whole:
    // the page comes in the same flush as the pictures around it.
    QImage shot;
    QVERIFY2(eventually([&] {
        shot = shotOf(handset);
        return colours(shot, QRect(device(272), device(210), device(200), device(80))) > 1;
    }, 30000), "the read-me");
    QCOMPARE(keyPixels(shot), 0);
    if (twice) {
        QVERIFY2(mixedBlocks(shot, QRect(736, 34, 34, 38)) > 30, "zoom out");
        QVERIFY2(mixedBlocks(shot, QRect(736, 82, 34, 38)) > 30, "zoom in");
        QVERIFY2(mixedBlocks(shot, QRect(626, 156, 70, 72)) > 30, "home button");
        QVERIFY2(mixedBlocks(shot, QRect(14, 6, 56, 56)) > 30, "handset's corner");
    }

    // Hot spots where the layout puts them: the home button, then the browser icon.
    click(handset.geometry.topLeft() + QPoint(device(661), device(192)));
    QVERIFY(eventually([] { return settled(Home); }, 20000));
    const Window home = window(Home);
    QCOMPARE(home.geometry.size(), QSize(device(383), device(729)));
    shot = shotOf(home);
    QCOMPARE(keyPixels(shot), 0);
    if (twice)
        QVERIFY2(mixedBlocks(shot, QRect(278, 427, 59, 59)) > 30, "exit icon");
    click(home.geometry.topLeft() + QPoint(device(231), device(558)));
    QVERIFY(eventually([] { return settled(Device) && !viewable(Home); }, 20000));

    // The About box, from the skin's menu, and closed by its button.
    const QPoint skin = handset.geometry.topLeft() + QPoint(device(40), device(300));
    run("xdotool", {"mousemove", QString::number(skin.x()), QString::number(skin.y()), "click", "3"});
    QList<QRect> menu;
    QVERIFY(eventually([&] { return !(menu = popups()).isEmpty(); }, 10000));
    click(menu.first().topLeft() + QPoint(device(20), device(12)));
    QVERIFY(eventually([] { return viewable(About); }, 10000));
    const Window about = window(About);
    QCOMPARE(about.geometry.size(), QSize(device(426), device(261)));
    if (twice)
        QVERIFY2(eventually([&] { return mixedBlocks(shotOf(about), QRect(16, 16, 385, 40)) > 30; }, 10000),
                 "About text");
    click(about.geometry.topLeft() + QPoint(device(204), device(243)));
    QVERIFY(eventually([] { return !viewable(About); }, 10000));
}

void TestHighDensity::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestHighDensity)
#include "tst_hidpi.moc"
