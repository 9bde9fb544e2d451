// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The read-me server under attack from another local process while the device
// window loads the read-me again and again. For each attack: the program's
// memory growth (peak RSS of its main process over the attack), whether it
// lived, and the median page load during the attack against a quiet window
// just before it.
//
//   bench_server [seconds [rounds]]         runs every attack, prints one line each
//   bench_server attack MODE PORT SECONDS   the attacker (started by the above)
#include "app/CreateForms.h"
#include "app/Startup.h"
#include "browser/EngineBrowser.h"
#include "browser/StartPage.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// ---- the attacker: plain sockets, so nothing of Qt's sits between it and the port

struct Peer {
    int fd = -1;
    std::string in;
    size_t sent = 0;
};

int dial(quint16 port, bool blocking)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string request(quint16 port, const char *method = "GET", const std::string &extra = {})
{
    return std::string(method) + " /readme.htm HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + extra
         + "\r\n";
}

// One body of 256 MiB, streamed as fast as the server takes it; a connection
// that is closed on it is opened again and the rest sent.
void attackWithBody(quint16 port, Clock::time_point end)
{
    const qint64 total = 256LL * 1024 * 1024;
    const std::vector<char> chunk(64 * 1024, 'x');
    qint64 sent = 0;
    int connections = 0;
    std::vector<int> held;
    while (Clock::now() < end && sent < total) {
        const int fd = dial(port, true);
        if (fd < 0)
            continue;
        ++connections;
        timeval timeout{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        const std::string head = request(port, "POST", "Content-Length: " + std::to_string(total) + "\r\n");
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        while (Clock::now() < end && sent < total) {
            const ssize_t n = ::send(fd, chunk.data(), size_t(std::min<qint64>(qint64(chunk.size()), total - sent)), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (errno != EAGAIN && errno != EWOULDBLOCK)
                break;
        }
        held.push_back(fd); // a server that keeps bodies keeps this one until it closes
    }
    std::printf("sent %lld bytes of body over %d connections\n", sent, connections);
    while (Clock::now() < end)
        ::usleep(10000);
    for (int fd : held)
        ::close(fd);
}

// count connections, each either silent or sending its head a byte at a time;
// every one the server closes is opened again at once.
void attackWithConnections(quint16 port, Clock::time_point end, int count, bool slow)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const int poll = ::epoll_create1(0);
    std::unordered_map<int, Peer> peers;
    long opened = 0;
    auto open = [&] {
        const int fd = dial(port, false);
        if (fd < 0)
            return false;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        ::epoll_ctl(poll, EPOLL_CTL_ADD, fd, &event);
        peers[fd] = Peer{fd, {}, 0};
        ++opened;
        return true;
    };
    while (int(peers.size()) < count && open()) {
    }
    std::printf("holding %zu connections\n", peers.size());
    std::fflush(stdout);
    const std::string head = "GET /readme.htm HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nX-Slow: ";
    auto nextDrip = Clock::now();
    std::vector<epoll_event> events(1024);
    while (Clock::now() < end) {
        const int n = ::epoll_wait(poll, events.data(), int(events.size()), 50);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            char sink[4096];
            if (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0 && !(events[i].events & (EPOLLRDHUP | EPOLLHUP)))
                continue;
            ::close(fd);
            peers.erase(fd);
        }
        while (int(peers.size()) < count && open()) {
        }
        if (slow && Clock::now() >= nextDrip) {
            // The head, then one byte more every half second, never its end.
            nextDrip = Clock::now() + std::chrono::milliseconds(500);
            for (auto &[fd, peer] : peers) {
                const std::string bytes = peer.sent < head.size() ? head.substr(peer.sent) : std::string("a");
                const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0)
                    peer.sent += size_t(sent);
            }
        }
    }
    std::printf("opened %ld connections in all\n", opened);
}

// 1,000 requests a second over 10 kept-alive connections, answers counted.
void attackWithRequests(quint16 port, Clock::time_point end)
{
    const int connections = 10, perTick = 10; // a tick every 10 ms
    const std::string get = request(port);
    std::vector<Peer> peers(connections);
    long requests = 0, ok = 0, other = 0, reconnects = 0;
    auto next = Clock::now();
    while (Clock::now() < end) {
        for (int i = 0; i < perTick; ++i) {
            Peer &peer = peers[(requests + i) % connections];
            if (peer.fd < 0) {
                peer.fd = dial(port, true);
                peer.in.clear();
                ++reconnects;
            }
            if (::send(peer.fd, get.data(), get.size(), MSG_NOSIGNAL) < 0) {
                ::close(peer.fd);
                peer.fd = -1;
            }
        }
        requests += perTick;
        next += std::chrono::milliseconds(10);
        // Read what came until the next tick.
        while (Clock::now() < next) {
            for (Peer &peer : peers) {
                if (peer.fd < 0)
                    continue;
                char buffer[65536];
                const ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ::close(peer.fd);
                    peer.fd = -1;
                    continue;
                }
                if (n > 0)
                    peer.in.append(buffer, size_t(n));
                for (;;) {
                    const size_t headEnd = peer.in.find("\r\n\r\n");
                    if (headEnd == std::string::npos)
                        break;
                    const size_t field = peer.in.find("Content-Length: ");
                    const size_t length = field < headEnd ? std::stoul(peer.in.substr(field + 16)) : 0;
                    if (peer.in.size() < headEnd + 4 + length)
                        break;
                    (peer.in.compare(0, 12, "HTTP/1.1 200") == 0 ? ok : other)++;
                    peer.in.erase(0, headEnd + 4 + length);
                }
            }
            ::usleep(500);
        }
    }
    std::printf("%ld requests sent, %ld answered 200, %ld otherwise, %ld connections opened\n", requests, ok, other,
                reconnects);
}

