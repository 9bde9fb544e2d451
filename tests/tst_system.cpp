// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The real program as a process: what it writes, what it listens on, and
// whether the engine's sandbox guards its pages.
#include "LocalServer.h"
#include "XTools.h"
#include "browser/LocalFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {
// Another user may not reach the build or the X cookie (a checkout or a
// home under /root): copies every user can read, and run where asked.
bool copyForEveryone(const QString &from, const QString &to, bool runs)
{
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::ReadOther;
    if (runs)
        mode |= QFileDevice::ExeOwner | QFileDevice::ExeOther;
    return QFile::copy(from, to) && QFile::setPermissions(to, mode);
}

QList<int> processTree(int pid)
{
    QList<int> out{pid};
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == pid)
            out << processTree(entry.toInt());
    }
    return out;
}

QString status(int pid, const QString &field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    f.open(QIODevice::ReadOnly);
    const auto m = QRegularExpression("\\n" + field + ":\\s*(\\S+)").match(QString::fromLatin1(f.readAll()));
    return m.captured(1);
}

QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Fontconfig's cache is the system's, written only when the system's own is out of date.
        if (path.contains(QLatin1String("/fontconfig")))
            continue;
        files << QDir(dir).relativeFilePath(path);
    }
    return files;
}

// Kernel file systems mounted under /tmp (a distribution's root with its
// /proc): they show the running processes as entries of their owners.
QStringList kernelMountsInTmp()
{
    QStringList mounts;
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return mounts;
    static const QStringList kernel{"proc", "sysfs", "devpts", "cgroup", "cgroup2", "mqueue", "debugfs", "tracefs"};
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> field = line.split(' ');
        if (field.size() > 2 && field[1].startsWith("/tmp/") && kernel.contains(QString::fromLatin1(field[2])))
            mounts << QString::fromLocal8Bit(field[1]) + QLatin1Char('/');
    }
    return mounts;
}

// What a user of that id made in /tmp, outside the given folder.
QStringList madeInTmpBy(uint uid, const QString &outside)
{
    QStringList made;
    const QStringList skipped = kernelMountsInTmp();
    QDirIterator it(QStringLiteral("/tmp"), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(outside) || it.fileInfo().ownerId() != uid)
            continue;
        if (std::any_of(skipped.begin(), skipped.end(), [&path](const QString &m) { return path.startsWith(m); }))
            continue;
        made << path;
    }
    return made;
}

// The entries of /tmp, but the X server's and those of the test itself.
QStringList tmpEntries(const QString &outside)
{
    QStringList entries;
    for (const QFileInfo &entry : QDir(QStringLiteral("/tmp")).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                             | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        // Suites that CTest runs alongside make their own temporary folders (tst_wm-XXXXXX).
        if (entry.absoluteFilePath() != outside && !name.startsWith(QLatin1String(".X"))
            && !name.startsWith(QLatin1String("xvfb-run.")) && !name.startsWith(QLatin1String("tst_")))
            entries << name;
    }
    return entries;
}

// An id of no user on this machine, for a run as a user of its own.
uint freshUid()
{
    uint uid = 50000 + uint(getpid()) % 10000;
    while (getpwuid(uid))
        ++uid;
    return uid;
}

// Pages for the run, served by the test; each path asked for is noted with its query.
struct Site {
    Site()
    {
        server.route(QStringLiteral("/<arg>"), [this](const QString &name, const QHttpServerRequest &request) {
            asked << name + (request.url().hasQuery() ? QLatin1Char('?') + request.url().query() : QString());
            const auto it = pages.constFind(name);
            if (it == pages.cend())
                return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
            QHttpServerResponse response(it->first, it->second);
            if (it->first == "application/octet-stream")
                addHeader(response, "Content-Disposition", "attachment; filename=\"" + name.toUtf8() + "\"");
            return response;
        });
        port = listenLocally(server);
    }
    QString url(const QString &name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name); }
    bool wasAsked(const QString &start) const
    {
        return std::any_of(asked.begin(), asked.end(), [&](const QString &a) { return a.startsWith(start); });
    }

    QHttpServer server;
    QMap<QString, std::pair<QByteArray, QByteArray>> pages; // name: type, body
    QStringList asked;
    quint16 port = 0;
};

