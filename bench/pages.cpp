// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Memory grown over pages visited one after another: the program's screen, or
// a plain web view set up as ours (the engine's own share).
//   bench_pages ours|plain URL...
// Loads the first address, waits, measures the process tree (see
// TreeMemory.h, in a process of its own), then visits the others in turn,
// each until it has loaded and a moment more, and measures again 3 s and
// 20 s after the last: the engine collects what its scripts left some
// seconds after the pages stop. Prints "before-KiB after-KiB later-KiB";
// on stderr each process's anonymous memory at each.
#include "TreeMemory.h"
#include "app/CreateForms.h"
#include "app/PageAccessibility.h"
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "browser/LocalFiles.h"
#include "forms/Corvane.h"
#include "platform/Application.h"
#include "platform/Edit.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs start, then waits for the signal's first emission (at most 30 s).
template <typename Sender, typename Signal>
void until(Sender *sender, Signal signal, const std::function<void()> &start)
{
    QEventLoop loop;
    auto c = QObject::connect(sender, signal, &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    start();
    loop.exec();
    QObject::disconnect(c);
}

// The tree's own KiB, measured by the tool in a process of its own.
unsigned long measureTree()
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_tree_memory"),
               {QString::number(QCoreApplication::applicationPid())});
    tool.waitForFinished(120000);
    const QList<QByteArray> fields = tool.readAllStandardOutput().simplified().split(' ');
    return fields.size() >= 3 ? fields[1].toULong() : 0;
}

// After a load: the page's late work done, the heap's look (every second) come.
constexpr int SettleMs = 300;
constexpr int IdleMs = 3000;
constexpr int LaterMs = 20000;
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ours|plain URL URL...\n", argv[0]);
        return 2;
    }
    prepareProcess();
    // As the program starts.
    const bool ours = QByteArray(argv[1]) == "ours";
    if (ours) {
        preparePageAccessibility();
        LocalFiles::registerScheme();
    }
    QApplication qt(argc, argv);
    QStringList urls;
    for (int i = 2; i < argc; ++i)
        urls << QString::fromLocal8Bit(argv[i]);

    std::function<void(const QString &)> visit;
    std::unique_ptr<TApplication> app;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEnginePage> page;
    std::unique_ptr<QWebEngineView> view;
    if (ours) {
        app = std::make_unique<TApplication>(QStringLiteral("corvane"));
        app->Initialize();
        TTimer::setDrivenByHand(true);
        TForm1::startPage = [first = urls.first()] { return first; };
        createForms(*app);
        app->ShowMainForm();
        // Past the splash and the fade-in.
        Form1->Timer1->Tick();
        for (int i = 0; i < 17; ++i)
            Form1->Timer2->Tick();
        until(Form1->WebBrowser1, &TWebBrowser::DocumentComplete, [] {});
        visit = [](const QString &url) {
            until(Form1->WebBrowser1, &TWebBrowser::DocumentComplete, [&url] {
                Form1->Edit1->setText(url);
                Form1->Image2Click();
            });
        };
    } else {
        profile = std::make_unique<QWebEngineProfile>(); // off the record, as ours
        page = std::make_unique<QWebEnginePage>(profile.get());
        view = std::make_unique<QWebEngineView>();
        view->setPage(page.get());
        view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        view->setGeometry(0, 0, 484, 200);
        view->show();
        visit = [&view](const QString &url) {
            until(view.get(), &QWebEngineView::loadFinished, [&] { view->load(QUrl(url)); });
        };
        visit(urls.first());
    }
    pause(IdleMs);
    const unsigned long before = measureTree();
    std::fprintf(stderr, "before: %lu KiB,%s\n", before, TreeMemory::anonymousByProcess(getpid()).c_str());
    for (int i = 1; i < urls.size(); ++i) {
        visit(urls[i]);
        pause(SettleMs);
    }
    pause(IdleMs);
    const unsigned long after = measureTree();
    std::fprintf(stderr, "after: %lu KiB,%s\n", after, TreeMemory::anonymousByProcess(getpid()).c_str());
    pause(LaterMs - IdleMs);
    const unsigned long later = measureTree();
    std::fprintf(stderr, "later: %lu KiB,%s\n", later, TreeMemory::anonymousByProcess(getpid()).c_str());
    std::printf("%lu %lu %lu\n", before, after, later);
    if (app)
        app->DestroyForms();
    view.reset();
    page.reset();
    return 0;
}
