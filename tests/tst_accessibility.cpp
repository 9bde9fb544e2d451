// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The real program as a screen reader finds it: through AT-SPI, on a session
// bus and an accessibility bus the test starts and ends.
#include "PageServer.h"
#include "TestMain.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <signal.h>
#include <sys/prctl.h>

namespace {
// The device window's name carries the page's title once one is shown.
const QString Device = QStringLiteral("(.+ \u2013 )?Corvane Web Simulator");
// All three go to find() as patterns, so a name with regex characters would need escaping here.
// Home and About also match themselves letter for letter and can go to xdotool as titles; Device
// can't, so focusMoves() swaps in the plain title.
const QString Home = QStringLiteral("Corvane Home Screen");
const QString About = QStringLiteral("About Corvane Web Simulator");

// A snapshot of one line from the probe. The path is dotted: a top-level window has no dot in it,
// and what lies inside window "1" starts with "1.". Paths are read afresh before a press, as the
// tree changes with the windows. tree() fills the fields by position, so their order here matters.
struct Node {
    QString path, role, name, description;
    QStringList states, actions;
    bool has(const QString &state) const { return states.contains(state); }
};

// Every process whose parent chain leads to pid, zombies left out.
QList<int> descendants(int pid)
{
    // Two passes: the parents of all living processes first, then the climb from each one. A child
    // may be listed before its parent, so the chains can't be followed while /proc is still being
    // read.
    QMap<int, int> parent;
    QList<int> living;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int p = entry.toInt(&number);
        if (!number)
            continue;
        // A process may end between the listing and this open; it is then simply left out.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(p));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The line reads "pid (name) state parent ...", and the name may itself hold spaces and
        // brackets. Cutting after the last ')' copes with that: "812 (a) b) S 700 1" leaves "S 700
        // 1", so field 0 is the state and field 1 the parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[0] == "Z")
            continue;
        parent[p] = fields[1].toInt();
        living << p;
    }
    QList<int> found;
    // With launcher 700, bus 710 under it and registry 720 under the bus, 720 climbs to 710 and
    // then 700, and is found. A parent not in the map reads as 0, which ends the climb. The pid
    // itself is not in the result, and pid 0 (a QProcess that isn't running) gives an empty list.
    for (int p : living)
        for (int up = parent.value(p); up > 1; up = parent.value(up))
            if (up == pid) {
                found << p;
                break;
            }
    return found;
}

// A zombie counts as gone: it has ended and just waits for its parent to collect it. No stat file
// means gone as well.
bool alive(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}
} // namespace

// Qt Test runs the slots in the order declared, and they lean on it. controls() needs the first
// program with no history and the zoom at 62 %. The last row of press() ends that program,
// readerStartedLater() starts and ends a second, and pageContentForAScreenReader() starts a third,
// which zoomTold() goes on using and cleanupTestCase() ends.
class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controls_data();
    void controls();
    void pageContent();
    void focusMoves_data();
    void focusMoves();
    void pageTold_data();
    void pageTold();
    void press_data();
    void press();
    void readerStartedLater();
    void pageContentForAScreenReader();
    void zoomTold_data();
    void zoomTold();
    void cleanupTestCase();

private:
    // Runs the probe with the event loop going, so pages are still served.
    QByteArray probe(const QStringList &arguments);
    // A shallow read is enough for the controls and the page's document node; what lies deeper in
    // the page, such as its headings, needs shallow = false.
    QList<Node> tree(bool shallow = true);
    std::optional<Node> find(const QString &window, const QString &role, const QString &name, bool shallow = true);
    QProcessEnvironment busEnvironment() const;
    bool showing(const QString &window);
    // The checks in pressNode(), bring(), openAbout(), listen() and setBusFlags() return from that
    // helper alone when they fail. A caller that must not go on has to ask
    // QTest::currentTestFailed(), as controls() does after bring().
    void pressNode(const QString &window, const QString &role, const QString &name);
    void bring(const QString &window);
    void openAbout();

    // Listens as a screen reader does, from the moment it returns.
    void listen();
    void stopListening();
    // Waits for an event the pattern matches ("type role name", whole text)
    // among those heard since listen().
    std::optional<QJsonObject> heard(const QString &pattern);
    void setBusFlags(bool on);

    // The session bus comes up first, then the launcher that needs its address, then the program;
    // cleanupTestCase() goes the other way. m_program is started anew by several tests, each of
    // which first checks that the one before has ended.
    QProcess m_session, m_launcher, m_program, m_listener;
    // All events since listen(), in order of arrival. heard() takes nothing out, so two waits may
    // be made in either order, and focusMoves() can go through the whole list afterwards.
    QList<QJsonObject> m_events;
    // Empty until dbus-daemon has printed its address, so busEnvironment() is of use only after
    // that point in initTestCase().
    QString m_address;
    // Serves as both HOME and runtime folder for everything started here, which keeps the user's
    // own settings out of the test and the test out of them.
    QTemporaryDir m_home;
    // Lives in the test's own process and answers from its event loop: a wait that blocks the loop
    // also holds up the program's page loads.
    PageServer m_server;
    QList<int> m_helpers;
};

