// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Placement.h"

#include <algorithm>

namespace {
QPoint clamped(int x, int y)
{
    return {std::max(x, 0), std::max(y, 0)};
}
} // namespace

QPoint centredOnScreen(const QSize &window, const QRect &primary)
{
    // An 800x600 window on a 1920x1080 primary at 0,0 lands at 560,240; one 2000 wide gets -40,
    // hence 0.
    return clamped(primary.left() + (primary.width() - window.width()) / 2,
                   primary.top() + (primary.height() - window.height()) / 2);
}

QPoint centredOnDesktop(const QSize &window, const QRect &primary, const QRect &desktop)
{
    // Two 1920-wide monitors side by side give (3840 - 800) / 2 = 1520.
    return clamped(primary.left() + (desktop.width() - window.width()) / 2,
                   primary.top() + (desktop.height() - window.height()) / 2);
}

QPoint centredOnMonitor(const QSize &window, const QRect &monitor)
{
    // A monitor left of the primary has negative coordinates, which a clamp would push off it.
    return {monitor.left() + (monitor.width() - window.width()) / 2,
            monitor.top() + (monitor.height() - window.height()) / 2};
}
