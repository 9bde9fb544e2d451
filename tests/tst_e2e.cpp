// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The real program under Xvfb, seen the way a person sees it: which windows
// are mapped, where, how opaque, what shape, and where clicks lead.
#include "XStack.h"
#include "XTools.h"

#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <memory>

class TestEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void splashThenDeviceFadesIn();
    void handsetShapeOnScreen();
    void homeScreenAndBack();
    void exitIconEndsProgram();
    void pipesBesideAPageKeepNoProcess();
    void splashStaysInFrontWithGlRenderer();
    void cleanupTestCase();

private:
    void splashInFrontUntilItGoes(const StackWatch &stack);

    QProcess m_program;
    std::unique_ptr<StackWatch> m_stack;
    QTemporaryDir m_home;
    QSize m_root;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    m_root = rootSize();
    QVERIFY(m_root.isValid());
    // A root colour that no pixel of the program has, to see through its shape.
    run(QStringLiteral("xsetroot"), {"-solid", "#b03060"});
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_stack = std::make_unique<StackWatch>(Splash, Device);
    QVERIFY(m_stack->ready());
    m_program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(m_program.waitForStarted());
}

// The splash comes first and stays in front of the device window in every
// frame; the device window is made once, not anew when the engine starts.
void TestEndToEnd::splashInFrontUntilItGoes(const StackWatch &stack)
{
    QVERIFY(eventually([&] { return stack.events().contains("unmap " + Splash); }, 60000));
    const QStringList events = stack.events();
    QCOMPARE(events.mid(0, 2), (QStringList{"map " + Splash, "map " + Device}));
    QCOMPARE(events.count("map " + Splash), 1);
    QVERIFY2(stack.faults().isEmpty(), qPrintable(stack.faults().join("; ")));
    QCOMPARE(stack.windowsNamed(Device), 1);
}

void TestEndToEnd::splashThenDeviceFadesIn()
{
    Window splash;
    QVERIFY(eventually([&] { return (splash = window(Splash)).viewable; }, 30000));
    QCOMPARE(splash.geometry.size(), QSize(281, 169));
    QCOMPARE(splash.geometry.topLeft(), QPoint((m_root.width() - 281) / 2, (m_root.height() - 169) / 2));

    // The device window is there during the splash, at opacity 0.
    Window device;
    QVERIFY(eventually([&] { return (device = window(Device)).viewable; }, 30000));
    if (viewable(Splash))
        QCOMPARE(opacity(device.id), 0);

    QVERIFY(eventually([] { return !viewable(Splash); }, 60000));
    QVERIFY(eventually([&] { return opacity(device.id) == 0xffffffff; }, 30000));
    QVERIFY(!viewable(Splash));

    QCOMPARE(device.geometry.size(), QSize(770, 386));
    QCOMPARE(device.geometry.topLeft(), QPoint((m_root.width() - 770) / 2, (m_root.height() - 386) / 2));
    // Cut to the handset and its zoom buttons.
    QCOMPARE(device.shape, QStringLiteral("756x374+14+6"));
    splashInFrontUntilItGoes(*m_stack);
}

void TestEndToEnd::handsetShapeOnScreen()
{
    const QPoint origin = window(Device).geometry.topLeft();
    QImage shot;
    auto pixel = [&](int x, int y) { return shot.pixel(origin.x() + x, origin.y() + y) & 0xffffff; };
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("e2e-device.png"));
    // Wait for the read-me to paint the screen (its background is not white).
    QVERIFY(eventually([&] {
        run(QStringLiteral("import"), {"-window", "root", file});
        shot = QImage(file);
        return !shot.isNull() && pixel(372, 200) != 0xffffff;
    }, 30000));
    QCOMPARE(pixel(2, 2), Root & 0xffffff);         // corner outside the handset
    QCOMPARE(pixel(2, 380), Root & 0xffffff);
    QCOMPARE(pixel(731, 60), Root & 0xffffff);      // between the handset and the zoom buttons
    QCOMPARE(pixel(766, 130), Root & 0xffffff);     // below the zoom buttons
    QVERIFY(pixel(753, 50) != (Root & 0xffffff));   // zoom-out glass
    QVERIFY(pixel(60, 193) != (Root & 0xffffff));   // handset body
    QVERIFY(pixel(661, 192) != (Root & 0xffffff));  // home button
    const QRgb page = pixel(372, 200);
    QVERIFY(page != (Root & 0xffffff) && page != qRgb(21, 22, 5));
}

