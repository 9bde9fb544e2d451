// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT, SIGHUP and SIGQUIT (a logout, Ctrl+C in the terminal)
// end the program the way its own Exit does: the signal only writes to a
// pipe, and the event loop runs the ending once it reads it. While this
// object lives, only one instance at a time.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(std::function<void()> end);
    ~EndSignals() override;

    // The signal that asked for the end; 0 while none has.
    int received() const { return m_received; }

private:
    void read();

    std::function<void()> m_end;
    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};
