// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The real program under Xvfb as a desktop user meets it: a sign while a
// page loads, long addresses shown from their start, a read-me that says
// what is so, a terminal left quiet, and no GL driver where GL would be
// done in software.
#include "PageServer.h"
#include "XTools.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <unistd.h>
#include <utility>

namespace {
const QRgb Line = qRgb(31, 111, 209);  // the loading line
const QRgb Row = qRgb(217, 223, 230);  // the address bar's foot beneath it

// Answers only when told: a page that takes as long as the test wants. Once
// told, it answers (or drops) every request, later ones too.
class HeldServer {
public:
    HeldServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                m_waiting << s;
                QObject::connect(s, &QTcpSocket::readyRead, [this] { release(); });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/held").arg(m_server.serverPort()); }
    bool asked() const
    {
        return std::any_of(m_waiting.begin(), m_waiting.end(), [](QTcpSocket *s) { return s->bytesAvailable() > 0; });
    }
    void answer(const QByteArray &body)
    {
        m_body = body;
        m_state = Answering;
        release();
    }
    void drop()
    {
        m_state = Dropping;
        release();
    }

private:
    void release()
    {
        if (m_state == Holding)
            return;
        for (QTcpSocket *s : std::exchange(m_waiting, {})) {
            if (m_state == Dropping) {
                s->abort();
                continue;
            }
            if (s->bytesAvailable() == 0) { // a connection made ahead: answered when it asks
                m_waiting << s;
                continue;
            }
            s->readAll();
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            s->disconnectFromHost();
        }
    }

    enum { Holding, Answering, Dropping } m_state = Holding;
    QByteArray m_body;
    QTcpServer m_server;
    QList<QTcpSocket *> m_waiting;
};

QRgb at(const QImage &shot, QPoint p)
{
    return shot.pixel(p) | 0xff000000u;
}

// Mesa's libraries the process has mapped: its GL driver and what the driver loads.
QStringList glDriverLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps)")};
    static const QRegularExpression driver(
        QStringLiteral("/(libGLX_mesa|libEGL_mesa|libLLVM|libgallium|[^/]*_dri\\.so|[^/]*swrast|[^/]*llvmpipe)[^/]*$"));
    QStringList found;
    for (const QString &line : QString::fromLocal8Bit(maps.readAll()).split('\n')) {
        const QString library = driver.match(line).captured(0);
        if (!library.isEmpty() && !found.contains(library))
            found << library;
    }
    return found;
}

QList<int> processTree(int pid)
{
    QList<int> out{pid};
    const QString children = run("pgrep", {"-P", QString::number(pid)});
    for (const QString &child : children.split('\n', Qt::SkipEmptyParts))
        out << processTree(child.toInt());
    return out;
}
} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadingLine_data();
    void loadingLine();
    void longAddressShowsItsStart();
    void readmeSaysWhatIsSo();
    void noGlDriverWhereGlIsSoftware();
    void terminalStaysQuiet();
    void usersOwnSwitchesWin();
    void errorBoxTitledByProgramFile();
    void cleanupTestCase();

private:
    QProcessEnvironment environment() const;
    bool showsPage(QRgb colour, int timeout = 30000);

    QTemporaryDir m_dir;
    QProcess m_program;
    PageServer m_pages;
    QPoint m_device;
};

QProcessEnvironment TestDesktop::environment() const
{
    // A desktop session's: its own home and runtime directory.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", m_dir.filePath("runtime"));
    for (const char *name : {"QT_LOGGING_RULES", "QT_LOGGING_CONF", "QTWEBENGINE_CHROMIUM_FLAGS", "LIBGL_DEBUG",
                             "EGL_LOG_LEVEL", "QT_XCB_GL_INTEGRATION"})
        env.remove(name);
    return env;
}

bool TestDesktop::showsPage(QRgb colour, int timeout)
{
    return eventually([&] { return at(screenshot(), m_device + QPoint(372, 250)) == colour; }, timeout);
}