// Keeps something in every store a page has, then says how it went.
const QByteArray StoringPage = R"(<!DOCTYPE html><title>Storing</title><script>
const results = [];
function done(name, value) {
  results.push(name + '=' + value);
  if (results.length == 7) fetch('report?' + results.join('&'));
}
document.cookie = 'kept=1; max-age=31536000';
done('cookie', document.cookie.includes('kept=1'));
localStorage.setItem('local', 'v'.repeat(100000));
done('local', localStorage.getItem('local').length == 100000);
sessionStorage.setItem('session', 'v');
done('session', sessionStorage.getItem('session') == 'v');
const db = indexedDB.open('db', 1);
db.onupgradeneeded = () => db.result.createObjectStore('s');
db.onerror = () => done('indexeddb', false);
db.onsuccess = () => {
  const t = db.result.transaction('s', 'readwrite');
  t.objectStore('s').put('x'.repeat(100000), 'k');
  t.oncomplete = () => done('indexeddb', true);
  t.onerror = () => done('indexeddb', false);
};
try {
  openDatabase('sql', '1', 'sql', 100000).transaction(t => t.executeSql('CREATE TABLE t(a)'),
    () => done('websql', 'failed'), () => done('websql', 'opened'));
} catch (e) { done('websql', 'refused'); }
caches.open('c').then(c => c.put('/x', new Response('y'))).then(() => done('cache', true), () => done('cache', false));
navigator.serviceWorker.register('worker.js').then(() => done('worker', true), () => done('worker', false));
</script>)";
// Processes started with that environment entry, the program's or any it left behind.
QList<int> processesWith(const QByteArray &entry)
{
    QList<int> out;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
        if (pid.toInt() > 0 && f.open(QIODevice::ReadOnly) && f.readAll().split('\0').contains(entry))
            out << pid.toInt();
    }
    return out;
}

QString commandOf(int pid)
{
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    f.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(f.readAll().trimmed());
}

// The sockets libdbus's own bus would listen on, made by whoever.
QStringList busSocketsInTmp()
{
    return QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("dbus-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// The process listening on that socket path, if any.
int listenerOf(const QString &path)
{
    for (const QString &line : run(QStringLiteral("ss"), {"-xlpH"}).split('\n', Qt::SkipEmptyParts))
        if (line.contains(path + ' ')) {
            const auto m = QRegularExpression(QStringLiteral("pid=(\\d+)")).match(line);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        }
    return 0;
}
} // namespace

class TestSystem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullRunWritesNothingAndListensOnLoopbackOnly();
    void sandboxGuardsPagesForOtherUsers();
    void sessionBusOnlyTheUsersOwn_data();
    void sessionBusOnlyTheUsersOwn();
    void withoutAnXServerItSaysSoAndEnds_data();
    void withoutAnXServerItSaysSoAndEnds();
    void commandLineAnswersAndEnds_data();
    void commandLineAnswersAndEnds();
    void commandLineStartPage_data();
    void commandLineStartPage();
    void endedDuringADownloadItLeavesNothing_data();
    void endedDuringADownloadItLeavesNothing();
};

