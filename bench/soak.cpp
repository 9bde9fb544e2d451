// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// 1,000 home-screen round trips and 500 navigations in one run; prints the
// process tree's memory (KiB, with other programs' shares taken out) after
// the first 50 rounds and at the end.
#include "TreeMemory.h"
#include "app/CreateForms.h"
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QEventLoop>
#include <QHostAddress>
#include "../tests/LocalServer.h"
#include <QHttpServer>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
// The tree's figures, measured by the tool in a process of its own: measuring
// here would grow this process's heap by what the measuring needs.
TreeMemory::Figures measureTree()
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_tree_memory"),
               {QString::number(QCoreApplication::applicationPid())});
    tool.waitForFinished(120000);
    // The tool prints the process count, own KiB, plain PSS KiB and two more numbers on one line,
    // so fields 1 and 2 are the ones wanted. When it fails it prints nothing on stdout; splitting
    // that gives fewer than three fields and the figures stay as constructed.
    const QList<QByteArray> fields = tool.readAllStandardOutput().simplified().split(' ');
    TreeMemory::Figures figures;
    if (fields.size() >= 3) {
        figures.ownKiB = fields[1].toULong();
        figures.pssKiB = fields[2].toULong();
    }
    return figures;
}

// Stands in for the clock: main puts the timers under hand control, then fires a form's timer
// count times in a row.
void tick(TTimer *timer, int count)
{
    for (int i = 0; i < count; ++i)
        timer->Tick();
}
} // namespace

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qt(argc, argv);
    TApplication app(QStringLiteral("corvane"));
    app.Initialize();
    int errors = 0;
    // An exception handed to the sink is only counted; the run goes on and the total is the last
    // number printed.
    app.setExceptionSink([&](const QString &, const QString &) { ++errors; });
    TTimer::setDrivenByHand(true);

    // The server lives in this process, so it answers only while an event loop here is running.
    QHttpServer server;
    server.route(QStringLiteral("/<arg>"), [](const QString &n) {
        return QByteArray("<!DOCTYPE html><title>Page ") + n.toUtf8() + "</title><body><h1>Soak</h1>"
             + QByteArray(2000, 'x') + "</body>";
    });
    const quint16 port = listenLocally(server);
    TForm1::startPage = [port] { return QStringLiteral("http://127.0.0.1:%1/start").arg(port); };
    createForms(app);
    app.ShowMainForm();
    // Past the splash and the fade-in.
    Form1->Timer1->Tick();
    tick(Form1->Timer2, 17);

    // Two trips and one navigation a round: the default 500 rounds make 1,000 trips and 500
    // navigations. With fewer than 50 rounds after50 stays 0.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 500;
    long after50 = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (int trip = 0; trip < 2; ++trip) {
            Form1->Image3Click();
            tick(Form2->Timer3, 17);
            QCoreApplication::processEvents();
            Form2->Label3Click();
            tick(Form2->Timer2, 17);
            tick(Form1->Timer2, 17);
            QCoreApplication::processEvents();
        }
        QEventLoop loop;
        // Queued, so that a completion signalled during Image2Click still ends the wait: a direct
        // quit before exec would be lost.
        auto c = QObject::connect(Form1->WebBrowser1, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit,
                                  Qt::QueuedConnection);
        // A page that never completes costs 30 s and the run moves on, without adding to errors.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        Form1->Edit1->setText(QStringLiteral("http://127.0.0.1:%1/p%2").arg(port).arg(round));
        Form1->Image2Click();
        loop.exec();
        QObject::disconnect(c);
        if (round % 50 == 0) {
            const TreeMemory::Figures now = measureTree();
            if (round == 50)
                after50 = long(now.ownKiB);
            std::fprintf(stderr, "round %d: tree %lu KiB, plain PSS %lu KiB, anonymous KiB%s\n", round,
                         (unsigned long)now.ownKiB, (unsigned long)now.pssKiB, TreeMemory::anonymousByProcess(getpid()).c_str());
        }
    }
    // Two more seconds of event loop let pending work finish before the last measurement.
    QTimer::singleShot(2000, &qt, &QCoreApplication::quit);
    qt.exec();
    std::printf("%ld %lu %d\n", after50, (unsigned long)measureTree().ownKiB, errors);
    app.DestroyForms();
    return 0;
}
