// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <Qt>

class QKeyEvent;

// Key codes the handlers test for.
namespace VK {
constexpr int Return = 13;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
} // namespace VK

int virtualKeyCode(const QKeyEvent *event);