QProcessEnvironment TestAccessibility::busEnvironment() const
{
    // Built on the real environment, as the children still need DISPLAY and PATH from it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("HOME"), m_home.path());
    // An inherited address would lead the program or the probe to the desktop's accessibility bus
    // instead of the one started here.
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    // The bus launcher puts its socket there; it goes with the folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    return env;
}

void TestAccessibility::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    // A test killed half way must not leave its buses running.
    for (QProcess *p : {&m_session, &m_launcher, &m_program})
        p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_session.setProcessChannelMode(QProcess::SeparateChannels);
    m_session.setStandardErrorFile(QProcess::nullDevice());
    // --nofork keeps the daemon as the direct child, so its process id is known and terminate()
    // reaches it. The address comes on standard output, which is why that channel is read and the
    // error output is thrown away.
    m_session.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    QVERIFY2(m_session.waitForStarted(), "dbus-daemon (package dbus) is missing");
    // Waits for a whole line, not just some bytes, so that the address can't be cut short.
    QTRY_VERIFY_WITH_TIMEOUT(m_session.canReadLine(), 20000);
    m_address = QString::fromUtf8(m_session.readLine()).trimmed();

    // Only now: the environment takes in m_address, which was read just above.
    m_launcher.setProcessEnvironment(busEnvironment());
    m_launcher.setStandardErrorFile(QProcess::nullDevice());
    m_launcher.setStandardOutputFile(QProcess::nullDevice());
    m_launcher.start(QStringLiteral(ATSPI_BUS_LAUNCHER), {"--launch-immediately"});
    QVERIFY2(m_launcher.waitForStarted(), "at-spi-bus-launcher (package at-spi2-core) is missing");

    // The page reports its own zoom. Every 50 ms it compares devicePixelRatio * 100, rounded, with
    // the last value sent, and fetches "zoom-72", say, when it has changed. The server's count of
    // those requests shows press() that a zoom reached the page. The script runs before the body
    // exists, hence the early return; the first value counts as a change and is sent too.
    const QByteArray page = "<script>var shown;setInterval(function(){if(!document.body)return;"
                            "var z=Math.round(devicePixelRatio*100);"
                            "if(z!==shown){shown=z;fetch('zoom-'+z);}},50);</script><h1>Heading</h1>";
    m_server.add(QStringLiteral("one.htm"), PageServer::page("One", page));
    m_server.add(QStringLiteral("two.htm"), PageServer::page("Two", page));

    QProcessEnvironment env = busEnvironment();
    // Turns accessibility on in the first program whatever the bus says. The tests from
    // readerStartedLater() on do without it.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // Taken out so that a value set in the caller's shell can't decide whether the page's content
    // shows up in the tree.
    env.remove(QStringLiteral("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"));
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(m_program.waitForStarted());
    // Past the splash, with the read-me shown. The device window is there,
    // unseen, from the start: the splash's going is what tells.
    QTRY_VERIFY_WITH_TIMEOUT(find({}, QStringLiteral("frame"), QStringLiteral("Corvane splash")), 60000);
    // Both halves are needed: the splash has to be gone and the device window has to have taken
    // its place. That the splash was there at all was checked one step earlier, or its absence
    // would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!showing(QStringLiteral("Corvane splash")) && showing(Device), 60000);
    // While no label with text is found, value_or() gives an empty Node, whose empty name keeps
    // the wait going.
    QTRY_VERIFY_WITH_TIMEOUT(!find(Device, QStringLiteral("label"), QStringLiteral("^.+$"))
                                  .value_or(Node()).name.isEmpty(), 60000);
}

// Runs the Python probe once with the given command and returns what it printed. A probe that
// can't start or exits with an error gives an empty array, the same as one that found nothing, so
// callers read again until a time limit or wait for the effect.
QByteArray TestAccessibility::probe(const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(busEnvironment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(ATSPI_PROBE), QStringLiteral("corvane")} + arguments);
    if (!p.waitForStarted())
        return {};
    // The event loop also empties the probe's output pipe during this wait, so a large tree can't
    // fill the pipe and stall the probe. After 60 s it is killed.
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QTest::qWait(20);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

