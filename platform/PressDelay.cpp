// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/PressDelay.h"
#include "platform/SteadyClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

std::function<qint64()> PressDelay::clock = steadyClockMs;

PressDelay::PressDelay(QWidget *window, const QList<QAbstractButton *> &buttons)
    : QObject(window), m_window(window)
{
    for (QAbstractButton *button : buttons)
        m_buttons << button;
    if (window->isVisible()) {
        m_shownAt = clock();
        m_pointerAtShow = QCursor::pos();
    }
    // Pointer moves reach the application's windows before any widget, which
    // sees them only while it tracks the mouse.
    qApp->installEventFilter(this);
}

PressDelay::~PressDelay()
{
    qApp->removeEventFilter(this);
}

bool PressDelay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == m_window && m_shownAt < 0) {
            m_shownAt = clock();
            m_pointerAtShow = QCursor::pos();
        }
        return false;
    case QEvent::MouseMove:
        if (m_shownAt >= 0 && static_cast<QMouseEvent *>(event)->globalPosition().toPoint() != m_pointerAtShow)
            m_moved = true;
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (ready())
            return false;
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Escape stays the question's way out at any time.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Select)
            return false;
        // A key needs no pointer move: without a mouse it is the only way to answer.
        if (waitedOut())
            return false;
        break;
    }
    default:
        return false;
    }
    for (const QPointer<QAbstractButton> &button : m_buttons)
        if (button && watched == button.data())
            return true;
    return false;
}
