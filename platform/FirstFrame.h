// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <functional>

// Runs an action once, from the event loop, right after the program's first
// window has been exposed and drawn, so that slow start-up work waits until
// the user sees something. Without such a window it runs after half a second.
// Nothing runs once the context object is gone. After the frame the actions
// run in the order they were given, those given to go first ahead of the rest.
enum class FirstFrameTurn { InOrder, First };
void afterFirstFrame(QObject *context, std::function<void()> action, FirstFrameTurn turn = FirstFrameTurn::InOrder);