QList<Node> TestAccessibility::tree(bool shallow)
{
    QList<Node> nodes;
    // One JSON object to a line. The empty piece after the last newline, and anything that isn't a
    // JSON object, parses to an empty object and is skipped.
    for (const QByteArray &line : probe({shallow ? QStringLiteral("shallow") : QStringLiteral("tree")}).split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty())
            continue;
        nodes.append({o[QLatin1String("path")].toString(), o[QLatin1String("role")].toString(),
                      o[QLatin1String("name")].toString(), o[QLatin1String("description")].toString(),
                      o[QLatin1String("states")].toVariant().toStringList(),
                      o[QLatin1String("actions")].toVariant().toStringList()});
    }
    return nodes;
}

// window: the name of the top-level node to look in; empty for the top level itself.
// role and name: whole-text patterns.
std::optional<Node> TestAccessibility::find(const QString &window, const QString &role, const QString &name, bool shallow)
{
    // Anchored, so "Zoom in" can't be met by a longer name that merely contains it. A caller who
    // wants any text must say so with ".+".
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(name));
    const QRegularExpression rolePattern(QRegularExpression::anchoredPattern(role));
    const QRegularExpression windowPattern(QRegularExpression::anchoredPattern(window));
    const QList<Node> nodes = tree(shallow);
    // The dot at the end matters: with the prefix "1." the path "1.4" is inside and "10.4" is not.
    // If more than one top-level node matches, the last one is taken.
    QString prefix;
    if (!window.isEmpty()) {
        for (const Node &n : nodes)
            if (!n.path.contains('.') && !n.path.isEmpty() && windowPattern.match(n.name).hasMatch())
                prefix = n.path + '.';
        // No such window in the tree: without this return the empty prefix would let every node
        // through.
        if (prefix.isEmpty())
            return std::nullopt;
    }
    for (const Node &n : nodes) {
        // With no window given, only top-level nodes count: a path without a dot, and not the
        // empty path. Among the nodes that fit, the first in the probe's order is returned.
        const bool inside = window.isEmpty() ? !n.path.isEmpty() && !n.path.contains('.') : n.path.startsWith(prefix);
        if (inside && rolePattern.match(n.role).hasMatch() && pattern.match(n.name).hasMatch())
            return n;
    }
    return std::nullopt;
}

void TestAccessibility::controls_data()
{
    // Windows never shown have no place in the tree yet: each row says which
    // window shows while it is read.
    QTest::addColumn<QString>("shown");
    // Empty where the row is about a top-level window itself, otherwise the window whose inside is
    // searched.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    // Compared letter for letter, unlike role and name, which are patterns.
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("notStates");
    // Checked both ways: a row with false fails if the node does offer "Press".
    QTest::addColumn<bool>("pressable");
    const QStringList live{"enabled", "showing"};
    // Expects "active", so it has to come first, while the device window still has the keyboard
    // from the start.
    QTest::newRow("device window") << Device << "" << "frame" << Device << "" << QStringList{"active", "showing"} << QStringList() << false;
    QTest::newRow("go") << Device << Device << "push button" << "Go" << "" << live << QStringList() << true;
    QTest::newRow("home") << Device << Device << "push button" << "Home" << "Desktop" << live << QStringList() << true;
    // Before any history: disabled, though they look the same.
    QTest::newRow("back") << Device << Device << "push button" << "Back" << "" << QStringList{"showing"} << QStringList{"enabled"} << false;
    QTest::newRow("forward") << Device << Device << "push button" << "Forward" << "" << QStringList{"showing"} << QStringList{"enabled"} << false;
    // Both carry the zoom now.
    QTest::newRow("zoom out") << Device << Device << "push button" << "Zoom out" << "Zoom 62 %" << live << QStringList() << true;
    QTest::newRow("zoom in") << Device << Device << "push button" << "Zoom in" << "Zoom 62 %" << live << QStringList() << true;
    // The key catcher under the page stands for the screen, and has the keys from the start.
    QTest::newRow("screen") << Device << Device << "panel" << "Screen" << "The arrow keys scroll the page"
                            << QStringList{"focusable", "focused", "showing"} << QStringList() << false;
    QTest::newRow("title line") << Device << Device << "label" << ".+" << "Page title" << QStringList{"showing"} << QStringList() << false;
    // The name begins with a space, as in " 09:41 AM"; the match covers the whole text, so the
    // pattern needs that space.
    QTest::newRow("clock") << Device << Device << "label" << " \\d\\d:\\d\\d [AP]M" << "Clock" << QStringList{"showing"} << QStringList() << false;
    // The bar keeps its place in the tree while nothing loads; what is checked is that it isn't
    // showing.
    QTest::newRow("loading line, idle") << Device << Device << "progress bar" << "Loading" << "" << QStringList() << QStringList{"showing"} << false;
    QTest::newRow("url bar") << Device << Device << "text" << "Address" << "Enter Url" << QStringList{"editable", "focusable", "showing"} << QStringList() << false;
    QTest::newRow("home screen") << Home << "" << "frame" << Home << "" << QStringList{"showing"} << QStringList() << false;
    // Home screen and device window take turns: while one shows, the other is in the tree without
    // "showing". bring() relies on this to tell where the program is.
    QTest::newRow("device window behind it") << Home << "" << "frame" << Device << "" << QStringList() << QStringList{"showing"} << false;
    QTest::newRow("exit icon") << Home << Home << "push button" << "Exit" << "" << live << QStringList() << true;
    QTest::newRow("browser icon") << Home << Home << "push button" << "Browser" << ""
                                  << QStringList{"enabled", "showing", "focusable", "focused"} << QStringList() << true;
    QTest::newRow("home clock") << Home << Home << "label" << " \\d\\d:\\d\\d.*" << "Clock" << QStringList{"showing"} << QStringList() << false;
    QTest::newRow("about box") << About << "" << "dialog" << About << "" << QStringList{"showing"} << QStringList() << false;
    // The dot doesn't match a line break by default, so the group names the breaks to reach across
    // the lines of the text.
    QTest::newRow("about text") << About << About << "label" << "Corvane web simulator(.|\\n|\\r)*even better\\." << "" << QStringList{"showing"} << QStringList() << false;
    QTest::newRow("about close") << About << About << "push button" << "Close" << ""
                                 << QStringList{"enabled", "showing", "focusable", "focused"} << QStringList() << true;
}

