// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The rules of the page's plumbing with the engine's side played by the
// test: when a load's end is told, and how accesses queue, merge and go
// unanswered.
#include "TestMain.h"
#include "browser/AccessQueue.h"
#include "browser/CompletionWatch.h"
#include "platform/Guard.h"

#include <QSignalSpy>
#include <QVariantMap>

namespace {
// The engine's page as the watch sees it; its answers wait for the test.
struct WatchedPage {
    bool loading = false;
    QUrl url;
    qint64 now = 0; // the watch's clock, moved by the test
    std::vector<std::function<void(const QVariant &)>> asked;
    CompletionWatch::Page page()
    {
        return {
            [this] { return loading; },
            [this] { return url; },
            [this](const QString &, std::function<void(const QVariant &)> answer) { asked.push_back(std::move(answer)); },
            [this] { return now; },
        };
    }
};

// Accesses as they go to the page; their answers wait for the test.
struct AccessedPage {
    QList<AccessQueue::Access> sent;
    std::vector<std::function<void(const QVariant &)>> waiting;
    QList<double> zoomed; // what the engine was told to zoom to
    bool mayAnswer = true;
    AccessQueue::Zoom zoom()
    {
        return [this](double z) { zoomed << z; };
    }
    AccessQueue::Send send()
    {
        return [this](const AccessQueue::Access &access, std::function<void(const QVariant &)> answer) {
            sent << access;
            waiting.push_back(std::move(answer));
        };
    }
    // The page answers the oldest access still waiting.
    void answer(const QVariant &result = QVariantMap{{QStringLiteral("ok"), true}})
    {
        QVERIFY(!waiting.empty());
        auto next = std::move(waiting.front());
        waiting.erase(waiting.begin());
        next(result);
    }
};

QString shown(const AccessQueue::Access &a)
{
    return a.zoom ? QStringLiteral("zoom %1").arg(*a.zoom) : QStringLiteral("scroll %1,%2").arg(a.x).arg(a.y);
}

QStringList shown(const QList<AccessQueue::Access> &accesses)
{
    QStringList out;
    for (const AccessQueue::Access &a : accesses)
        out << shown(a);
    return out;
}

// What was reported as a handler's error, while it lives.
struct Reports : QStringList {
    Guard::Report before = Guard::setReport([this](const QString &text) { append(text); });
    ~Reports() { Guard::setReport(before); }
};

constexpr int Never = 24 * 3600 * 1000;
} // namespace

class TestPageAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completionToldOnce_data();
    void completionToldOnce();

    void accessesMerge_data();
    void accessesMerge();
    void failingAccessIsReported();
    void silenceReportedOncePerDocument();
    void nothingReportedOverTheNextPage();
    void pageWithADialogIsNotSilent();
};

// Steps: "started", "url X", "ended X" (the engine's own events), "start"
// (the watch started as the address came), "answer <readyState> X" (the
// page answers the watch's look, once it has looked; "answer none": a
// page that answers nothing, as one without its document's body may),
// "events" (the event loop runs; else only while waiting for a look),
// "after limit±N" (the watch's clock that far from its limit past its start), "given up" (the
// watch stops of itself).
// Told: how often the end was told, by the engine and the watch together.
void TestPageAccess::completionToldOnce_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("told");
    QTest::addColumn<bool>("watching");
    // The engine's end comes before the asked document: the watch tells its own.
    QTest::newRow("told before the document came")
        << QStringList{"started", "ended b", "url b", "start", "answer complete a", "answer complete b"} << 2 << false;
    QTest::newRow("told by the engine while a watch runs")
        << QStringList{"started", "url b", "start", "ended b", "answer complete b"} << 1 << false;
    QTest::newRow("told by the engine after the watch's answer")
        << QStringList{"started", "url b", "start", "answer complete b", "ended b"} << 1 << false;
    QTest::newRow("never told by the engine")
        << QStringList{"started", "url b", "start", "answer loading b", "answer complete b"} << 1 << false;
    QTest::newRow("the page left answers meanwhile")
        << QStringList{"started", "url b", "start", "answer complete a"} << 0 << true;
    QTest::newRow("a page that answers nothing")
        << QStringList{"started", "url b", "start", "answer none", "answer complete b"} << 1 << false;
    // The end told is the page left reloading itself: the asked one's is still due.
    QTest::newRow("the page left reloads")
        << QStringList{"started", "ended a", "url b", "start", "answer complete b"} << 2 << false;
    QTest::newRow("the end of the page left, told late")
        << QStringList{"started", "url b", "start", "ended a", "answer complete b"} << 2 << false;
    QTest::newRow("the end of the page left, told at the asked address before it came")
        << QStringList{"started", "url b", "ended a", "answer complete a", "answer loading b", "answer complete b"} << 2 << false;
    // Its last look takes whatever document is shown; after that it stops.
    QTest::newRow("the last look before the limit")
        << QStringList{"started", "url b", "start", "after limit-50", "answer complete a"} << 1 << false;
    QTest::newRow("past the limit")
        << QStringList{"started", "url b", "start", "after limit+1", "given up", "answer complete b"} << 0 << false;
    QTest::newRow("a reloading page's next load")
        << QStringList{"started", "url b", "start", "started", "answer complete b"} << 0 << false;
    QTest::newRow("a page that reloads itself after its end")
        << QStringList{"started", "url b", "start", "answer complete b", "events", "started", "ended b"} << 2 << false;
}

