// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/EndSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <utility>
#include <unistd.h>

namespace {
constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// At file level because a signal handler is given nothing but the signal's number; both are -1
// while no pipe is open.
int pipeEnds[2] = {-1, -1};

extern "C" void noteSignal(int number)
{
    // The signal can land between a failed call and its check of errno, which write() may
    // overwrite.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request to end.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}
} // namespace

EndSignals::EndSignals(std::function<void()> end)
    : m_end(std::move(end))
{
    // Neither end blocks: the handler cannot hang on a full pipe, and the loop in read() stops
    // once the pipe is empty. If this fails, the signals keep their former handling and the null
    // notifier tells the destructor to undo nothing.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::read);
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Handled)
        sigaction(number, &action, nullptr);
}

EndSignals::~EndSignals()
{
    if (!m_notifier)
        return;
    // Default handling returns before the pipe closes, so that noteSignal() does not write to a
    // closed or reused descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : Handled)
        sigaction(number, &action, nullptr);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

// Empties the pipe but keeps the first signal: SIGINT then SIGTERM leaves received() at 2. The
// callback is taken out of m_end before it runs, so a nested event loop cannot start it twice.
void EndSignals::read()
{
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1)
        if (!m_received)
            m_received = byte;
    // A second signal while the program ends changes nothing.
    if (m_received && m_end)
        std::exchange(m_end, nullptr)();
}