void TestAccessibility::controls()
{
    QFETCH(QString, shown);
    QFETCH(QString, window);
    QFETCH(QString, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QStringList, states);
    QFETCH(QStringList, notStates);
    QFETCH(bool, pressable);
    // Moves the program to the right window through its own controls; if that failed, the row ends
    // here rather than adding misleading failures.
    bring(shown);
    if (QTest::currentTestFailed())
        return;
    // A window's states may reach the bus a moment after the change: read until they settle.
    std::optional<Node> node;
    // Each call reads the tree anew and leaves the result in node, so the checks below look at the
    // last state read.
    const auto settled = [&] {
        node = find(window, role, name);
        return node && std::all_of(states.begin(), states.end(), [&](const QString &s) { return node->has(s); })
            && std::none_of(notStates.begin(), notStates.end(), [&](const QString &s) { return node->has(s); });
    };
    // Just a warning, so that the checks below can say which node or state is wrong.
    if (!QTest::qWaitFor(settled, 20000))
        qWarning("states did not settle within 20 s");
    QVERIFY2(node, qPrintable(QStringLiteral("no %1 named %2").arg(role, name)));
    QCOMPARE(node->description, description);
    for (const QString &s : states)
        QVERIFY2(node->has(s), qPrintable(s + " missing: " + node->states.join(' ')));
    for (const QString &s : notStates)
        QVERIFY2(!node->has(s), qPrintable(s + " present"));
    QCOMPARE(node->actions.contains(QStringLiteral("Press")), pressable);
}

bool TestAccessibility::showing(const QString &window)
{
    // The about box has the role "dialog", the other windows "frame". A window missing from the
    // tree counts as not showing.
    return find({}, QStringLiteral("frame|dialog"), window).value_or(Node()).has("showing");
}

void TestAccessibility::pressNode(const QString &window, const QString &role, const QString &name)
{
    std::optional<Node> target;
    // Waits for the action as well as the node, then presses by the path from that same read.
    // Whether the press had its effect is for the caller to wait for.
    QTRY_VERIFY_WITH_TIMEOUT((target = find(window, role, name)) && target->actions.contains("Press"), 30000);
    QVERIFY(target);
    probe({QStringLiteral("press"), target->path});
}

// As Qt shows any popup menu, the handset's is no part of the tree, only of
// the focus events while it is open: it is opened and chosen from by its keys.
void TestAccessibility::openAbout()
{
    // The program reads the keys in order: the menu is open, on its first
    // item, before Return arrives.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"key", "shift+F10", "Return"}), 0);
}

// Through the controls themselves, as a screen reader user gets there.
void TestAccessibility::bring(const QString &window)
{
    // The device window is the hub. About is closed first, then the home screen is left by its
    // Browser icon, and from the device window Home or About is opened. Going from Home to About
    // thus means: Browser, wait for the device window, then the menu keys.
    if (showing(window))
        return;
    if (showing(About))
        pressNode(About, QStringLiteral("push button"), QStringLiteral("Close"));
    if (showing(Home)) {
        pressNode(Home, QStringLiteral("push button"), QStringLiteral("Browser"));
        // The steps below press a button of the device window or send it keys, so it has to be
        // showing first.
        QTRY_VERIFY_WITH_TIMEOUT(showing(Device), 30000);
    }
    if (window == Home)
        pressNode(Device, QStringLiteral("push button"), QStringLiteral("Home"));
    if (window == About)
        openAbout();
    QTRY_VERIFY_WITH_TIMEOUT(showing(window), 30000);
}

