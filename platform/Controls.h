// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class TForm;
class TPopupMenu;

struct FontDescription {
    QString family = QStringLiteral("MS Sans Serif");
    int pixelSize = 11;
    bool bold = false;
};

// What assistive technology is told of a control. Without a role the control
// is not shown to it; an empty name is the caption, an empty description the hint.
struct AccessibleDescription {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    // Read when asked, in place of the description: what changes, such as the zoom.
    std::function<QString()> currentDescription;
    // False while the control can go no further (a zoom at its bound): told as
    // disabled, though it looks and clicks the same.
    std::function<bool()> available;
    // Has the window's keys while no input of the window has them.
    bool windowFocus = false;
};

// The declared data of one painted control: pictures, labels and flat buttons.
struct ControlDescription {
    QString name;
    int left = 0;
    int top = 0;
    int width = 0; // 0: from the picture or the text
    int height = 0;
    QString picture; // resource path, SVG or bitmap
    bool transparent = false;
    bool visible = true;
    bool enabled = true;
    QString hint;
    bool dragAutomatic = false;
    QString caption;
    FontDescription font;
    QColor color = Qt::black;            // text colour
    std::optional<QColor> background;    // opaque labels only
    bool autoSize = false;
    bool wordWrap = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    std::function<void()> onClick;
    std::function<void(Qt::MouseButton)> onMouseDown;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseLeave;
    AccessibleDescription accessible;
};

QFont fontFrom(const FontDescription &description);

// A control painted on its form's surface, with no window of its own.
class TGraphicControl : public QObject {
    Q_OBJECT
public:
    TGraphicControl(TForm *form, const ControlDescription &description);

    QRect BoundsRect() const;
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString Hint() const { return m_hint; }
    bool DragAutomatic() const { return m_dragAutomatic; }
    TPopupMenu *PopupMenu() const { return m_popup; }
    void setPopupMenu(TPopupMenu *menu) { m_popup = menu; }
    TForm *form() const { return m_form; }
    const AccessibleDescription &accessible() const { return m_accessible; }
    // What assistive technology reads as the control's text.
    virtual QString accessibleText() const { return {}; }
    // The click a key or assistive technology asks for: the handler a mouse
    // click runs (the press handler where there is no click), and nothing
    // while the control is hidden or disabled.
    void Click();
    // A control that takes no input leaves the pointer to what lies beneath.
    virtual bool takesInput() const { return true; }
    // Its current description or availability changed: tells assistive technology.
    void accessibleChanged();

    virtual void paint(QPainter &painter) const = 0;

    // Called by the form's mouse dispatch.
    virtual void mouseEntered();
    virtual void mouseLeft();
    virtual void pressed(Qt::MouseButton button);
    // The press just reported was the second of a double click.
    void doubleClicked() { m_clickArmed = false; }
    virtual void released(Qt::MouseButton button, bool inside);

protected:
    void setBounds(const QRect &bounds);
    // A control sized to its content measures it when its place is first
    // asked for (to paint it, to find it under the pointer), not when made.
    void measureLater() { m_measurePending = true; }
    void measureNow();
    virtual void measure() {}
    void invalidate();
    // Tells assistive technology, when one listens.
    void notifyAccessible(QAccessible::Event event);

private:
    TForm *m_form;
    QRect m_bounds;
    mutable bool m_measurePending = false;
    bool m_visible;
    bool m_enabled;
    QString m_hint;
    bool m_dragAutomatic;
    TPopupMenu *m_popup = nullptr;
    bool m_clickArmed = false;
    std::function<void()> m_onClick;
    std::function<void(Qt::MouseButton)> m_onMouseDown;
    std::function<void()> m_onMouseEnter;
    std::function<void()> m_onMouseLeave;
    AccessibleDescription m_accessible;
};

// A picture at its own size, optionally without its bottom-left colour.
class TImage : public TGraphicControl {
    Q_OBJECT
public:
    TImage(TForm *form, const ControlDescription &description);
    const QImage &Picture() const;
    void paint(QPainter &painter) const override;

private:
    void render() const;

    QString m_path;
    bool m_transparent;
    mutable std::optional<QImage> m_picture;
    mutable QImage m_drawn;
    mutable QImage m_sharp; // drawn for the last device pixel ratio other than 1
};

// Plain text; page-supplied strings are never read as markup.
class TLabel : public TGraphicControl {
    Q_OBJECT
public:
    TLabel(TForm *form, const ControlDescription &description);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // What a fixed-size label can show: a page's 100,000-character title is
    // not sent to assistive technology whole at every change.
    QString accessibleText() const override { return m_autoSize ? m_caption : m_caption.left(MaxShownCharacters); }
    void paint(QPainter &painter) const override;

private:
    // A fixed-size label shows a few lines at most.
    static constexpr int MaxShownCharacters = 4096;
    void measure() override;
    int textFlags() const;

    QString m_caption;
    QFont m_font;
    QColor m_color;
    std::optional<QColor> m_background;
    bool m_autoSize;
    bool m_wordWrap;
    Qt::Alignment m_alignment;
};

// A thin bar filled from the left by Position out of Max; no input.
class TProgressBar : public TGraphicControl {
    Q_OBJECT
public:
    TProgressBar(TForm *form, const ControlDescription &description);
    int Max() const { return m_max; }
    void setMax(int max);
    int Position() const { return m_position; }
    void setPosition(int position);
    bool takesInput() const override { return false; }
    void paint(QPainter &painter) const override;

private:
    QColor m_color;
    int m_max = 100;
    int m_position = 0;
};

// Flat push button: no background of its own, a raised edge under the
// pointer, sunken while pressed.
class TSpeedButton : public TGraphicControl {
    Q_OBJECT
public:
    TSpeedButton(TForm *form, const ControlDescription &description);
    QString Caption() const { return m_caption; }
    QString accessibleText() const override { return m_caption; }
    bool isHot() const { return m_hot; }
    bool isDown() const { return m_down; }
    void paint(QPainter &painter) const override;
    void mouseEntered() override;
    void mouseLeft() override;
    void pressed(Qt::MouseButton button) override;
    void released(Qt::MouseButton button, bool inside) override;

private:
    QString m_caption;
    QFont m_font;
    QColor m_color;
    bool m_hot = false;
    bool m_down = false;
};

// Nothing to see: a message assistive technology reads out when it comes,
// such as the zoom just set.
class TNotice : public TGraphicControl {
    Q_OBJECT
public:
    TNotice(TForm *form, const ControlDescription &description);
    void announce(const QString &text);
    QString accessibleText() const override { return m_text; }
    bool takesInput() const override { return false; }
    void paint(QPainter &) const override {}

private:
    QString m_text;
};