void TestDesktop::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    QVERIFY(QDir().mkpath(m_dir.filePath("home")) && QDir().mkpath(m_dir.filePath("runtime")));
    QFile::setPermissions(m_dir.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto page = [](const char *colour, const QByteArray &body = {}) {
        return "<!DOCTYPE html><html style='background:" + QByteArray(colour) + "'><head><title>t</title></head><body>"
             + body + "</body></html>";
    };
    m_pages.add("aa", page("#40a040"));
    m_pages.add(QString(300, QLatin1Char('a')), page("#4040a0"));
    // Its colour comes once it has written and its picture has failed.
    m_pages.add("console", page("#804040", "<img src='missing.png'><script>console.log('log'); console.info('info');"
                                          "console.warn('warning'); console.error('error'); nothing();</script>"
                                          "<script>onload = () => document.documentElement.style.background = '#a04040';"
                                          "</script>"));
    m_program.setProcessEnvironment(environment());
    m_program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(m_program.waitForStarted());
    QVERIFY(eventually([] { return settled(Device) && !viewable(Splash); }, 60000));
    m_device = window(Device).geometry.topLeft();
}

void TestDesktop::loadingLine_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("the page comes") << true;
    QTest::newRow("the load fails") << false;
}

void TestDesktop::loadingLine()
{
    QFETCH(bool, answered);
    HeldServer server;
    const QPoint foot = m_device + QPoint(132, 110); // left end of the line
    QCOMPARE(at(screenshot(), foot), Row);
    navigate(m_device, server.url());
    QVERIFY(eventually([&] { return server.asked(); }, 20000));
    // While the answer is held the line shows, thin, and covers neither the URL field nor the page.
    QVERIFY(eventually([&] { return at(screenshot(), foot) == Line; }, 20000));
    const QImage loading = screenshot();
    QVERIFY(at(loading, foot - QPoint(0, 3)) != Line);
    QVERIFY(at(loading, foot + QPoint(0, 3)) != Line);
    QVERIFY(at(loading, m_device + QPoint(400, 110)) != Line); // a tenth, no more, before any answer
    if (answered)
        server.answer("<html style='background:#c0e0c0'><title>Held</title><body>held</body></html>");
    else
        server.drop();
    QVERIFY(eventually([&] { return at(screenshot(), foot) == Row; }, 20000));
    if (answered)
        QVERIFY(showsPage(qRgb(0xc0, 0xe0, 0xc0)));
}

void TestDesktop::longAddressShowsItsStart()
{
    // What the URL bar shows past its caret's column.
    const QRect bar(m_device + QPoint(184, 82), QSize(110, 17)); // "http://127.0.0.1:"
    navigate(m_device, m_pages.url("aa"));
    QVERIFY(showsPage(qRgb(0x40, 0xa0, 0x40)));
    QImage start;
    QVERIFY(eventually([&] {
        const QImage now = screenshot().copy(bar);
        const bool steady = now == start;
        start = now;
        return steady;
    }, 10000));
    // A longer address with the same start shows that start too, not its end.
    navigate(m_device, m_pages.url(QString(300, QLatin1Char('a'))));
    QVERIFY(showsPage(qRgb(0x40, 0x40, 0xa0)));
    QVERIFY(eventually([&] { return screenshot().copy(bar) == start; }, 10000));
}

void TestDesktop::readmeSaysWhatIsSo()
{
    // The read-me as the program serves it, found by its listening port.
    QString port;
    QVERIFY(eventually([&] {
        for (const QString &line : run("ss", {"-ltnpH"}).split('\n', Qt::SkipEmptyParts))
            for (int pid : processTree(int(m_program.processId())))
                if (line.contains(QStringLiteral("pid=%1,").arg(pid)))
                    port = QRegularExpression("127\\.0\\.0\\.1:(\\d+) ").match(line).captured(1);
        return !port.isEmpty();
    }, 10000));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port.toUShort());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /readme.htm HTTP/1.1\r\nHost: 127.0.0.1:" + port.toLatin1() + "\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(5000) || socket.bytesAvailable())
        reply += socket.readAll();
    const QString text = QString::fromUtf8(reply).simplified();
    QVERIFY2(text.contains(QLatin1String("back and forward arrows")), qPrintable(text.left(200)));
    // They look the same either way: nothing lights up.
    QVERIFY(!text.contains(QLatin1String("light up")));
    QVERIFY(text.contains(QLatin1String("look the same")));
}