int attack(const QString &mode, quint16 port, int seconds)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    if (mode == QLatin1String("body"))
        attackWithBody(port, end);
    else if (mode == QLatin1String("idle"))
        attackWithConnections(port, end, 9000, false);
    else if (mode == QLatin1String("slow"))
        attackWithConnections(port, end, 100, true);
    else if (mode == QLatin1String("requests"))
        attackWithRequests(port, end);
    else
        return 2;
    return 0;
}

// ---- the program's side

long rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    return QRegularExpression(QStringLiteral("\\nVmRSS:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll())).captured(1).toLong();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Loads the read-me over and over for the given time; the load times in ms,
// a load that took more than 30 s counted as 30 s.
std::vector<double> loadsFor(const QString &readme, int milliseconds, long *peak)
{
    std::vector<double> times;
    QElapsedTimer window;
    window.start();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { *peak = std::max(*peak, rssKiB()); });
    sampler.start(50);
    static int round = 0;
    while (window.elapsed() < milliseconds) {
        QEventLoop loop;
        auto done = QObject::connect(Form1->WebBrowser1, &TWebBrowser::DocumentComplete, &loop, &QEventLoop::quit,
                                     Qt::QueuedConnection);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        QElapsedTimer load;
        load.start();
        Form1->Edit1->setText(readme + QStringLiteral("?round=%1").arg(++round));
        Form1->Image2Click();
        loop.exec();
        QObject::disconnect(done);
        times.push_back(load.nsecsElapsed() / 1e6);
    }
    return times;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && QByteArray(argv[1]) == "attack")
        return attack(QString::fromLatin1(argv[2]), quint16(std::atoi(argv[3])), std::atoi(argv[4]));

    prepareProcess();
    QApplication qt(argc, argv);
    TApplication app(QStringLiteral("corvane"));
    app.Initialize();
    TTimer::setDrivenByHand(true);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    const QString readme = startPageUrl();
    const quint16 port = QUrl(readme).port();
    createForms(app);
    app.ShowMainForm();
    Form1->Timer1->Tick();
    for (int i = 0; i < 17; ++i)
        Form1->Timer2->Tick();
    long ignored = 0;
    loadsFor(readme, 3000, &ignored); // the engine warmed up

    struct Figures {
        std::vector<double> quiet, attacked;
        double growth = 0, quietGrowth = 0;
        QString said;
    };
    const std::vector<const char *> modes{"body", "idle", "slow", "requests"};
    std::vector<Figures> figures(modes.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t m = 0; m < modes.size(); ++m) {
            Figures &f = figures[m];
            const long quietBefore = rssKiB();
            long quietPeak = quietBefore;
            for (double t : loadsFor(readme, seconds * 1000, &quietPeak))
                f.quiet.push_back(t);
            f.quietGrowth = std::max(f.quietGrowth, (quietPeak - quietBefore) / 1024.0);

            std::printf("started %s\n", modes[m]);
            std::fflush(stdout);
            QProcess attacker;
            attacker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            attacker.start(QCoreApplication::applicationFilePath(),
                           {"attack", modes[m], QString::number(port), QString::number(seconds + 1)});
            attacker.waitForStarted();
            const long before = rssKiB();
            long peak = before;
            QElapsedTimer settle; // the attack under way before the first timed load
            settle.start();
            while (settle.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            for (double t : loadsFor(readme, seconds * 1000, &peak))
                f.attacked.push_back(t);
            // The server goes on answering until the attack is over.
            while (attacker.state() != QProcess::NotRunning)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            f.growth = std::max(f.growth, (peak - before) / 1024.0);
            f.said = QString::fromLocal8Bit(attacker.readAllStandardOutput()).simplified();
        }
    }
    // mode, memory growth attacked and quiet (MiB), median load attacked and quiet, slowest load attacked
    // and quiet (ms), loads attacked, the attacker's own account
    for (size_t m = 0; m < modes.size(); ++m) {
        const Figures &f = figures[m];
        std::printf("%s %.1f %.1f %.1f %.1f %.0f %.0f %zu %s\n", modes[m], f.growth, f.quietGrowth, median(f.attacked),
                    median(f.quiet), *std::max_element(f.attacked.begin(), f.attacked.end()),
                    *std::max_element(f.quiet.begin(), f.quiet.end()), f.attacked.size(),
                    qPrintable(f.said.isEmpty() ? QStringLiteral("-") : f.said));
    }
    std::fflush(stdout);
    app.DestroyForms();
    return 0;
}
