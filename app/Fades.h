// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QtGlobal>

// Opacity steps of the fades: 15 a tick, modulo 256. 255 = 17 x 15, so a fade
// from 0 or 255 lands exactly on the other end after 17 ticks.
namespace Fade {
constexpr quint8 Step = 15;
constexpr quint8 up(quint8 opacity) { return quint8(opacity + Step); }
constexpr quint8 down(quint8 opacity) { return quint8(opacity - Step); }
} // namespace Fade
