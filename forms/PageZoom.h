// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

// The program-wide page zoom: one step of 0.1 between strict bounds.
namespace Zoom {
constexpr double Initial = 0.62;
constexpr double Step = 0.1;
constexpr double Lowest = 0.5;
constexpr double Highest = 1.0;

constexpr double out(double zoom)
{
    const double next = zoom - Step;
    return next < Lowest ? Lowest : next;
}
constexpr double in(double zoom)
{
    const double next = zoom + Step;
    return next > Highest ? Highest : next;
}
} // namespace Zoom

// The zoom as told to assistive technology: "Zoom 72 %".
QString zoomText(double zoom);
