// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/FocusMark.h"
#include "platform/Form.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

TFocusMark::TFocusMark(TForm *form, const ControlDescription &d)
    : TGraphicControl(form, d), m_color(d.color)
{
    connect(qApp, &QApplication::focusChanged, this, &TFocusMark::refresh);
    // Activation reaches the widgets' side after the window's.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TFocusMark::refresh, Qt::QueuedConnection);
    connect(form, &TForm::focusedControlChanged, this, &TFocusMark::refresh);
}

// Targets are tried in the order they were added, and the first match gives the ring. Passing the
// form itself as the widget marks the state in which no other widget has the focus.
void TFocusMark::follow(QWidget *widget, const QRect &ring, int radius)
{
    m_targets.push_back({widget, nullptr, ring, radius});
    refresh();
}

void TFocusMark::follow(TGraphicControl *control, const QRect &ring, int radius)
{
    m_targets.push_back({nullptr, control, ring, radius});
    refresh();
}

// Works the ring out afresh from the current focus, so repeated or late signals do no harm. An
// inactive window, or a focus that matches no target, leaves it empty and paint() draws nothing.
void TFocusMark::refresh()
{
    TForm *window = form();
    QRect shown;
    if (window->isActiveWindow()) {
        QWidget *focus = QApplication::focusWidget();
        const bool windowFocus = !focus || focus == window;
        // A painted control counts only while no other widget has the keys; otherwise its ring
        // would show beside a focused input.
        for (const Target &t : m_targets)
            if ((t.widget && (t.widget == focus || (t.widget == window && windowFocus)))
                || (t.control && windowFocus && t.control == window->focusedControl())) {
                shown = t.ring;
                m_radius = t.radius;
                break;
            }
    }
    m_shown = shown;
    // Paints the old place and the new one again.
    setBounds(shown);
}

void TFocusMark::paint(QPainter &painter) const
{
    if (m_shown.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its path, so the inset of 1 keeps the stroke inside the
    // bounds: a ring 20 wide has its path from 1 to 19 and paint from 0 to 20.
    painter.drawRoundedRect(QRectF(m_shown).adjusted(1, 1, -1, -1), m_radius, m_radius);
}
