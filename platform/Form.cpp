// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Form.h"
#include "platform/Controls.h"
#include "platform/FirstFrame.h"
#include "platform/Guard.h"
#include "platform/Hints.h"
#include "platform/PopupMenu.h"
#include "platform/Shape.h"
#include "platform/X11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <utility>

TForm::TForm()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_shapeTimer.setSingleShot(true);
    m_shapeTimer.setInterval(0);
    connect(&m_shapeTimer, &QTimer::timeout, this, &TForm::updateShape);
    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(Hints::Pause);
    // Found by its name, a test lets the pause pass at once.
    m_hintTimer.setParent(this);
    m_hintTimer.setObjectName(QStringLiteral("hintPause"));
    connect(&m_hintTimer, &QTimer::timeout, this, &TForm::showHint);
}

TForm::~TForm()
{
    // The painted controls go first: the widget's own teardown moves the
    // focus, and a control that follows it must not find half a window.
    const auto controls = std::exchange(m_controls, {});
    m_hovered = nullptr;
    m_captured = nullptr;
    qDeleteAll(controls);
}

void TForm::applyDescription(const FormDescription &d)
{
    setWindowTitle(d.caption);
    m_clientOrigin = QPoint(d.borderWidth, d.borderWidth);
    setFixedSize(d.clientSize + QSize(2 * d.borderWidth, 2 * d.borderWidth));
    m_color = d.color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, d.color);
    setPalette(pal);
    m_transparentColor = d.transparentColor;
    setWindowFlag(Qt::WindowStaysOnTopHint, d.stayOnTop);
    m_position = d.position;
    m_accessibleRole = d.accessibleRole;
    m_visibleAtCreation = d.visible;
    m_onCreate = d.onCreate;
    m_onShow = d.onShow;
    m_onHide = d.onHide;
    m_onClose = d.onClose;
    m_onMouseWheelUp = d.onMouseWheelUp;
    m_onMouseWheelDown = d.onMouseWheelDown;
    m_alphaBlend = d.alphaBlend;
    m_alphaBlendValue = d.alphaBlendValue;
    applyOpacity();
}

void TForm::buildLater(std::function<void()> build)
{
    m_lateParts = std::move(build);
    afterFirstFrame(this, [this] { buildLateParts(); });
}

void TForm::buildLateParts()
{
    if (!m_lateParts)
        return;
    std::exchange(m_lateParts, {})();
    // The shape keeps windowed controls whole: it is made anew with them.
    m_shapeStale = true;
}

void TForm::DoCreate()
{
    // The shape needs every picture drawn: that waits until the window is
    // shown, or until the program's first frame is on screen.
    m_shapeStale = true;
    afterFirstFrame(this, [this] { ensureShape(); });
    if (m_onCreate)
        m_onCreate();
}

void TForm::Show()
{
    // Raised once mapped: restacking an unmapped window makes the X server
    // report its place at once, and under a window manager Qt reads that place
    // while the window sits in a new frame not yet moved, at (0,0), where the
    // page's pop-ups would then open.
    setVisible(true);
    raise();
    setFormVisible(true);
    // On screen now, not when the next window happens to flush the requests.
    flushWindowSystem();
}

void TForm::Hide()
{
    setVisible(false);
}

void TForm::Close()
{
    if (m_endProgram)
        m_endProgram();
    else
        Hide();
}

void TForm::setFormVisible(bool visible)
{
    if (visible && !isVisible()) {
        // X11 maps a new window in front: the stay-on-top ones go in front
        // of it before it is mapped, not a frame later.
        create();
        keepTopmostAbove();
    }
    setVisible(visible);
    if (!visible)
        return;
    if (!testAttribute(Qt::WA_ShowWithoutActivating))
        activateWindow();
    keepTopmostAbove();
}

void TForm::keepTopmostAbove()
{
    // Without a window manager X11 stacks by mapping order; stay-on-top
    // windows must still cover the others.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            w->raise();
}

namespace {
// The program's windows in the order they were last activated, the latest last.
QList<QPointer<TForm>> activationOrder;
// And in the order they were last shown.
QList<QPointer<TForm>> shownOrder;

// The monitor under the window's centre, by the place the program gave it:
// the window system may not have told the window's screen yet.
QScreen *monitorOf(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen();
}
} // namespace

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        buildLateParts();
        placeOnFirstShowing();
        ensureShape();
        shownOrder.removeAll(QPointer<TForm>(this));
        shownOrder.removeAll(QPointer<TForm>());
        shownOrder.append(this);
    }
    const bool handBack = !visible && isVisible() && isActiveWindow();
    QWidget::setVisible(visible);
    // Without a window manager nothing would be active after a hidden box,
    // and keys would reach no window: the one active before takes them again.
    // The latest still shown: the one just before may have gone meanwhile
    // (the home screen handing over while the box opened).
    if (handBack)
        for (auto it = activationOrder.crbegin(); it != activationOrder.crend(); ++it)
            if (*it && *it != this && (*it)->isVisible()) {
                (*it)->activateWindow();
                break;
            }
}