void TestAccessibility::pageContent()
{
    bring(Device);
    // The key catcher under the page is nothing a screen reader should meet.
    for (const Node &n : tree())
        QVERIFY2(!(n.role == QLatin1String("text") && n.name.isEmpty()), qPrintable("unnamed input at " + n.path));
    // The page itself, down to its headings.
    QVERIFY(find(Device, QStringLiteral("document web"), QStringLiteral(".+")));
    // The heading lies below the document node, where a shallow read doesn't reach.
    QVERIFY(find(Device, QStringLiteral("heading"), QStringLiteral(".+"), false));
}

void TestAccessibility::press_data()
{
    // Rows run in order, each from where the one before left the program.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    // A page to put into the address bar before the press; empty where the button works on what is
    // already there.
    QTest::addColumn<QString>("typed");
    // The first word is the kind of effect, the rest its value; press() takes them apart.
    QTest::addColumn<QString>("effect");
    QTest::newRow("go, first page") << Device << "push button" << "Go" << "one.htm" << "title One";
    QTest::newRow("go, second page") << Device << "push button" << "Go" << "two.htm" << "title Two";
    // Needs the two pages loaded by the rows above: back from Two leads to One, and forward then
    // leads to Two again.
    QTest::newRow("back") << Device << "push button" << "Back" << "" << "title One";
    QTest::newRow("forward") << Device << "push button" << "Forward" << "" << "title Two";
    QTest::newRow("zoom in") << Device << "push button" << "Zoom in" << "" << "zoom 72";
    QTest::newRow("zoom out") << Device << "push button" << "Zoom out" << "" << "zoom 62";
    QTest::newRow("home") << Device << "push button" << "Home" << "" << "shown " + Home;
    QTest::newRow("browser icon") << Home << "push button" << "Browser" << "" << "shown " + Device;
    // The box isn't open at this point: bring() opens it from the device window, where the row
    // before ended.
    QTest::newRow("close") << About << "push button" << "Close" << "" << "hidden " + About;
    QTest::newRow("home again") << Device << "push button" << "Home" << "" << "shown " + Home;
    // Has to stay last, as it ends the program. readerStartedLater() checks that it has ended.
    QTest::newRow("exit icon") << Home << "push button" << "Exit" << "" << "ended";
}

void TestAccessibility::press()
{
    QFETCH(QString, window);
    QFETCH(QString, role);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, effect);
    QVERIFY(m_program.state() == QProcess::Running);
    bring(window);
    if (!typed.isEmpty()) {
        const auto bar = find(Device, QStringLiteral("text"), QStringLiteral("Address"));
        QVERIFY(bar);
        // Text set through the accessibility bus, not typed, so this doesn't depend on which
        // window has the keyboard.
        probe({QStringLiteral("settext"), bar->path, m_server.url(typed)});
    }
    pressNode(window, role, name);

    // Everything after the first space, further spaces included: "title One" gives "One", "hidden
    // About Corvane Web Simulator" gives the whole title, and "ended" gives an empty string.
    const QString value = effect.section(' ', 1);
    if (effect.startsWith(QLatin1String("title")))
        QTRY_VERIFY_WITH_TIMEOUT(find(Device, QStringLiteral("label"), value), 30000);
    else if (effect.startsWith(QLatin1String("zoom")))
        QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("zoom-" + value) > 0, 30000);
    else if (effect.startsWith(QLatin1String("shown")))
        QTRY_VERIFY_WITH_TIMEOUT(showing(value), 30000);
    else if (effect.startsWith(QLatin1String("hidden")))
        QTRY_VERIFY_WITH_TIMEOUT(!showing(value), 30000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(m_program.state() == QProcess::NotRunning, 30000);
    // The name is checked too, because the "forward" row also ends on page Two.
    if (effect == QLatin1String("title Two") && name == QLatin1String("Go")) {
        // Two pages in: back is pressable now; forward is not yet.
        QTRY_VERIFY_WITH_TIMEOUT(find(Device, QStringLiteral("push button"), QStringLiteral("Back"))
                                     .value_or(Node()).has("enabled"), 30000);
        QVERIFY(!find(Device, QStringLiteral("push button"), QStringLiteral("Forward")).value_or(Node()).has("enabled"));
    }
}