void TestPageAccess::completionToldOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(int, told);
    QFETCH(bool, watching);
    WatchedPage page;
    page.url = QUrl(QStringLiteral("http://127.0.0.1/a"));
    CompletionWatch watch(page.page());
    int ends = 0;
    connect(&watch, &CompletionWatch::completed, this, [&] { ++ends; });
    const auto address = [](const QString &name) { return QUrl(QStringLiteral("http://127.0.0.1/") + name); };
    for (const QString &step : std::as_const(steps)) {
        const QStringList word = step.split(QLatin1Char(' '));
        if (word[0] == "started") {
            page.loading = true;
            watch.loadStarted();
        } else if (word[0] == "url") {
            page.url = address(word[1]);
            watch.urlChanged();
        } else if (word[0] == "ended") {
            page.loading = false;
            ++ends;
            watch.loadEnded(true, address(word[1]));
        } else if (word[0] == "start") {
            page.loading = false;
            watch.start();
        } else if (word[0] == "answer") {
            if (watch.watching())
                QTRY_VERIFY_WITH_TIMEOUT(!page.asked.empty(), 30000);
            const QVariant answer = word[1] == "none" ? QVariant() : QVariant(QVariantList{word[1], address(word[2]).toString()});
            for (auto &ask : std::exchange(page.asked, {}))
                ask(answer);
        } else if (word[0] == "events") {
            QCoreApplication::processEvents();
        } else if (word[0] == "after") {
            page.now = CompletionWatch::Limit + word[1].mid(int(qstrlen("limit"))).toLongLong();
        } else if (word[0] == "given") {
            QTRY_VERIFY_WITH_TIMEOUT(!watch.watching(), 30000);
        }
    }
    QCoreApplication::processEvents();
    QCOMPARE(ends, told);
    QCOMPARE(watch.watching(), watching);
}

// Accesses given while one is on its way, and what goes next once it is answered.
void TestPageAccess::accessesMerge_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("scrolls add up") << QStringList{"scroll 0,10", "scroll 0,20", "scroll 5,-4"} << QStringList{"scroll 5,26"};
    QTest::newRow("turns that cancel out") << QStringList{"scroll 0,10", "scroll 0,-10"} << QStringList{};
    QTest::newRow("the last zoom wins") << QStringList{"zoom 1.5", "zoom 2", "zoom 0.5"} << QStringList{"zoom 0.5"};
    QTest::newRow("scrolls around a replaced zoom come together")
        << QStringList{"scroll 0,1", "zoom 1.5", "scroll 0,2", "zoom 2", "scroll 0,4"}
        << QStringList{"scroll 0,3", "zoom 2", "scroll 0,4"};
}

