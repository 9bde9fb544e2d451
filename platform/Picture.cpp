// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Picture.h"
#include "platform/Shape.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <vector>

QRect deviceRect(const QRectF &logical, qreal ratio)
{
    const int left = qRound(logical.left() * ratio), top = qRound(logical.top() * ratio);
    const int right = qRound(logical.right() * ratio), bottom = qRound(logical.bottom() * ratio);
    return QRect(left, top, right - left, bottom - top);
}

namespace {
// A length in whole pixels, "47" or "47px"; 0 for any other.
int wholePixels(QStringView length)
{
    if (length.endsWith(QLatin1String("px")))
        length.chop(2);
    bool ok = false;
    const int value = length.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

QSize svgRootSize(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() != QLatin1String("svg"))
            return {};
        const QXmlStreamAttributes attributes = xml.attributes();
        return QSize(wholePixels(attributes.value(QLatin1String("width"))),
                     wholePixels(attributes.value(QLatin1String("height"))));
    }
    return {};
}
} // namespace

QSize pictureSize(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QLatin1String(".svg")))
        return QImageReader(path).size();
    // Other units, percentages or a view box alone: the renderer knows them.
    const QSize root = svgRootSize(path);
    return root.isEmpty() ? QSvgRenderer(path).defaultSize() : root;
}

QImage renderPicture(const QString &path, QSize size)
{
    if (!path.endsWith(QLatin1String(".svg")))
        return QImage(path).convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio,
                                                                        Qt::SmoothTransformation);
    QSvgRenderer renderer(path);
    // At a fractional scale the artwork's edges fall inside pixels, and shapes
    // that meet there would leave a seam: draw at twice the size and average.
    const QSizeF scale(size.width() / qreal(renderer.defaultSize().width()),
                       size.height() / qreal(renderer.defaultSize().height()));
    const bool whole = qFuzzyCompare(scale.width(), std::round(scale.width()))
                       && qFuzzyCompare(scale.height(), std::round(scale.height()));
    QImage image(whole ? size : size * 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return whole ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {
// For each device pixel of a span, the logical pixel (from `first`) whose
// rounded edges hold it, clamped to the picture.
std::vector<int> logicalPixels(int deviceStart, int deviceLength, int first, int length, qreal ratio)
{
    std::vector<int> out(deviceLength);
    int logical = int(std::floor(deviceStart / ratio));
    for (int i = 0; i < deviceLength; ++i) {
        const int d = deviceStart + i;
        while (qRound((logical + 1) * ratio) <= d)
            ++logical;
        while (qRound(logical * ratio) > d)
            --logical;
        out[i] = std::clamp(logical - first, 0, length - 1);
    }
    return out;
}
} // namespace

QImage sharpPicture(const SharpPicture &p, QPoint place, qreal ratio)
{
    if (p.picture.isNull())
        return {};
    const QRect device = deviceRect(QRectF(QPointF(place), QSizeF(p.drawn.size())), ratio);
    const QImage fine = renderPicture(p.path, device.size());
    QImage out;
    if (!p.key) {
        out = p.transparent ? withBottomLeftTransparent(fine) : fine;
    } else {
        // A shaped window is cut by its 1x look: each device pixel is clear
        // where its logical pixel is, and never shows the key or the clear
        // colour inside the shape, where the 1x colour stands in.
        const QImage drawn = p.drawn.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = p.key->rgb() | 0xff000000u;
        const QRgb clear = p.picture.pixel(0, p.picture.height() - 1) | 0xff000000u;
        const auto xs = logicalPixels(device.left(), device.width(), place.x(), drawn.width(), ratio);
        const auto ys = logicalPixels(device.top(), device.height(), place.y(), drawn.height(), ratio);
        out = QImage(device.size(), QImage::Format_ARGB32);
        for (int y = 0; y < device.height(); ++y) {
            const auto *coarse = reinterpret_cast<const QRgb *>(drawn.constScanLine(ys[y]));
            const auto *in = reinterpret_cast<const QRgb *>(fine.constScanLine(y));
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < device.width(); ++x) {
                const QRgb wide = coarse[xs[x]];
                const QRgb c = in[x] | 0xff000000u;
                if (qAlpha(wide) == 0)
                    line[x] = 0;
                else if (c == key || (p.transparent && c == clear))
                    line[x] = wide;
                else
                    line[x] = c;
            }
        }
    }
    out.setDevicePixelRatio(ratio);
    return out;
}
