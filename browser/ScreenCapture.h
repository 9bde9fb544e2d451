// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QImage>
#include <QRegion>
#include <QString>

class QWidget;

// Pictures of what the user sees, at the display's pixel density.
namespace ScreenCapture {
// The widget as drawn now, the web view's content included.
QImage of(QWidget *widget);
// The window, transparent outside its shape (in its own coordinates).
QImage shaped(QWidget *window, const QRegion &shape);
// A file name for a picture of the page of that title.
QString fileName(const QString &title);
} // namespace ScreenCapture
