// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Guard.h"
#include "platform/Picture.h"
#include "platform/Shape.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

// Implements controls that are painted on their form and have no window of their own. The base
// class keeps place, state and handlers; the form passes mouse events in, and every visible change
// goes back to it through controlChanged(), which gets the area concerned. Costly work waits until
// it is needed: pictures are drawn at the first paint or Picture() call, and self-sizing labels
// are measured when BoundsRect() is first asked for. Setters return early when nothing changes,
// which spares repaints and accessibility events.
QFont fontFrom(const FontDescription &description)
{
    QFont font(description.family);
    // Pixels, not points, keep the text in proportion to bounds that are given in pixels.
    font.setPixelSize(description.pixelSize);
    font.setBold(description.bold);
    return font;
}

namespace {
// An empty path gives a null image. Bitmaps lose any alpha channel in the conversion to RGB32; an
// SVG is rendered at its own size.
QImage loadPicture(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QLatin1String(".svg")))
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    return renderPicture(path, pictureSize(path));
}
} // namespace

TGraphicControl::TGraphicControl(TForm *form, const ControlDescription &d)
    : QObject(form), m_form(form), m_bounds(d.left, d.top, d.width, d.height),
      m_visible(d.visible), m_enabled(d.enabled), m_hint(d.hint),
      m_dragAutomatic(d.dragAutomatic), m_onClick(d.onClick), m_onMouseDown(d.onMouseDown),
      m_onMouseEnter(d.onMouseEnter), m_onMouseLeave(d.onMouseLeave), m_accessible(d.accessible)
{
    setObjectName(d.name);
    // Only the base part of the object exists at this point, so addControl() must not call virtual
    // methods such as paint() on it.
    form->addControl(this);
}

QRect TGraphicControl::BoundsRect() const
{
    // The measurement is part of answering the question, hence the cast in a const method.
    if (m_measurePending)
        const_cast<TGraphicControl *>(this)->measureNow();
    return m_bounds;
}

void TGraphicControl::measureNow()
{
    // Cleared first because measure() itself calls BoundsRect(), which would otherwise start the
    // measurement again without end.
    m_measurePending = false;
    measure();
}

void TGraphicControl::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    invalidate();
    notifyAccessible(visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
}