// Without QT_LINUX_ACCESSIBILITY_ALWAYS_ON: the bus says a screen reader is
// on, as the desktop's own setting does, and the page is read all the same.
void TestAccessibility::pageContentForAScreenReader()
{
    // Needs the program of readerStartedLater() to be gone: m_program can hold one process at a
    // time.
    QVERIFY(m_program.state() == QProcess::NotRunning);
    QProcess set;
    set.setProcessEnvironment(busEnvironment());
    // --print-reply makes dbus-send wait for the answer, so when it exits with 0 the property has
    // been set, before the program starts.
    set.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                            "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                            "string:ScreenReaderEnabled", "variant:boolean:true"});
    QVERIFY(set.waitForFinished(20000));
    QCOMPARE(set.exitCode(), 0);
    // With the variable gone, it is left to the bus to tell the program that accessibility is
    // wanted.
    QProcessEnvironment env = busEnvironment();
    env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    env.remove(QStringLiteral("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"));
    m_program.setProcessEnvironment(env);
    // Left running at the end, for zoomTold().
    m_program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(m_program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(showing(Device), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(find(Device, QStringLiteral("heading"), QStringLiteral(".+"), false), 60000);
}

void TestAccessibility::listen()
{
    // A listener still running from a test that failed half way is ended first, and its events are
    // dropped, so that they can't satisfy a later heard().
    stopListening();
    m_events.clear();
    m_listener.setProcessEnvironment(busEnvironment());
    m_listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_listener.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ATSPI_PROBE), QStringLiteral("corvane"), QStringLiteral("listen")});
    QVERIFY(m_listener.waitForStarted());
    // The probe's first line says it is listening. Keys sent before that could cause events nobody
    // hears. The line is read here and so doesn't get into m_events.
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.canReadLine(), 30000);
    QCOMPARE(QJsonDocument::fromJson(m_listener.readLine()).object()[QLatin1String("type")].toString(), QStringLiteral("listening"));
}

void TestAccessibility::stopListening()
{
    if (m_listener.state() == QProcess::NotRunning)
        return;
    // Waiting for the end leaves the QProcess ready to be started again. The events already read
    // stay in m_events until the next listen().
    m_listener.kill();
    m_listener.waitForFinished();
}

std::optional<QJsonObject> TestAccessibility::heard(const QString &pattern)
{
    const QRegularExpression wanted(QRegularExpression::anchoredPattern(pattern));
    std::optional<QJsonObject> found;
    const bool came = QTest::qWaitFor([&] {
        // Takes whole lines only; one that has half arrived waits for the next round, as
        // qWaitFor() lets the event loop bring in the rest.
        while (m_listener.canReadLine()) {
            const QJsonObject o = QJsonDocument::fromJson(m_listener.readLine()).object();
            if (!o.isEmpty())
                m_events << o;
        }
        // From the beginning each time, so an event that came in during an earlier wait is found
        // at once. The text matched looks like "object:state-changed:focused push button Exit".
        for (const QJsonObject &o : m_events) {
            const QString type = o[QLatin1String("type")].toString();
            const QString text = type + ' ' + o[QLatin1String("role")].toString() + ' ' + o[QLatin1String("name")].toString();
            if (wanted.match(text).hasMatch()) {
                found = o;
                return true;
            }
        }
        return false;
    }, 30000);
    return came ? found : std::nullopt;
}

void TestAccessibility::focusMoves_data()
{
    // Rows run in order, each from where the one before left the keys.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("address bar") << QStringList{"ctrl+l"} << "text" << "Address";
    QTest::newRow("escape from the address bar") << QStringList{"Escape"} << "panel" << "Screen";
    QTest::newRow("address bar by Alt+D") << QStringList{"alt+d"} << "text" << "Address";
    QTest::newRow("escape again") << QStringList{"Escape"} << "panel" << "Screen";
    QTest::newRow("address bar by F6") << QStringList{"F6"} << "text" << "Address";
    QTest::newRow("escape once more") << QStringList{"Escape"} << "panel" << "Screen";
    QTest::newRow("home screen") << QStringList{"alt+Home"} << "push button" << "Browser";
    // focusMoves() chooses the starting window by the row's name: "home screen:" with the colon
    // starts on the home screen, while plain "home screen" above starts on the device window.
    // Renaming a row can change where its keys go. Two icons take the focus here, so Tab and
    // Shift+Tab both go back and forth between them.
    QTest::newRow("home screen: Tab") << QStringList{"Tab"} << "push button" << "Exit";
    QTest::newRow("home screen: Tab again") << QStringList{"Tab"} << "push button" << "Browser";
    QTest::newRow("home screen: Shift+Tab") << QStringList{"shift+Tab"} << "push button" << "Exit";
    QTest::newRow("home screen: Shift+Tab again") << QStringList{"shift+Tab"} << "push button" << "Browser";
    QTest::newRow("back from the home screen") << QStringList{"Return"} << "panel" << "Screen";
    QTest::newRow("menu opened by its key") << QStringList{"shift+F10"} << "menu item" << "About";
    // The menu from the row before is still open, and Return chooses its first item. The row
    // therefore counts as starting on the device window.
    QTest::newRow("about box") << QStringList{"Return"} << "push button" << "Close";
    QTest::newRow("about box closed") << QStringList{"Escape"} << "panel" << "Screen";
    // The engine's widget takes the focus before the page's own object.
    QTest::newRow("Tab into the page") << QStringList{"Tab"} << "document web" << ".+";
    QTest::newRow("address bar from the page") << QStringList{"F6"} << "text" << "Address";
    QTest::newRow("back to the screen") << QStringList{"Escape"} << "panel" << "Screen";
}