void TForm::placeOnFirstShowing()
{
    if (m_placed)
        return;
    m_placed = true;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary || m_position == TPosition::Designed)
        return;
    const QSize outer = size();
    if (m_position == TPosition::DesktopCenter) {
        move(centredOnDesktop(outer, primary->geometry(), primary->virtualGeometry()));
        return;
    }
    move(centredOnScreen(outer, primary->geometry()));
    // The program's active window decides the monitor, as at start-up the
    // splash does. Its activation may not have come from the window system
    // yet: then the window of the program shown last stands for it.
    QWidget *active = QApplication::activeWindow();
    if (active == this)
        active = nullptr;
    for (auto it = shownOrder.crbegin(); !active && it != shownOrder.crend(); ++it)
        if (*it && *it != this && (*it)->isVisible())
            active = *it;
    QScreen *monitor = active ? monitorOf(active) : nullptr;
    if (monitor && monitor != primary)
        move(centredOnMonitor(outer, monitor->geometry()));
}

void TForm::setAlphaBlend(bool on)
{
    if (on == m_alphaBlend)
        return;
    m_alphaBlend = on;
    applyOpacity();
}

void TForm::setAlphaBlendValue(quint8 value)
{
    if (value == m_alphaBlendValue)
        return;
    m_alphaBlendValue = value;
    applyOpacity();
}

void TForm::applyOpacity()
{
    setWindowOpacity(m_alphaBlend ? m_alphaBlendValue / 255.0 : 1.0);
    flushWindowSystem();
}

void TForm::addControl(TGraphicControl *control)
{
    m_controls.push_back(control);
}

TGraphicControl *TForm::focusedControl() const
{
    const auto takesFocus = [](const TGraphicControl *c) { return c->accessible().windowFocus && c->Visible(); };
    if (m_focused && takesFocus(m_focused))
        return m_focused;
    for (TGraphicControl *c : m_controls)
        if (takesFocus(c))
            return c;
    return nullptr;
}

void TForm::setFocusedControl(TGraphicControl *control)
{
    if (control == m_focused)
        return;
    m_focused = control;
    Q_EMIT focusedControlChanged();
    const QWidget *focus = QApplication::focusWidget();
    if (QAccessible::isActive() && isActiveWindow() && (!focus || focus == this) && focusedControl()) {
        QAccessibleEvent event(focusedControl(), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void TForm::focusNextControl(bool forward)
{
    std::vector<TGraphicControl *> order;
    for (TGraphicControl *c : m_controls)
        if (c->accessible().windowFocus && c->Visible())
            order.push_back(c);
    if (order.empty())
        return;
    const auto at = std::find(order.begin(), order.end(), focusedControl());
    const long n = long(order.size()), i = at - order.begin();
    setFocusedControl(order[size_t(((forward ? i + 1 : i - 1) % n + n) % n)]);
}

TGraphicControl *TForm::controlAt(QPoint p, bool allowDisabled) const
{
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        TGraphicControl *c = *it;
        if (c->Visible() && c->takesInput() && (allowDisabled || c->Enabled()) && c->BoundsRect().contains(p))
            return c;
    }
    return nullptr;
}

void TForm::controlChanged(const QRect &clientRect)
{
    update(clientRect.translated(m_clientOrigin));
    if (m_transparentColor)
        m_shapeTimer.start();
}

void TForm::setTabOrderList(std::vector<QWidget *> widgets)
{
    m_tabOrder = std::move(widgets);
    for (size_t i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
}

void TForm::paintSurface(QPainter &painter) const
{
    painter.fillRect(QRect(QPoint(0, 0), size()), m_color);
    painter.translate(m_clientOrigin);
    for (TGraphicControl *c : m_controls)
        if (c->Visible()) {
            painter.save();
            c->paint(painter);
            painter.restore();
        }
}

QImage TForm::surface() const
{
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    paintSurface(painter);
    return image;
}

QRegion TForm::shape() const
{
    const_cast<TForm *>(this)->ensureShape();
    return m_shape;
}

void TForm::updateShape()
{
    if (isVisible())
        refreshShape();
    else
        m_shapeStale = true;
}

void TForm::ensureShape()
{
    if (m_shapeStale)
        refreshShape();
}

void TForm::refreshShape()
{
    m_shapeStale = false;
    if (!m_transparentColor)
        return;
    QRegion region = regionOutsideKey(surface(), *m_transparentColor);
    // What windowed controls show (the web page above all) is never cut out.
    for (QObject *child : children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow() && !w->isHidden())
            region += w->geometry();
    if (region == m_shape)
        return;
    m_shape = region;
    setMask(region);
    flushWindowSystem();
}

void TForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSurface(painter);
}

void TForm::press(QMouseEvent *event)
{
    QToolTip::hideText();
    m_hintTimer.stop();
    const QPoint p = event->position().toPoint() - m_clientOrigin;
    TGraphicControl *c = controlAt(p, false);
    m_captured = c;
    if (!c)
        return;
    if (event->button() == Qt::LeftButton && c->DragAutomatic() && !m_dragging) {
        // A drag that nothing accepts: only the no-drop cursor shows.
        m_dragging = true;
        QApplication::setOverrideCursor(Qt::ForbiddenCursor);
    }
    c->pressed(event->button());
}

void TForm::mousePressEvent(QMouseEvent *event)
{
    press(event);
}

void TForm::mouseDoubleClickEvent(QMouseEvent *)
{
    // The window system reported this press already; as the second of a
    // double click it raises no click.
    if (m_captured)
        m_captured->doubleClicked();
}

void TForm::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint() - m_clientOrigin;
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        QApplication::restoreOverrideCursor();
    }
    if (TGraphicControl *c = m_captured) {
        if (event->buttons() == Qt::NoButton)
            m_captured = nullptr;
        c->released(event->button(), c->BoundsRect().contains(p));
    }
    if (event->button() == Qt::RightButton) {
        TGraphicControl *c = controlAt(p, false);
        if (c && c->PopupMenu())
            c->PopupMenu()->Popup(event->globalPosition().toPoint());
    }
}

