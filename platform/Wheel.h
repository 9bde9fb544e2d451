// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Running total of wheel rotation: one step per full 120 units, the rest kept
// with its sign for the next message (fine wheels and touchpads send less).
class WheelAccumulator {
public:
    static constexpr int Notch = 120;

    // Adds one message's rotation; returns the steps it completes,
    // positive away from the user (wheel up), negative towards the user.
    int add(int delta)
    {
        m_total += delta;
        int steps = 0;
        while (m_total >= Notch || m_total <= -Notch) {
            const int sign = m_total < 0 ? -1 : 1;
            m_total -= sign * Notch;
            steps += sign;
        }
        return steps;
    }
    int rest() const { return m_total; }

private:
    int m_total = 0;
};
