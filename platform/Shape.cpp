// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Shape.h"

#include <QBitmap>

QRegion regionOutsideKey(const QImage &surface, QColor key)
{
    const QImage rgb = surface.convertToFormat(QImage::Format_RGB32);
    // In the mono image the key pixels come out as 0, which QRegion leaves out.
    const QImage mask = rgb.createMaskFromColor(key.rgb(), Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(mask));
}

QImage withBottomLeftTransparent(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = out.pixel(0, out.height() - 1) | 0xff000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xff000000u) == clear)
                line[x] = 0;
    }
    return out;
}