void TestDesktop::noGlDriverWhereGlIsSoftware()
{
    // Xvfb's GL is Mesa's llvmpipe; with the read-me drawn and a page shown
    // since, the program has drawn all it does at start.
    navigate(m_device, m_pages.url("aa"));
    QVERIFY(showsPage(qRgb(0x40, 0xa0, 0x40)));
    const QStringList driver = glDriverLibraries(m_program.processId());
    QVERIFY2(driver.isEmpty(), qPrintable(driver.join(QLatin1String(", "))));
}

void TestDesktop::terminalStaysQuiet()
{
    // A page that writes to its console and asks for what is not there.
    navigate(m_device, m_pages.url("console"));
    QVERIFY(showsPage(qRgb(0xa0, 0x40, 0x40)));
    click(m_device + QPoint(661, 192));
    QVERIFY(eventually([] { return viewable(Home); }, 20000));
    click(window(Home).geometry.topLeft() + QPoint(307, 456)); // exit
    QVERIFY(m_program.waitForFinished(30000));
    QCOMPARE(m_program.exitCode(), 0);
    QString said = QString::fromLocal8Bit(m_program.readAllStandardError());
    // The engine's own: a sandboxed page process drawing the engine's error
    // page finds no font configuration it may read. Nothing of ours.
    if (geteuid() != 0)
        said.remove(QRegularExpression(QStringLiteral("^Fontconfig error: Cannot load default config file[^\n]*\n"),
                                       QRegularExpression::MultilineOption));
    const QString expected = geteuid() == 0 ? QStringLiteral("corvane: running as root, the web engine's sandbox is off\n")
                                            : QString();
    QCOMPARE(said, expected);
    QCOMPARE(QString::fromLocal8Bit(m_program.readAllStandardOutput()), QString());
}

void TestDesktop::usersOwnSwitchesWin()
{
    // Logging rules and driver variables the user sets bring the messages back.
    auto env = environment();
    env.insert("QT_LOGGING_RULES", "qt.webenginecontext=true"); // the read-me's rule, for Qt 6.4 and 6.8 alike
    env.insert("QT_XCB_GL_INTEGRATION", "xcb_egl");
    env.insert("EGL_LOG_LEVEL", "debug");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    QString said;
    const bool heard = eventually([&] {
        said += QString::fromLocal8Bit(program.readAllStandardError());
        return said.contains(QLatin1String("qt.webenginecontext:")) && said.contains(QLatin1String("libEGL debug:"));
    }, 30000);
    // The GL integration the user chose is kept, with its driver.
    const QStringList driver = glDriverLibraries(program.processId());
    program.kill();
    program.waitForFinished();
    QVERIFY2(heard, qPrintable(said.left(2000)));
    QVERIFY(!driver.isEmpty());
}

void TestDesktop::errorBoxTitledByProgramFile()
{
    // Started under another name, the program still titles its error box by
    // its own file: a page that stops answering fails the zoom click.
    // Once the test lets its "go" through, it asks for "looping" and waits
    // for the answer; its loop comes next, so the page answers nothing once
    // it has asked.
    m_pages.add("busy", "<!DOCTYPE html><html style='background:#a0a040'><head><title>Busy</title></head><body>"
                        "<script>fetch('held/go').then(() => { const r = new XMLHttpRequest();"
                        " r.open('GET', 'looping', false); r.send(); for (;;); });</script></body></html>");
    m_pages.add("go", "", "text/plain");
    m_pages.add("looping", "", "text/plain");
    cleanupTestCase(); // one program on the display at a time
    QProcess program;
    const auto end = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
    });
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral("bash"), {"-c", "exec -a Sim.Tool \"$0\"", QStringLiteral(CORVANE_BINARY)});
    QVERIFY(program.waitForStarted());
    QVERIFY(eventually([] { return settled(Device) && !viewable(Splash); }, 60000));
    const QPoint device = window(Device).geometry.topLeft();
    m_pages.hold();
    navigate(device, m_pages.url("busy"));
    QVERIFY(eventually([&] { return at(screenshot(), device + QPoint(372, 250)) == qRgb(0xa0, 0xa0, 0x40); }, 30000));
    m_pages.release();
    QVERIFY(eventually([&] { return m_pages.hits("looping") > 0; }, 30000));
    click(device + QPoint(753, 100)); // zoom in
    QVERIFY(eventually([] { return viewable(QStringLiteral("Corvane")); }, 60000));
    QVERIFY(!viewable(QStringLiteral("Sim")));
}

void TestDesktop::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