void TestSystem::fullRunWritesNothingAndListensOnLoopbackOnly()
{
    Site site;
    site.pages.insert("storing", {"text/html; charset=utf-8", StoringPage});
    site.pages.insert("worker.js", {"text/javascript", "self.addEventListener('fetch', () => {});"});
    // A click anywhere in the page opens its file chooser; the page says when it is on screen.
    site.pages.insert("chooser", {"text/html; charset=utf-8", "<!DOCTYPE html><title>Chooser</title>"
                                  "<input type=file><script>"
                                  "document.onclick = e => { if (e.target.tagName != 'INPUT') document.querySelector('input').click(); };"
                                  "requestAnimationFrame(() => requestAnimationFrame(() => fetch('chooser-shown')));</script>"});
    site.pages.insert("file.bin", {"application/octet-stream", QByteArray(100000, 'd')});
    // Sound and devices probed: the engine's sound client looks for its server.
    site.pages.insert("media", {"text/html; charset=utf-8", "<!DOCTYPE html><title>Media</title><script>"
                                "const c = new AudioContext(); const o = c.createOscillator();"
                                "o.connect(c.destination); o.start();"
                                "navigator.mediaDevices.enumerateDevices().then(() => fetch('media-probed'));</script>"});

    // A user of its own, with fresh folders: what is theirs afterwards, the program made.
    QTemporaryDir root;
    QFile::setPermissions(root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const bool asRoot = geteuid() == 0;
    const uint uid = asRoot ? freshUid() : geteuid();
    const QStringList dirs{root.filePath("home"), root.filePath("config"), root.filePath("cache"),
                           root.filePath("data"), root.filePath("state"), root.filePath("runtime")};
    for (const QString &d : dirs) {
        QVERIFY(QDir().mkpath(d));
        QVERIFY(chown(QFile::encodeName(d).constData(), uid, uid) == 0);
    }
    QFile::setPermissions(dirs.last(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QMap<QString, QString> env{{"HOME", dirs[0]}, {"XDG_CONFIG_HOME", dirs[1]}, {"XDG_CACHE_HOME", dirs[2]},
                               {"XDG_DATA_HOME", dirs[3]}, {"XDG_STATE_HOME", dirs[4]}, {"XDG_RUNTIME_DIR", dirs[5]}};
    for (const char *name : {"DISPLAY", "XAUTHORITY", "PATH", "QT_QPA_PLATFORM", "LC_ALL"})
        if (qEnvironmentVariableIsSet(name))
            env.insert(name, qEnvironmentVariable(name));
    if (env.contains("XAUTHORITY")) {
        const QString cookie = root.filePath("Xauthority");
        QVERIFY(copyForEveryone(env.value("XAUTHORITY"), cookie, false));
        env.insert("XAUTHORITY", cookie);
    }
    QStringList args{"--reuid=" + QString::number(uid), "--regid=" + QString::number(uid), "--clear-groups",
                     "--reset-env", "--", "env"};
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        args << it.key() + "=" + it.value();
    // That user may not reach the build (a checkout under /root): it runs a copy.
    const QString binary = root.filePath("corvane");
    QVERIFY(copyForEveryone(QStringLiteral(CORVANE_BINARY), binary, true));
    args << binary;
    const QStringList tmpBefore = tmpEntries(root.path());

    QProcess program;
    program.setWorkingDirectory(root.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (asRoot)
        program.start(QStringLiteral("setpriv"), args);
    else
        program.start(QStringLiteral("env"), QStringList{"-i"} + args.mid(args.indexOf("env") + 1));
    QVERIFY(program.waitForStarted());
    QVERIFY(eventually([] { return viewable(Device) && opacity(window(Device).id) == 0xffffffff; }, 60000));

    // Listening sockets of the whole process tree: the read-me server alone.
    const QList<int> pids = processTree(int(program.processId()));
    QStringList listening;
    QVERIFY(eventually([&] {
        listening.clear();
        for (const QString &line : run("ss", {"-ltnuwxpH"}).split('\n', Qt::SkipEmptyParts))
            for (int pid : pids)
                if (line.contains(QStringLiteral("pid=%1,").arg(pid)) && !line.startsWith(QLatin1String("u_")))
                    listening << line.simplified();
        return !listening.isEmpty();
    }, 20000));
    QCOMPARE(listening.size(), 1);
    QVERIFY2(QRegularExpression("127\\.0\\.0\\.1:\\d+ ").match(listening.first()).hasMatch(), qPrintable(listening.first()));

    // Addresses typed into the URL bar, as a person would.
    const QPoint device = window(Device).geometry.topLeft();
    auto go = [&](const QString &url) {
        click(device + QPoint(330, 90));
        run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
        run(QStringLiteral("xdotool"), {"type", "--delay", "2", url});
        run(QStringLiteral("xdotool"), {"key", "Return"});
    };
    go(site.url("storing"));
    QVERIFY(eventually([&] { return site.wasAsked("report?"); }, 30000));
    const QString report = site.asked.filter(QRegularExpression("^report\\?")).first();
    for (const char *kept : {"cookie=true", "local=true", "session=true", "indexeddb=true", "cache=true", "worker=true"})
        QVERIFY2(report.contains(QLatin1String(kept)), qPrintable(report));

    go(site.url("media"));
    QVERIFY(eventually([&] { return site.wasAsked("media-probed"); }, 30000));

    // The page's file chooser, opened by a click into the page and left with Escape.
    go(site.url("chooser"));
    QVERIFY(eventually([&] { return site.wasAsked("chooser-shown"); }, 30000));
    click(device + QPoint(372, 250));
    QVERIFY(eventually([] { return viewable(QStringLiteral("Open")); }, 30000));
    QVERIFY(dismiss(QStringLiteral("Open"), 30000));

    // A download asks where to save it; cancelled, it leaves nothing anywhere.
    go(site.url("file.bin"));
    QVERIFY(eventually([&] { return site.wasAsked("file.bin"); }, 30000));
    QVERIFY(eventually([] { return viewable(QStringLiteral("Save as")); }, 30000));
    QVERIFY(dismiss(QStringLiteral("Save as"), 30000));

    // The developer tools, opened by their key beside the handset, at work on the page.
    click(device + QPoint(40, 300)); // bare skin: the keys go to the handset
    run(QStringLiteral("xdotool"), {"key", "F12"});
    QVERIFY(eventually([] { return viewable(QStringLiteral("Developer tools - Corvane Web Simulator")); }, 30000));

    // Home screen and back, then out through the home screen's exit icon.
    click(device + QPoint(661, 192));
    QVERIFY(eventually([] { return viewable(Home) && opacity(window(Home).id) == 0xffffffff; }, 20000));
    click(window(Home).geometry.topLeft() + QPoint(231, 558));
    QVERIFY(eventually([] { return viewable(Device) && opacity(window(Device).id) == 0xffffffff; }, 20000));
    click(device + QPoint(661, 192));
    QVERIFY(eventually([] { return viewable(Home) && opacity(window(Home).id) == 0xffffffff; }, 20000));
    click(window(Home).geometry.topLeft() + QPoint(307, 456));
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);

    QStringList written;
    for (const QString &d : dirs)
        for (const QString &file : filesUnder(d))
            written << QFileInfo(d).fileName() + '/' + file;
    QVERIFY2(written.isEmpty(), qPrintable(written.join(", ")));
    if (asRoot) {
        const QStringList made = madeInTmpBy(uid, root.path());
        QVERIFY2(made.isEmpty(), qPrintable(made.join(", ")));
    } else {
        // Run as the test's own user, only new names of that user tell:
        // other users' programs (a compiler, root's own) go on meanwhile.
        QStringList made = tmpEntries(root.path());
        for (const QString &before : tmpBefore)
            made.removeAll(before);
        made.removeIf([uid](const QString &name) { return QFileInfo("/tmp/" + name).ownerId() != uid; });
        QVERIFY2(made.isEmpty(), qPrintable(made.join(", ")));
    }
}

void TestSystem::sandboxGuardsPagesForOtherUsers()
{
    // The program leaves the sandbox on for every user but root; as root the
    // test runs it as "nobody", from a copy every user can read.
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::WriteOther);
    const QString binary = dir.filePath("corvane");
    QVERIFY(copyForEveryone(QStringLiteral(CORVANE_BINARY), binary, true));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.remove("XDG_RUNTIME_DIR");
    if (env.contains("XAUTHORITY")) {
        const QString cookie = dir.filePath("Xauthority");
        QVERIFY(copyForEveryone(env.value("XAUTHORITY"), cookie, false));
        env.insert("XAUTHORITY", cookie);
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    QStringList args;
    QString command = binary;
    if (geteuid() == 0) {
        command = QStringLiteral("setpriv");
        args = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--reset-env", "--", "env"};
        for (const char *name : {"DISPLAY", "XAUTHORITY", "HOME", "PATH", "QT_QPA_PLATFORM", "LC_ALL"})
            if (env.contains(QLatin1String(name)))
                args << QLatin1String(name) + "=" + env.value(QLatin1String(name));
        args << binary;
    }
    program.start(command, args);
    QVERIFY(program.waitForStarted());
    QVERIFY(eventually([] { return viewable(Device); }, 60000));
    // Some engine process of the tree runs the page: under seccomp, in a PID namespace of its own.
    bool sandboxed = false;
    QString seen;
    QVERIFY(eventually([&] {
        seen.clear();
        const QString ownNamespace = QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/pid").arg(program.processId()));
        for (int pid : processTree(int(program.processId()))) {
            const QString cmdline = QString::fromLocal8Bit(
                [&] { QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid)); f.open(QIODevice::ReadOnly); return f.readAll(); }());
            if (cmdline.contains(QLatin1String("--no-sandbox")))
                return false;
            const QString ns = QFile::symLinkTarget(QStringLiteral("/proc/%1/ns/pid").arg(pid));
            seen += QStringLiteral("%1 seccomp=%2; ").arg(pid).arg(status(pid, "Seccomp"));
            if (status(pid, "Seccomp") == QLatin1String("2") && !ns.isEmpty() && ns != ownNamespace)
                sandboxed = true;
        }
        return sandboxed;
    }, 30000));
    QVERIFY2(sandboxed, qPrintable(seen));
    // Only the sandboxed zygote: the unsandboxed one would be a process and some MiB more.
    for (int pid : processTree(int(program.processId()))) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        f.open(QIODevice::ReadOnly);
        QVERIFY2(!f.readAll().contains("--no-zygote-sandbox"), qPrintable(QString::number(pid)));
    }
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
}