void TestAccessibility::focusMoves()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, role);
    QFETCH(QString, name);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString window = tag == QLatin1String("back from the home screen") || tag.startsWith(QLatin1String("home screen:")) ? Home
        : QTest::currentDataTag() == QLatin1String("about box closed") ? About : Device;
    bring(window);
    // The keys go to the active window. One shown again through a press of
    // the reader's is not always made active without a window manager: the
    // test gives it the keys as a window manager would.
    if (!find({}, QStringLiteral("frame|dialog"), window).value_or(Node()).has("active")) {
        // Device is a pattern for the accessible name, which may carry the page's title; the X
        // title searched for here is the plain one.
        const QString title = window == Device ? QStringLiteral("Corvane Web Simulator") : window;
        QProcess::execute(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", '^' + title + '$', "windowfocus"});
    }
    QTRY_VERIFY_WITH_TIMEOUT(find({}, QStringLiteral("frame|dialog"), window).value_or(Node()).has("active"), 30000);
    // Before the keys, or the focus event could be over by the time anyone listens.
    listen();
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), QStringList{"key"} + keys), 0);
    QVERIFY2(heard("object:state-changed:focused " + role + ' ' + name), qPrintable("no focus on " + name));
    // Beyond the expected event, every focus gained on the way (detail1 is 1; 0 is focus lost)
    // must be on something with a name, or a reader would have nothing to say.
    for (const QJsonObject &o : m_events)
        if (o[QLatin1String("type")].toString() == QLatin1String("object:state-changed:focused") && o[QLatin1String("detail1")].toInt() == 1)
            QVERIFY2(!o[QLatin1String("name")].toString().isEmpty(),
                     qPrintable("focus on an unnamed " + o[QLatin1String("role")].toString()));
    stopListening();
}

void TestAccessibility::pageTold_data()
{
    // Rows run in order; the keys stay on the screen, so each page shown gets the reader's attention.
    QTest::addColumn<QString>("typed");
    // Used when nothing is typed: the page then changes by the keyboard rather than by the Go
    // button.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("title");
    QTest::newRow("go") << "one.htm" << QStringList() << "One";
    QTest::newRow("go again") << "two.htm" << QStringList() << "Two";
    QTest::newRow("back by its key") << "" << QStringList{"alt+Left"} << "One";
}

void TestAccessibility::pageTold()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QFETCH(QString, title);
    bring(Device);
    listen();
    if (!typed.isEmpty()) {
        const auto bar = find(Device, QStringLiteral("text"), QStringLiteral("Address"));
        QVERIFY(bar);
        probe({QStringLiteral("settext"), bar->path, m_server.url(typed)});
        pressNode(Device, QStringLiteral("push button"), QStringLiteral("Go"));
    } else {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), QStringList{"key"} + keys), 0);
    }
    // The window's name gives the title, and the page itself takes the reader's focus.
    QVERIFY(heard("object:property-change:accessible-name frame " + title + " \u2013 Corvane Web Simulator"));
    // May come before or after the name change, since heard() looks through everything since
    // listen().
    QVERIFY(heard("object:state-changed:focused document web " + title));
    // The event alone isn't enough: a reader that asks the tree must get the new name as well.
    QVERIFY(find({}, QStringLiteral("frame"), title + " \u2013 Corvane Web Simulator"));
    stopListening();
}

void TestAccessibility::setBusFlags(bool on)
{
    // Two separate properties of the bus's status object; both are set, so that neither keeps its
    // earlier value.
    for (const char *flag : {"IsEnabled", "ScreenReaderEnabled"}) {
        QProcess set;
        set.setProcessEnvironment(busEnvironment());
        set.start(QStringLiteral("dbus-send"), {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                                "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                                QStringLiteral("string:%1").arg(QLatin1String(flag)),
                                                on ? "variant:boolean:true" : "variant:boolean:false"});
        QVERIFY(set.waitForFinished(20000));
        QCOMPARE(set.exitCode(), 0);
    }
}

