// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Controls.h"

#include <QPointer>
#include <vector>

class QWidget;

// A ring painted round whatever has the keyboard focus among the window's
// controls; it takes no input. A mark for the window itself shows while the
// window is active and no input of it has the focus.
class TFocusMark : public TGraphicControl {
    Q_OBJECT
public:
    TFocusMark(TForm *form, const ControlDescription &description);
    // Where the ring goes while this widget (or the window itself) has the focus.
    void follow(QWidget *widget, const QRect &ring, int radius = 4);
    // Where it goes while this control has the window's keys (Tab moves them
    // between the window's focusable controls).
    void follow(TGraphicControl *control, const QRect &ring, int radius = 4);
    bool takesInput() const override { return false; }
    void paint(QPainter &painter) const override;
    // The ring shown now; empty when none.
    QRect ring() const { return m_shown; }

private:
    void refresh();

    struct Target {
        QPointer<QWidget> widget;
        QPointer<TGraphicControl> control;
        QRect ring;
        int radius;
    };
    std::vector<Target> m_targets;
    QColor m_color;
    QRect m_shown;
    int m_radius = 4;
};
