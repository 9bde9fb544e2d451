// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QColor>

namespace Palette {
// Background and cut-out colour of the handset windows.
inline const QColor Key{21, 22, 5};
inline const QColor WindowBackground{255, 255, 255};
inline const QColor WindowText{0, 0, 0};
// The loading line, in the go button's blue.
inline const QColor Progress{31, 111, 209};
} // namespace Palette
