// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Tooltips show once the pointer has rested on a control this long, and stay
// this long.
namespace Hints {
constexpr int Pause = 500;
constexpr int Shown = 2500;
} // namespace Hints