void TestSystem::sessionBusOnlyTheUsersOwn_data()
{
    QTest::addColumn<bool>("usersBus");
    QTest::newRow("no bus: none started") << false;
    QTest::newRow("the user's bus: used") << true;
}

void TestSystem::sessionBusOnlyTheUsersOwn()
{
    // Without a session bus, libdbus would launch one for the program's
    // accessibility and platform code; with one, that one is used.
    QFETCH(bool, usersBus);
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(dir.filePath("runtime")));
    QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home); // also marks every process the run starts
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    QProcess bus;
    const auto stopBus = qScopeGuard([&] {
        bus.kill();
        bus.waitForFinished();
    });
    if (usersBus) {
        const QString address = "unix:path=" + dir.filePath("bus");
        bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--address=" + address});
        QVERIFY2(bus.waitForStarted(), "dbus-daemon is needed: scripts/setup-deps --test");
        QVERIFY(eventually([&] { return QFileInfo::exists(dir.filePath("bus")); }, 10000));
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    }
    const QStringList socketsBefore = busSocketsInTmp();
    // The program of a case before may still be taking its windows down.
    QVERIFY(eventually([] { return window(Device).id.isEmpty(); }, 20000));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    QVERIFY(eventually([] { return viewable(Device) && opacity(window(Device).id) == 0xffffffff; }, 60000));
    const QByteArray mark = "HOME=" + QFile::encodeName(home);
    if (usersBus) {
        // The program is among the bus's clients.
        QVERIFY(eventually([&] {
            QProcessEnvironment busEnv;
            busEnv.insert("DBUS_SESSION_BUS_ADDRESS", env.value("DBUS_SESSION_BUS_ADDRESS"));
            QProcess send;
            send.setProcessEnvironment(busEnv);
            send.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                     "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"});
            send.waitForFinished(10000);
            for (const auto &m : QRegularExpression(QStringLiteral("\"(:[0-9.]+)\"")).globalMatch(QString::fromLatin1(send.readAllStandardOutput()))) {
                QProcess ask;
                ask.setProcessEnvironment(busEnv);
                ask.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                                        "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                                        "string:" + m.captured(1)});
                ask.waitForFinished(10000);
                if (ask.readAllStandardOutput().contains("uint32 " + QByteArray::number(program.processId())))
                    return true;
            }
            return false;
        }, 20000));
    }
    const QPoint device = window(Device).geometry.topLeft();
    click(device + QPoint(661, 192));
    QVERIFY(eventually([] { return viewable(Home) && opacity(window(Home).id) == 0xffffffff; }, 20000));
    click(window(Home).geometry.topLeft() + QPoint(307, 456)); // exit
    QVERIFY(program.waitForFinished(30000));

    // Nothing of the run goes on, nothing is left in its home, and no bus
    // socket of its own is left in /tmp.
    QStringList left;
    const bool ended = eventually([&] {
        left.clear();
        for (int pid : processesWith(mark))
            left << QStringLiteral("%1 %2").arg(pid).arg(commandOf(pid));
        return left.isEmpty();
    }, 5000);
    if (!ended)
        for (int pid : processesWith(mark))
            ::kill(pid_t(pid), SIGTERM); // a bus the run left is ended here, not left to run on
    QVERIFY2(ended, qPrintable(left.join(", ")));
    QCOMPARE(filesUnder(home), QStringList());
    QStringList sockets = busSocketsInTmp();
    for (const QString &before : socketsBefore)
        sockets.removeAll(before);
    // Another program's bus may start meanwhile: only one of our user's
    // that nobody holds, or that the run holds, counts.
    sockets.removeIf([&](const QString &name) {
        const int pid = listenerOf("/tmp/" + name);
        return QFileInfo("/tmp/" + name).ownerId() != geteuid() || (pid > 0 && !processesWith(mark).contains(pid));
    });
    QCOMPARE(sockets, QStringList());
}

