// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

struct TimerDescription {
    int interval = 1000;
    bool enabled = true;
    std::function<void()> onTimer;
};

// A timer whose Enabled switch keeps the running rhythm: enabling an enabled
// timer changes nothing, disabling stops it at once.
class TTimer : public QObject {
    Q_OBJECT
public:
    TTimer(QObject *owner, TimerDescription description);

    bool Enabled() const { return m_enabled; }
    int Interval() const { return m_timer.interval(); }
    void setEnabled(bool enabled);

    // Delivers one tick now, as the running timer would; nothing while disabled.
    void Tick();

    // While ticks are driven by hand, enabled timers do not run on their own.
    static void setDrivenByHand(bool driven);

Q_SIGNALS:
    void ticked();

private:
    QTimer m_timer;
    bool m_enabled = false;
    std::function<void()> m_onTimer;
    static bool s_driven;
};
