// The real program as a process: what it writes, what it listens on, and
// whether the engine's sandbox guards its pages.
#include "XTools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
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
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The system's caches (the GL driver's shaders, fontconfig) are not the program's.
        if (path.contains(QLatin1String("mesa_shader_cache")) || path.contains(QLatin1String("/fontconfig")))
            continue;
        files << QDir(dir).relativeFilePath(path);
    }
    return files;
}
} // namespace

class TestSystem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullRunWritesNothingAndListensOnLoopbackOnly();
    void sandboxGuardsPagesForOtherUsers();
};

void TestSystem::fullRunWritesNothingAndListensOnLoopbackOnly()
{
    QTemporaryDir root;
    const QString home = root.filePath("home"), config = root.filePath("config"), cache = root.filePath("cache"),
                  data = root.filePath("data"), runtime = root.filePath("runtime");
    for (const QString &d : {home, config, cache, data, runtime})
        QVERIFY(QDir().mkpath(d));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("XDG_CACHE_HOME", cache);
    env.insert("XDG_DATA_HOME", data);
    env.insert("XDG_RUNTIME_DIR", runtime);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(CORVANE_BINARY), {});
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

    // Home screen and out through its exit icon: a whole run.
    click(window(Device).geometry.topLeft() + QPoint(661, 192));
    QVERIFY(eventually([] { return viewable(Home); }, 20000));
    QVERIFY(eventually([] { return opacity(window(Home).id) == 0xffffffff; }, 20000));
    click(window(Home).geometry.topLeft() + QPoint(307, 456));
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);

    for (const QString &d : {home, config, cache, data})
        QVERIFY2(filesUnder(d).isEmpty(), qPrintable(d + ": " + filesUnder(d).join(", ")));
}

void TestSystem::sandboxGuardsPagesForOtherUsers()
{
    // The program leaves the sandbox on for every user but root; as root the
    // test runs it as "nobody", from a copy every user can read.
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::WriteOther);
    const QString binary = dir.filePath("corvane");
    QVERIFY(QFile::copy(QStringLiteral(CORVANE_BINARY), binary));
    QFile::setPermissions(binary, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.path());
    env.remove("XDG_RUNTIME_DIR");
    if (env.contains("XAUTHORITY")) {
        const QString cookie = dir.filePath("Xauthority");
        QVERIFY(QFile::copy(env.value("XAUTHORITY"), cookie));
        QFile::setPermissions(cookie, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        env.insert("XAUTHORITY", cookie);
    }
    QProcess program;
    program.setProcessEnvironment(env);
    QStringList args;
    QString command = binary;
    if (geteuid() == 0) {
        command = QStringLiteral("setpriv");
        args = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--reset-env", "--", "env"};
        for (const QString &name : {"DISPLAY", "XAUTHORITY", "HOME", "PATH", "QT_QPA_PLATFORM", "LC_ALL"})
            if (env.contains(name))
                args << name + "=" + env.value(name);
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

QTEST_GUILESS_MAIN(TestSystem)
#include "tst_system.moc"