void TestSystem::withoutAnXServerItSaysSoAndEnds_data()
{
    QTest::addColumn<QString>("display"); // empty: none set
    QTest::newRow("Wayland without XWayland") << QString();
    QTest::newRow("X display gone") << QStringLiteral(":59999");
}

void TestSystem::withoutAnXServerItSaysSoAndEnds()
{
    QFETCH(QString, display);
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    env.insert("WAYLAND_DISPLAY", "wayland-nowhere");
    env.remove("QT_QPA_PLATFORM"); // as on a desktop session, which sets none
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    const QStringList lines = QString::fromLocal8Bit(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("X11") && lines[0].contains("XWayland"), qPrintable(lines[0]));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

void TestSystem::commandLineAnswersAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: corvane [URL|FILE]\n" << "";
    QTest::newRow("--help after a page") << QStringList{"page.html", "--help"} << 0 << "Usage: corvane [URL|FILE]\n" << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "corvane " CORVANE_VERSION "\n" << "";
    QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << 2 << ""
                                       << "corvane: unknown option --frobnicate\n";
    QTest::newRow("a short unknown option") << QStringList{"-x", "page.html"} << 2 << "" << "corvane: unknown option -x\n";
    QTest::newRow("two pages") << QStringList{"a.html", "b.html"} << 2 << "" << "corvane: one page at a time";
}