void TestPageAccess::accessesMerge()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, sent);
    Reports reports;
    AccessedPage page;
    AccessQueue queue(this, page.send(), [&] { return page.mayAnswer; }, Never, page.zoom());
    // One on its way: the rest waits.
    queue.scrollBy(0, 1);
    QCOMPARE(shown(page.sent), QStringList{"scroll 0,1"});
    QVERIFY(queue.busy());
    for (const QString &g : std::as_const(given)) {
        const QStringList word = g.split(QLatin1Char(' '));
        if (word[0] == "zoom") {
            queue.setZoom(word[1].toDouble());
        } else {
            const QStringList xy = word[1].split(QLatin1Char(','));
            queue.scrollBy(xy[0].toInt(), xy[1].toInt());
        }
    }
    QCOMPARE(page.sent.size(), 1);
    // Answered one by one, the merged ones go in turn.
    while (!page.waiting.empty())
        page.answer();
    QCOMPARE(shown(page.sent.mid(1)), sent);
    // The engine zooms once the page has noted its place: to the last zoom only.
    QList<double> zooms;
    for (const AccessQueue::Access &a : page.sent)
        if (a.zoom)
            zooms << *a.zoom;
    QCOMPARE(page.zoomed, zooms);
    QVERIFY(!queue.busy());
    QCoreApplication::processEvents();
    QCOMPARE(reports, QStringList());
}

void TestPageAccess::failingAccessIsReported()
{
    Reports reports;
    AccessedPage page;
    AccessQueue queue(this, page.send(), [] { return true; }, Never);
    queue.scrollBy(0, 10);
    queue.scrollBy(0, 20);
    page.answer(QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("message"), QStringLiteral("No body")}});
    // The next one still goes; the error is told once the answer is out of the way.
    QCOMPARE(shown(page.sent), (QStringList{"scroll 0,10", "scroll 0,20"}));
    QCOMPARE(reports, QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(reports, QStringList{"No body."}, 30000);
}

// A page that does not answer: told once, given no backlog, and told again
// only for another document.
void TestPageAccess::silenceReportedOncePerDocument()
{
    Reports reports;
    AccessedPage page;
    AccessQueue queue(this, page.send(), [] { return true; }, 0, page.zoom());
    queue.scrollBy(0, 10);
    QTRY_COMPARE_WITH_TIMEOUT(reports, QStringList{"The page did not answer."}, 30000);
    queue.scrollBy(0, 20);
    queue.setZoom(2);
    QCOMPARE(page.sent.size(), 1);
    // A silent page is zoomed all the same, without its place kept.
    QCOMPARE(page.zoomed, QList<double>{2});
    QVERIFY(!queue.mayReportSilence());
    // It answers at last: accesses go again, and a second silence is not told.
    page.answer();
    queue.scrollBy(0, 30);
    QCOMPARE(shown(page.sent.mid(1)), QStringList{"scroll 0,30"});
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(reports.size(), 1);
    // Another document: its silence is told once more.
    queue.forget();
    queue.scrollBy(0, 40);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 2, 30000);
    QCOMPARE(reports.last(), QStringLiteral("The page did not answer."));
}

void TestPageAccess::nothingReportedOverTheNextPage()
{
    Reports reports;
    AccessedPage page;
    AccessQueue queue(this, page.send(), [] { return true; }, Never);
    queue.scrollBy(0, 10);
    queue.setZoom(1.5);
    // The next page comes: what was pending is dropped, and the old answer is moot.
    queue.forget();
    QVERIFY(!queue.busy());
    page.answer(QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("message"), QStringLiteral("Old page")}});
    QCOMPARE(shown(page.sent), QStringList{"scroll 0,10"});
    // The new page is accessed at once, not after the old page's answer.
    queue.scrollBy(0, 5);
    QCOMPARE(shown(page.sent.mid(1)), QStringList{"scroll 0,5"});
    page.answer();
    QCoreApplication::processEvents();
    QCOMPARE(reports, QStringList());
    // Nor is the old page's silence told over the new one.
    AccessQueue quick(this, page.send(), [] { return true; }, 0);
    quick.scrollBy(0, 1);
    quick.forget();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(reports, QStringList());
}

// While the page's own dialog waits for the user, nothing is sent, and the
// access on its way is not counted as silence.
void TestPageAccess::pageWithADialogIsNotSilent()
{
    Reports reports;
    AccessedPage page;
    AccessQueue queue(this, page.send(), [&] { return page.mayAnswer; }, 0);
    queue.scrollBy(0, 10);
    page.mayAnswer = false;
    queue.scrollBy(0, 20);
    QCOMPARE(page.sent.size(), 1);
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
    QCOMPARE(reports, QStringList());
    // Closed: it answers, and what comes next goes.
    page.mayAnswer = true;
    page.answer();
    queue.scrollBy(0, 30);
    QCOMPARE(shown(page.sent), (QStringList{"scroll 0,10", "scroll 0,30"}));
}

CORVANE_TEST_MAIN(TestPageAccess)
#include "tst_pageaccess.moc"
