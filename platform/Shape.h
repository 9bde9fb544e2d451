// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QColor>
#include <QImage>
#include <QRegion>

// The part of a window surface whose pixels are not the colour key.
QRegion regionOutsideKey(const QImage &surface, QColor key);
// A picture with every pixel of its bottom-left colour made transparent.
QImage withBottomLeftTransparent(const QImage &picture);