void TestSystem::commandLineAnswersAndEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess program;
    program.start(QStringLiteral(CORVANE_BINARY), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError());
    // Nothing else is said: no engine, no window was started.
    if (out.isEmpty())
        QVERIFY2(stdOut.isEmpty(), qPrintable(stdOut));
    else
        QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
    if (err.isEmpty())
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
    else
        QVERIFY2(stdErr.startsWith(err) && stdErr.contains("corvane --help"), qPrintable(stdErr));
    if (arguments.contains("--help"))
        QVERIFY(stdOut.contains("--version"));
}

void TestSystem::commandLineStartPage_data()
{
    QTest::addColumn<QString>("argument"); // %1: the test's site
    QTest::addColumn<QString>("shown");    // %1: the site, %2: the folder the program starts in
    QTest::newRow("a web address") << "%1/start" << "%1/start";
    QTest::newRow("a relative file") << "page.html" << "file://%2/page.html";
    QTest::newRow("a relative file in a folder, with a fragment") << "sub/page.html#part" << "file://%2/sub/page.html#part";
    QTest::newRow("an absolute file with a query") << "%2/page.html?q=1" << "file://%2/page.html?q=1";
}

void TestSystem::commandLineStartPage()
{
    QFETCH(QString, argument);
    QFETCH(QString, shown);
    Site site;
    const QString root = site.url(QString()).chopped(1);
    // The page tells the site where it was loaded from.
    const QByteArray page = "<!DOCTYPE html><title>Start</title><script>new Image().src = '" + root.toUtf8()
                          + "/seen?' + encodeURIComponent(location.href);</script>";
    site.pages.insert("start", {"text/html", page});
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("sub"));
    for (const QString name : {"page.html", "sub/page.html"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(page) == page.size());
    }
    const auto filled = [&](QString text) {
        return text.replace(QLatin1String("%1"), root).replace(QLatin1String("%2"), folder.path());
    };
    QProcess program;
    program.setWorkingDirectory(folder.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(CORVANE_BINARY), {filled(argument)});
    const auto end = qScopeGuard([&] {
        program.terminate();
        if (!program.waitForFinished(30000))
            program.kill();
    });
    QVERIFY(program.waitForStarted());
    // A local page sees the address it is served at; the user is shown its file: address.
    const QString expected = QStringLiteral("seen?") + filled(shown);
    const auto seen = [&] {
        return std::any_of(site.asked.begin(), site.asked.end(), [&](const QString &a) {
            const QString href = QUrl::fromPercentEncoding(a.toUtf8()).mid(int(qstrlen("seen?")));
            return QStringLiteral("seen?") + LocalFiles::shownAs(QUrl(href)).toString() == expected;
        });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(seen(), qPrintable(site.asked.join(' ') + " not " + expected), 60000);
    QCOMPARE(program.state(), QProcess::Running);
}

void TestSystem::endedDuringADownloadItLeavesNothing_data()
{
    QTest::addColumn<int>("signal"); // 0: the X server goes away
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
    QTest::newRow("X server gone") << 0;
}

