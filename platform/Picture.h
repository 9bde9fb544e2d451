// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

// The device pixels a logical rectangle covers at a pixel ratio: each edge
// rounded to the nearest pixel, so neighbours meet without gap or overlap.
QRect deviceRect(const QRectF &logical, qreal ratio);

// A picture file's own size. Of an SVG file only its root element is read
// where that gives the size in whole pixels; the artwork is parsed when drawn.
QSize pictureSize(const QString &path);

// A picture file drawn at the given size in device pixels: SVG rendered
// anew, bitmaps scaled.
QImage renderPicture(const QString &path, QSize size);

// What a picture looks like at a device pixel ratio, to be drawn exactly
// over the device pixels of its logical place (window coordinates).
struct SharpPicture {
    QString path;
    QImage picture;              // at 1x, as loaded
    QImage drawn;                // at 1x as painted, which the window's shape is made from
    bool transparent = false;    // its bottom-left colour is not painted
    std::optional<QColor> key;   // the window's colour key, if it has one
};
QImage sharpPicture(const SharpPicture &picture, QPoint logicalPlace, qreal ratio);
