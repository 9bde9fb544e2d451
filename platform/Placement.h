// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

enum class TPosition { Designed, ScreenCenter, DesktopCenter };

// Top-left corner of a window of outer size `window` centred on the primary
// monitor; a negative coordinate is taken as 0.
QPoint centredOnScreen(const QSize &window, const QRect &primary);
// The same over the area spanned by all monitors, counted from the primary
// monitor's top-left corner.
QPoint centredOnDesktop(const QSize &window, const QRect &primary, const QRect &desktop);
// Centre of another monitor, without the clamp.
QPoint centredOnMonitor(const QSize &window, const QRect &monitor);