void TestSystem::endedDuringADownloadItLeavesNothing()
{
    QFETCH(int, signal);
    // A download that stops half-way and waits.
    QTcpServer stall;
    QList<QTcpSocket *> held;
    QObject::connect(&stall, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = stall.nextPendingConnection()) {
            held << s;
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                         "Content-Disposition: attachment; filename=\"stalled.bin\"\r\nContent-Length: 2000000\r\n\r\n"
                         + QByteArray(1000000, 's'));
            });
        }
    });
    QVERIFY(stall.listen(QHostAddress::LocalHost, 0));

    // An X server of the program's own, which the last row takes away.
    // Its number is one of the nine after the test's own, which no other
    // test takes; one found free by the server itself could be one another
    // run on the machine has just let go of.
    const QByteArray testDisplay = qgetenv("DISPLAY");
    const QByteArray display = ':' + QByteArray::number(testDisplay.mid(1).toInt() + 1 + signal % 9);
    QProcess xserver;
    // Without -noreset it starts over once its last client (the probe below)
    // has gone, and a program connecting meanwhile finds no display.
    xserver.start(QStringLiteral("Xvfb"), {QString::fromLatin1(display), "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                           "-nolisten", "tcp", "-noreset"});
    QVERIFY(xserver.waitForStarted());
    QVERIFY2(eventually([&] { return xserver.canReadLine() || xserver.state() != QProcess::Running; }, 30000)
                 && xserver.state() == QProcess::Running,
             qPrintable(QString::fromLocal8Bit(xserver.readAllStandardError())));
    // Told its number, it may not take connections yet.
    QVERIFY(eventually([&] {
        QProcess probe;
        probe.start(QStringLiteral("xdpyinfo"), {"-display", QString::fromLatin1(display)});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }, 30000));
    qputenv("DISPLAY", display);
    const auto restored = qScopeGuard([&] {
        qputenv("DISPLAY", testDisplay);
        // Ended, not killed: a killed server leaves its lock behind.
        xserver.terminate();
        if (!xserver.waitForFinished(30000))
            xserver.kill();
        xserver.waitForFinished();
    });

    QTemporaryDir root;
    const QString home = root.filePath("home");
    const QString chosen = root.filePath("chosen");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(chosen));
    const QByteArray marker = "CORVANE_END_TEST=" + QByteArray::number(getpid()) + '-' + QByteArray::number(signal);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display));
    env.remove("XAUTHORITY");
    env.insert("HOME", home);
    env.insert(QString::fromLatin1(marker.left(marker.indexOf('='))), QString::fromLatin1(marker.mid(marker.indexOf('=') + 1)));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(program.waitForStarted());
    QVERIFY(eventually([&] { return program.state() != QProcess::Running || (viewable(Device) && opacity(window(Device).id) == 0xffffffff); }, 60000));
    QCOMPARE(program.state(), QProcess::Running);

    navigate(window(Device).geometry.topLeft(), QStringLiteral("http://127.0.0.1:%1/stalled.bin").arg(stall.serverPort()));
    QVERIFY(eventually([] { return viewable(QStringLiteral("Save as")); }, 30000));
    run(QStringLiteral("xdotool"), {"windowfocus", "--sync", window(QStringLiteral("Save as")).id});
    run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
    run(QStringLiteral("xdotool"), {"type", "--delay", "5", QDir(chosen).filePath("stalled.bin")});
    run(QStringLiteral("xdotool"), {"key", "Return"});
    // Half of it is on the disk, under the engine's name for a part.
    QVERIFY(eventually([&] {
        const QFileInfoList parts = QDir(chosen).entryInfoList(QDir::Files | QDir::Hidden);
        return parts.size() == 1 && parts.first().size() >= 1000000;
    }, 30000));

    if (signal)
        QCOMPARE(kill(pid_t(program.processId()), signal), 0);
    else
        xserver.terminate();
    QVERIFY(program.waitForFinished(60000));
    QVERIFY(eventually([&] { return processesWith(marker).isEmpty(); }, 30000));
    QCOMPARE(filesUnder(chosen), QStringList());
    QCOMPARE(filesUnder(home), QStringList());
    // It ended itself, and says which signal asked it to.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    if (signal)
        QCOMPARE(program.exitCode(), 128 + signal);
}

QTEST_GUILESS_MAIN(TestSystem)
#include "tst_system.moc"
