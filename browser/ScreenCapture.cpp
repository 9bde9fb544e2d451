// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/ScreenCapture.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace ScreenCapture {

QImage of(QWidget *widget)
{
    // grab() draws at the widget's device pixel ratio: crisp on a dense screen.
    return widget->grab().toImage();
}

QImage shaped(QWidget *window, const QRegion &shape)
{
    QImage image = of(window).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shape.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setClipRegion(QRegion(window->rect()).subtracted(shape));
    painter.fillRect(window->rect(), Qt::transparent);
    return image;
}

QString fileName(const QString &title)
{
    QString name = title.simplified();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return (name.isEmpty() ? QStringLiteral("screen") : name) + QStringLiteral(".png");
}

} // namespace ScreenCapture