void TGraphicControl::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Back and forward look the same either way: only assistive technology can tell.
    if (m_accessible.role != QAccessible::NoRole && QAccessible::isActive()) {
        // The event carries which flags changed, not their new values, so disabled is set when the
        // control is being enabled as well.
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TGraphicControl::accessibleChanged()
{
    if (m_accessible.role == QAccessible::NoRole || !QAccessible::isActive())
        return;
    if (m_accessible.currentDescription)
        notifyAccessible(QAccessible::DescriptionChanged);
    if (m_accessible.available) {
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TGraphicControl::notifyAccessible(QAccessible::Event type)
{
    // A hidden window's changes (the home screen's clock, which runs on) are
    // no news: its controls are read anew when it shows.
    if (m_accessible.role == QAccessible::NoRole || !QAccessible::isActive() || !m_form->isVisible())
        return;
    QAccessibleEvent event(this, type);
    QAccessible::updateAccessibility(&event);
}

// Skips pressed() and released(), so a button is not drawn sunken and no click is armed. With just
// a press handler, that handler is told of a left press.
void TGraphicControl::Click()
{
    if (!m_visible || !m_enabled)
        return;
    if (m_onClick)
        fireHandler(m_onClick);
    else if (m_onMouseDown)
        fireHandler([this] { m_onMouseDown(Qt::LeftButton); });
}

void TGraphicControl::setBounds(const QRect &bounds)
{
    if (bounds == m_bounds)
        return;
    const QRect old = m_bounds;
    m_bounds = bounds;
    // The old place must be repainted too, or the control's image would stay behind there.
    m_form->controlChanged(old);
    invalidate();
}

void TGraphicControl::invalidate()
{
    // Uses the stored bounds, not BoundsRect(), so a repaint request does not force a pending
    // measurement.
    m_form->controlChanged(m_bounds);
}

void TGraphicControl::mouseEntered()
{
    fireHandler(m_onMouseEnter);
}

void TGraphicControl::mouseLeft()
{
    fireHandler(m_onMouseLeave);
}

void TGraphicControl::pressed(Qt::MouseButton button)
{
    // Armed before the handler runs. On a double click doubleClicked() disarms it again, so the
    // second release is not another click.
    if (button == Qt::LeftButton)
        m_clickArmed = true;
    if (m_onMouseDown)
        fireHandler([this, button] { m_onMouseDown(button); });
}

void TGraphicControl::released(Qt::MouseButton button, bool inside)
{
    if (button != Qt::LeftButton)
        return;
    // A click needs both a left press on this control and a release inside it. The flag is cleared
    // before the handler runs, so nothing is left armed if the handler leads to more mouse events.
    const bool click = m_clickArmed && inside;
    m_clickArmed = false;
    if (click)
        fireHandler(m_onClick);
}

TImage::TImage(TForm *form, const ControlDescription &d)
    : TGraphicControl(form, d), m_path(d.picture), m_transparent(d.transparent)
{
    const QSize size = pictureSize(d.picture);
    // Each zero is replaced on its own: width 0 and height 20 with a 32 by 32 picture give 32 by
    // 20.
    setBounds(QRect(d.left, d.top, d.width ? d.width : size.width(), d.height ? d.height : size.height()));
}

const QImage &TImage::Picture() const
{
    render();
    return *m_picture;
}

void TImage::render() const
{
    // Drawn when first needed: big pictures of hidden windows cost start-up time.
    if (m_picture)
        return;
    // A failed load is stored as a null image and not tried again. The untouched picture is kept
    // beside the one to be drawn, because Picture() and the sharp rendering need it.
    m_picture = loadPicture(m_path);
    m_drawn = m_transparent ? withBottomLeftTransparent(*m_picture) : *m_picture;
}

void TImage::paint(QPainter &painter) const
{
    render();
    // The ratio of what is painted on: a window's backing store, or an image
    // the window is rendered into.
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    const qreal ratio = target->devicePixelRatioF();
    // A null picture takes this path as well, where drawing it has no effect.
    if (ratio == 1 || m_picture->isNull()) {
        painter.drawImage(BoundsRect().topLeft(), m_drawn);
        return;
    }
    // Rendered for the screen's pixel ratio (again when the window moves to
    // another), over exactly the device pixels of the picture's place.
    const QPointF origin = painter.transform().map(QPointF(0, 0));
    const QPoint place = BoundsRect().topLeft() + origin.toPoint();
    const QRect device = deviceRect(QRectF(QPointF(place), QSizeF(m_picture->size())), ratio);
    // The sharp image is reused while both the ratio and the size in device pixels still match.
    if (m_sharp.isNull() || m_sharp.devicePixelRatio() != ratio || m_sharp.size() != device.size())
        m_sharp = sharpPicture({.path = m_path, .picture = *m_picture, .drawn = m_drawn,
                                .transparent = m_transparent, .key = form()->TransparentColor()},
                               place, ratio);
    // Turns device pixels back into the painter's coordinates: device x 40 at ratio 2 with the
    // origin at 5 is drawn at 40 / 2 - 5 = 15.
    painter.drawImage(QRectF(QPointF(device.topLeft()) / ratio - origin, QSizeF(device.size()) / ratio), m_sharp);
}

TLabel::TLabel(TForm *form, const ControlDescription &d)
    : TGraphicControl(form, d), m_caption(d.caption), m_font(fontFrom(d.font)), m_color(d.color),
      m_background(d.background), m_autoSize(d.autoSize), m_wordWrap(d.wordWrap),
      m_alignment(d.alignment)
{
    // Measuring the text resolves its font, which is slow the first time;
    // the splash must not wait for labels of windows not yet shown.
    if (m_autoSize)
        measureLater();
}

void TLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    if (m_autoSize)
        measureNow();
    // Needed even after measuring, as setBounds() does nothing when the new text has the same size
    // as the old.
    invalidate();
    notifyAccessible(QAccessible::NameChanged);
}

// Shared by measure() and paint(), so that text is wrapped the same way in both.
int TLabel::textFlags() const
{
    return int(m_alignment) | (m_wordWrap ? Qt::TextWordWrap : 0);
}

void TLabel::measure()
{
    const QFontMetrics metrics(m_font);
    QRect r = BoundsRect();
    if (m_wordWrap) {
        // Wrapped text keeps its width and takes the height it needs; 1 << 20 is merely more
        // height than a label fills.
        const QRect text = metrics.boundingRect(QRect(0, 0, r.width(), 1 << 20), textFlags(), m_caption);
        r.setHeight(text.height());
    } else {
        r.setSize(QSize(metrics.horizontalAdvance(m_caption), metrics.height()));
    }
    setBounds(r);
}

void TLabel::paint(QPainter &painter) const
{
    const QRect r = BoundsRect();
    if (m_background)
        painter.fillRect(r, *m_background);
    if (m_caption.isEmpty())
        return;
    painter.setClipRect(r);
    painter.setFont(m_font);
    painter.setPen(m_color);
    // A fixed-size label shows a few lines at most; a page's 100,000-character
    // title must not be laid out whole on every paint.
    const bool fixed = !m_autoSize;
    painter.drawText(r, textFlags(), fixed ? m_caption.left(MaxShownCharacters) : m_caption);
}

TProgressBar::TProgressBar(TForm *form, const ControlDescription &d)
    : TGraphicControl(form, d), m_color(d.color)
{
}

void TProgressBar::setMax(int max)
{
    // At least 1, because paint() divides by it.
    max = std::max(max, 1);
    if (max == m_max)
        return;
    m_max = max;
    // The position may not pass the new end: at 80, a new maximum of 50 moves it to 50.
    m_position = std::min(m_position, m_max);
    invalidate();
}

void TProgressBar::setPosition(int position)
{
    position = std::clamp(position, 0, m_max);
    if (position == m_position)
        return;
    m_position = position;
    invalidate();
    // A line not shown, or one just starting, is no news: a screen reader
    // would speak "0 percent" at every start.
    if (accessible().role != QAccessible::NoRole && QAccessible::isActive() && Visible() && m_position > 0) {
        QAccessibleValueChangeEvent event(this, m_position);
        QAccessible::updateAccessibility(&event);
    }
}

void TProgressBar::paint(QPainter &painter) const
{
    // A load still waiting for its first answer shows a tenth, so the line is there at once.
    const QRect r = BoundsRect();
    // Multiplied in 64 bits so that a large width and position cannot overflow. At width 400 and
    // maximum 100, position 25 fills 100 pixels and position 0 fills 40.
    const int filled = int(qint64(r.width()) * std::max(m_position, m_max / 10) / m_max);
    painter.fillRect(QRect(r.topLeft(), QSize(std::min(filled, r.width()), r.height())), m_color);
}

TSpeedButton::TSpeedButton(TForm *form, const ControlDescription &d)
    : TGraphicControl(form, d), m_caption(d.caption), m_font(fontFrom(d.font)), m_color(d.color)
{
}

void TSpeedButton::paint(QPainter &painter) const
{
    const QRect r = BoundsRect();
    // Pressed wins over hot: dark top and left edges look sunken, light ones raised.
    if (m_down || m_hot) {
        const QColor light(255, 255, 255), dark(128, 128, 128);
        const QColor topLeft = m_down ? dark : light;
        const QColor bottomRight = m_down ? light : dark;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    painter.setFont(m_font);
    painter.setPen(m_color);
    // The caption moves one pixel right and down with the sunken edge.
    painter.drawText(m_down ? r.translated(1, 1) : r, Qt::AlignCenter, m_caption);
}

void TSpeedButton::mouseEntered()
{
    m_hot = true;
    invalidate();
    TGraphicControl::mouseEntered();
}

void TSpeedButton::mouseLeft()
{
    // The pressed state is left alone, so a button held down while the pointer leaves stays sunken
    // until the release.
    m_hot = false;
    invalidate();
    TGraphicControl::mouseLeft();
}

void TSpeedButton::pressed(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        m_down = true;
        invalidate();
    }
    TGraphicControl::pressed(button);
}

void TSpeedButton::released(Qt::MouseButton button, bool inside)
{
    // Raised again wherever the pointer is, and before the base class runs the click handler,
    // which may hide the form as the About box's does.
    if (button == Qt::LeftButton && m_down) {
        m_down = false;
        invalidate();
    }
    TGraphicControl::released(button, inside);
}

TNotice::TNotice(TForm *form, const ControlDescription &d) : TGraphicControl(form, d) {}

void TNotice::announce(const QString &text)
{
    m_text = text;
    if (accessible().role == QAccessible::NoRole || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, text);
    QAccessible::updateAccessibility(&announcement);
#else
    // Readers speak a notification as it shows; the name goes first so it is
    // the new text that is read.
    notifyAccessible(QAccessible::NameChanged);
    notifyAccessible(QAccessible::ObjectShow);
#endif
}
