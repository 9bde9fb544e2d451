// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QtGlobal>

// Milliseconds since the program first asked, on a clock no change of the
// system time moves: the default of the clocks a test may replace.
qint64 steadyClockMs();