// Started while no screen reader was on: the reader that comes later finds
// the controls and the page without a restart.
void TestAccessibility::readerStartedLater()
{
    QVERIFY(m_program.state() == QProcess::NotRunning);
    // Off before the start, so that the program comes up with no reader announced; they are turned
    // on below while it runs.
    setBusFlags(false);
    QProcessEnvironment env = busEnvironment();
    env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    env.remove(QStringLiteral("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"));
    m_program.setProcessEnvironment(env);
    m_program.start(QStringLiteral(CORVANE_BINARY), {});
    QVERIFY(m_program.waitForStarted());
    // Past the splash, seen on the screen rather than through the bus.
    const auto deviceShown = [] {
        // The device window exists unseen behind the splash, hence --onlyvisible. xdotool exits
        // with 0 once it finds a match.
        QProcess search;
        search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Corvane Web Simulator$"});
        return search.waitForFinished(20000) && search.exitCode() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(deviceShown(), 60000);
    setBusFlags(true);
    QTRY_VERIFY_WITH_TIMEOUT(find(Device, QStringLiteral("push button"), QStringLiteral("Go")), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(find(Device, QStringLiteral("heading"), QStringLiteral(".+"), false), 60000);
    // Ended here because the next test starts a program of its own.
    m_program.terminate();
    QVERIFY(m_program.waitForFinished(30000));
}

void TestAccessibility::zoomTold_data()
{
    // Rows run in order from the starting zoom, 62 %.
    QTest::addColumn<QString>("button");
    // The steps these rows walk: 62 to 72, then three up to 100 by way of 90, one press that stays
    // at 100, one down to 90, and four down through 72 and 62 to 50.
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("told");
    // Whether each button is still "enabled" afterwards: at 100 % "Zoom in" isn't, at 50 % "Zoom
    // out" isn't.
    QTest::addColumn<bool>("inGoesFurther");
    QTest::addColumn<bool>("outGoesFurther");
    QTest::newRow("in") << "Zoom in" << 1 << "Zoom 72 %" << true << true;
    QTest::newRow("in to the top") << "Zoom in" << 3 << "Zoom 100 %" << false << true;
    QTest::newRow("in at the top") << "Zoom in" << 1 << "Zoom 100 %" << false << true;
    QTest::newRow("out from the top") << "Zoom out" << 1 << "Zoom 90 %" << true << true;
    QTest::newRow("out to the bottom") << "Zoom out" << 4 << "Zoom 50 %" << true << false;
}

void TestAccessibility::zoomTold()
{
    QFETCH(QString, button);
    QFETCH(int, presses);
    QFETCH(QString, told);
    QFETCH(bool, inGoesFurther);
    QFETCH(bool, outGoesFurther);
    QVERIFY(m_program.state() == QProcess::Running);
    bring(Device);
    for (int i = 0; i < presses; ++i) {
        // Afresh for every press, so that the notice heard belongs to this press and not to the
        // one before.
        listen();
        pressNode(Device, QStringLiteral("push button"), button);
        // Each press is told, with the zoom it set (an announcement where the bridge has one).
        const auto notice = heard("(object:state-changed:showing notification|object:announcement .*) .*");
        QVERIFY(notice);
        // On the way to the last press a notice is enough; its text is compared only for the zoom
        // the row ends on. An announcement event carries the text in its data, a notification in
        // its name.
        if (i == presses - 1) {
            const QString text = (*notice)[QLatin1String("type")].toString() == QLatin1String("object:announcement")
                ? (*notice)[QLatin1String("data")].toString() : (*notice)[QLatin1String("name")].toString();
            QCOMPARE(text, told);
        }
    }
    stopListening();
    for (const QString &name : {QStringLiteral("Zoom in"), QStringLiteral("Zoom out")}) {
        const bool further = name == QLatin1String("Zoom in") ? inGoesFurther : outGoesFurther;
        std::optional<Node> node;
        // Both buttons are checked whichever was pressed, as both carry the zoom. The read is
        // repeated until description and state agree with the row.
        QTRY_VERIFY_WITH_TIMEOUT((node = find(Device, QStringLiteral("push button"), name)) && node->description == told
                                     && node->has("enabled") == further, 30000);
        // Still pressable, as a click still reaches it.
        QVERIFY(node->actions.contains(QStringLiteral("Press")));
    }
}

void TestAccessibility::cleanupTestCase()
{
    stopListening();
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(20000))
            m_program.kill();
    }
    // The accessibility bus and its registry run under the launcher.
    const QList<int> helpers = descendants(int(m_launcher.processId())) + descendants(int(m_session.processId()));
    // The launcher first, while the session bus it is connected to is still there. The last wait
    // collects a process that had to be killed and returns at once for one that has already ended.
    for (QProcess *p : {&m_launcher, &m_session}) {
        p->terminate();
        if (!p->waitForFinished(20000))
            p->kill();
        p->waitForFinished();
    }
    // The helpers are not children of the test, so QProcess can't wait for them; /proc is asked
    // until each has gone.
    for (int pid : helpers)
        QTRY_VERIFY2_WITH_TIMEOUT(!alive(pid), qPrintable(QStringLiteral("process %1 left running").arg(pid)), 20000);
}

// The application object made here belongs to the test process and gives it an event loop; the
// program being tested runs apart from it, as CORVANE_BINARY.
CORVANE_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