void TForm::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(controlAt(event->position().toPoint() - m_clientOrigin, true));
}

// The X server's crossings of a window shown again under a resting pointer
// may come in any order, and late: each asks where the pointer is now.
void TForm::enterEvent(QEnterEvent *)
{
    checkPointer();
}

void TForm::leaveEvent(QEvent *)
{
    if (QApplication::activePopupWidget())
        setHovered(nullptr);
    else
        checkPointer();
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    // Mapped now: the pointer may have been resting there since before.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        QTimer::singleShot(0, this, &TForm::checkPointer);
    return QWidget::eventFilter(watched, event);
}

void TForm::checkPointer()
{
    TGraphicControl *now = nullptr;
    if (isVisible()) {
        const QPoint local = mapFromGlobal(QCursor::pos());
        // Where a child window lies, the pointer is on it, not on the form.
        if (rect().contains(local) && (m_shape.isEmpty() || m_shape.contains(local)) && !childAt(local))
            now = controlAt(local - m_clientOrigin, true);
    }
    setHovered(now);
}

void TForm::setHovered(TGraphicControl *control)
{
    if (control == m_hovered)
        return;
    TGraphicControl *old = m_hovered;
    m_hovered = control;
    QToolTip::hideText();
    m_hintTimer.stop();
    if (old)
        old->mouseLeft();
    if (control) {
        control->mouseEntered();
        if (!control->Hint().isEmpty())
            m_hintTimer.start();
    }
}

void TForm::showHint()
{
    if (!m_hovered || m_hovered->Hint().isEmpty() || !isVisible())
        return;
    const QRect area = m_hovered->BoundsRect().translated(m_clientOrigin);
    QToolTip::showText(QCursor::pos(), m_hovered->Hint(), this, area, Hints::Shown);
}

void TForm::wheelEvent(QWheelEvent *event)
{
    const int steps = m_wheel.add(event->angleDelta().y());
    for (int i = 0; i < steps; ++i)
        fireHandler(m_onMouseWheelUp);
    for (int i = 0; i > steps; --i)
        fireHandler(m_onMouseWheelDown);
    event->ignore();
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    fireHandler(m_onShow);
    // A pointer resting where the window appears counts as entering.
    QTimer::singleShot(0, this, &TForm::checkPointer);
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

void TForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    setHovered(nullptr);
    fireHandler(m_onHide);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // A close from the window system behaves like the program's own, but
    // where the window says otherwise.
    event->ignore();
    if (m_onClose)
        fireHandler(m_onClose);
    else
        Close();
}

void TForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        activationOrder.removeAll(QPointer<TForm>(this));
        activationOrder.removeAll(QPointer<TForm>());
        activationOrder.append(this);
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !focusWidget())
        focusFirstTabStop();
}

void TForm::focusFirstTabStop()
{
    for (QWidget *w : m_tabOrder)
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
}
