// 1,000 home-screen round trips and 500 navigations in one run; prints the
// process tree's memory (PSS, KiB) after the first 50 rounds and at the end.
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
QList<int> children(int pid)
{
    QList<int> out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == pid)
            out << entry.toInt();
    }
    return out;
}

long ownPss(int pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    return QRegularExpression(QStringLiteral("\\nPss:\\s+(\\d+)")).match(QString::fromLatin1(rollup.readAll())).captured(1).toLong();
}

long pss(int pid)
{
    long total = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        const auto m = QRegularExpression(QStringLiteral("\\nPss:\\s+(\\d+)")).match(QString::fromLatin1(rollup.readAll()));
        total += m.captured(1).toLong();
    }
    for (int child : children(pid))
        total += pss(child);
    return total;
}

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
    app.setExceptionSink([&](const QString &, const QString &) { ++errors; });
    TTimer::setDrivenByHand(true);

    QHttpServer server;
    server.route(QStringLiteral("/<arg>"), [](const QString &n) {
        return QByteArray("<!DOCTYPE html><title>Page ") + n.toUtf8() + "</title><body><h1>Soak</h1>"
             + QByteArray(2000, 'x') + "</body>";
    });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    TForm1::startPage = [port] { return QStringLiteral("http://127.0.0.1:%1/start").arg(port); };
    app.CreateForm(Form1);
    app.CreateForm(Form3);
    app.CreateForm(Form2);
    app.CreateForm(Form4);
    app.ShowMainForm();
    Form1->Timer1->Tick();
    tick(Form1->Timer2, 17);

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
        auto c = QObject::connect(Form1->WebBrowser1, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit,
                                  Qt::QueuedConnection);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        Form1->Edit1->setText(QStringLiteral("http://127.0.0.1:%1/p%2").arg(port).arg(round));
        Form1->Image2Click();
        loop.exec();
        QObject::disconnect(c);
        if (round == 50)
            after50 = pss(getpid());
        if (round % 50 == 0)
            std::fprintf(stderr, "round %d: tree %ld KiB, program %ld KiB\n", round, pss(getpid()), ownPss(getpid()));
    }
    QTimer::singleShot(2000, &qt, &QCoreApplication::quit);
    qt.exec();
    std::printf("%ld %ld %d\n", after50, pss(getpid()), errors);
    app.DestroyForms();
    return 0;
}
