// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;

// Buttons of a question that take no press, by pointer or key, until a while
// after the question shows, and no click until the pointer has moved since: a
// click or a key meant for what was there before cannot answer it.
class PressDelay : public QObject {
    Q_OBJECT
public:
    static constexpr int Delay = 800; // ms
    // Milliseconds on a steady clock; a test puts its own clock here.
    static std::function<qint64()> clock;

    // Watches the buttons of `window`, from when it shows.
    PressDelay(QWidget *window, const QList<QAbstractButton *> &buttons);
    ~PressDelay() override;

    bool waitedOut() const { return m_shownAt >= 0 && clock() - m_shownAt >= Delay; }
    bool pointerMoved() const { return m_moved; }
    bool ready() const { return waitedOut() && m_moved; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QList<QPointer<QAbstractButton>> m_buttons;
    qint64 m_shownAt = -1;
    QPoint m_pointerAtShow;
    bool m_moved = false;
};
