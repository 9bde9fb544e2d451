// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Timer.h"
#include "platform/Guard.h"

bool TTimer::s_driven = false;

TTimer::TTimer(QObject *owner, TimerDescription description)
    : QObject(owner), m_onTimer(std::move(description.onTimer))
{
    // The 10 ms fades need the precise timer; the coarse one would slow them.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(description.interval);
    connect(&m_timer, &QTimer::timeout, this, &TTimer::Tick);
    setEnabled(description.enabled);
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        m_timer.stop();
    else if (!s_driven)
        m_timer.start();
}

void TTimer::Tick()
{
    if (!m_enabled)
        return;
    fireHandler(m_onTimer);
    Q_EMIT ticked();
}

void TTimer::setDrivenByHand(bool driven)
{
    s_driven = driven;
}
