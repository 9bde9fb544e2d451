// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Placement.h"
#include "platform/Wheel.h"

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class TGraphicControl;

// The declared data of a window.
struct FormDescription {
    QString caption;
    QSize clientSize;
    int borderWidth = 0; // painted in the window's own colour around the client area
    QColor color = Qt::white;
    std::optional<QColor> transparentColor; // colour key
    bool alphaBlend = false;
    quint8 alphaBlendValue = 255;
    bool stayOnTop = false;
    TPosition position = TPosition::Designed;
    bool visible = false;
    QAccessible::Role accessibleRole = QAccessible::Window;
    std::function<void()> onCreate;
    std::function<void()> onShow;
    std::function<void()> onHide;
    // What a close from the window system (its close button, Alt+F4) does;
    // without it the window closes as by Close().
    std::function<void()> onClose;
    // Once per full notch of the wheel (Wheel.h), away from or towards the user.
    std::function<void()> onMouseWheelUp;
    std::function<void()> onMouseWheelDown;
};

// A borderless top-level window that paints its own controls, cuts out its
// colour key and fades through a 0-255 opacity.
class TForm : public QWidget {
    Q_OBJECT
public:
    TForm();
    ~TForm() override;

    void applyDescription(const FormDescription &description);
    // Parts of the window that nothing needs before it shows and that take
    // a while to make (inputs: the first one made loads the fonts): made on
    // its first showing, or once the program's first frame is on screen,
    // whichever comes first.
    void buildLater(std::function<void()> build);
    void DoCreate();
    bool visibleAtCreation() const { return m_visibleAtCreation; }
    bool shownBefore() const { return m_placed; }

    // Made visible, raised and activated.
    void Show();
    void Hide();
    // Hides; closing the main window ends the program.
    void Close();
    // What closing does instead of hiding: the application gives the main
    // window the end of the program.
    void setEndsProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }
    // Setting the visibility activates the window too.
    void setFormVisible(bool visible);

    bool AlphaBlend() const { return m_alphaBlend; }
    void setAlphaBlend(bool on);
    quint8 AlphaBlendValue() const { return m_alphaBlendValue; }
    void setAlphaBlendValue(quint8 value);
    std::optional<QColor> TransparentColor() const { return m_transparentColor; }

    // Painted controls, bottom to top.
    void addControl(TGraphicControl *control);
    const std::vector<TGraphicControl *> &controls() const { return m_controls; }
    // A control's place in the window's own coordinates.
    QRect toWindow(const QRect &clientRect) const { return clientRect.translated(m_clientOrigin); }
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    void controlChanged(const QRect &clientRect);
    // The control that has the window's keys while no input of the window
    // has them (one of those described with windowFocus); Tab moves it on.
    TGraphicControl *focusedControl() const;
    void setFocusedControl(TGraphicControl *control);
    void focusNextControl(bool forward);

    // Windowed controls in tab order; the first tab stop gets the focus on
    // the first activation.
    void setTabOrderList(std::vector<QWidget *> widgets);

    // What the window's own surface shows, before the colour key cuts it.
    QImage surface() const;
    QRegion shape() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

Q_SIGNALS:
    void focusedControlChanged();

private:
    // Qt's show() and hide() still come through here, so every showing is
    // placed and shaped; it is private so that the program's own code uses
    // Show, Hide and setFormVisible, which also activate the window and keep
    // the stay-on-top windows in front.
    void setVisible(bool visible) override;
    // Topmost visible control at a client point.
    TGraphicControl *controlAt(QPoint clientPoint, bool allowDisabled) const;
    void refreshShape();
    // The hover state is compared with the control under the pointer, as
    // when the event queue runs empty.
    void checkPointer();
    void placeOnFirstShowing();
    void buildLateParts();
    // A hidden window's shape is made when it is shown or asked for.
    void updateShape();
    void ensureShape();
    void keepTopmostAbove();
    void applyOpacity();
    void paintSurface(QPainter &painter) const;
    void press(QMouseEvent *event);
    void setHovered(TGraphicControl *control);
    void showHint();
    void focusFirstTabStop();

    std::vector<TGraphicControl *> m_controls;
    std::vector<QWidget *> m_tabOrder;
    TGraphicControl *m_focused = nullptr;
    TGraphicControl *m_hovered = nullptr;
    TGraphicControl *m_captured = nullptr;
    bool m_dragging = false;
    QColor m_color = Qt::white;
    std::optional<QColor> m_transparentColor;
    bool m_alphaBlend = false;
    quint8 m_alphaBlendValue = 255;
    TPosition m_position = TPosition::Designed;
    QAccessible::Role m_accessibleRole = QAccessible::Window;
    bool m_placed = false;
    bool m_visibleAtCreation = false;
    QPoint m_clientOrigin;
    QRegion m_shape;
    bool m_shapeStale = false;
    QTimer m_shapeTimer;
    QTimer m_hintTimer;
    std::function<void()> m_lateParts;
    std::function<void()> m_endProgram;
    std::function<void()> m_onCreate;
    std::function<void()> m_onShow;
    std::function<void()> m_onHide;
    std::function<void()> m_onClose;
    std::function<void()> m_onMouseWheelUp;
    std::function<void()> m_onMouseWheelDown;
    WheelAccumulator m_wheel;
};