void TestEndToEnd::homeScreenAndBack()
{
    const QPoint device = window(Device).geometry.topLeft();
    click(device + QPoint(661, 192));
    Window home;
    QVERIFY(eventually([&] { return (home = window(Home)).viewable; }, 20000));
    QVERIFY(!viewable(Device));
    QCOMPARE(home.geometry.size(), QSize(383, 729));
    QCOMPARE(home.geometry.topLeft(), QPoint((m_root.width() - 383) / 2, (m_root.height() - 729) / 2));
    QVERIFY(eventually([&] { return opacity(home.id) == 0xffffffff; }, 20000));

    click(home.geometry.topLeft() + QPoint(231, 558)); // browser icon in the dock
    QVERIFY(eventually([] { return viewable(Device); }, 20000));
    QVERIFY(!viewable(Home));
    QVERIFY(eventually([] { return opacity(window(Device).id) == 0xffffffff; }, 20000));
}

void TestEndToEnd::exitIconEndsProgram()
{
    click(window(Device).geometry.topLeft() + QPoint(661, 192));
    QVERIFY(eventually([] { return viewable(Home); }, 20000));
    click(window(Home).geometry.topLeft() + QPoint(307, 456));
    QVERIFY(m_program.waitForFinished(30000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

// A folder anyone may have prepared: the page's picture, stylesheet, script
// and frame are pipes that no one ever writes. The page shows, and Exit still
// ends the program.
void TestEndToEnd::pipesBesideAPageKeepNoProcess()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"picture.png", "style.css", "script.js", "frame.html", "font.ttf"})
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QString::fromLatin1(name))).constData(), 0600), 0);
    // The page's last picture comes from here: the page got that far.
    QTcpServer told;
    QVERIFY(told.listen(QHostAddress::LocalHost));
    QFile page(dir.filePath(QStringLiteral("page.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><title>Pipes</title><link rel=stylesheet href=style.css>"
               "<style>@font-face { font-family: P; src: url(font.ttf); } body { font-family: P; }</style>"
               "<script src=script.js></script><body>pipes<img src=picture.png><iframe src=frame.html></iframe>"
               "<img src='http://127.0.0.1:" + QByteArray::number(told.serverPort()) + "/shown'></body>");
    page.close();

    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    QVERIFY(eventually([] { return viewable(Device) && opacity(window(Device).id) == 0xffffffff; }, 60000));
    const QPoint device = window(Device).geometry.topLeft();
    navigate(device, page.fileName());
    QVERIFY(eventually([&] { return told.hasPendingConnections() || told.waitForNewConnection(100); }, 60000));

    click(device + QPoint(661, 192));
    QVERIFY(eventually([] { return viewable(Home); }, 20000));
    click(window(Home).geometry.topLeft() + QPoint(307, 456));
    // Generous: a busy machine is slow, but a process held by a pipe never ends.
    const bool ended = program.waitForFinished(30000);
    if (!ended)
        program.kill();
    QVERIFY(ended);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestEndToEnd::splashStaysInFrontWithGlRenderer()
{
    // Where GL is not software the web view draws through GL, and its window
    // with it; a renderer the user chooses is kept.
    StackWatch stack(Splash, Device);
    QVERIFY(stack.ready());
    QProcess program;
    auto env = m_program.processEnvironment();
    env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    splashInFrontUntilItGoes(stack);
    program.kill();
    program.waitForFinished();
}

void TestEndToEnd::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
