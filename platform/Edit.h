// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Controls.h"

#include <QLineEdit>
#include <functional>

struct EditDescription {
    QString name;
    QRect bounds;
    FontDescription font;
    QColor color = Qt::black;
    QColor background = Qt::white;
    bool tabStop = true;
    bool caretBlinks = true; // an input that is never seen need not repaint
    int maxLength = 32767;   // longer text is cut
    QString hint;
    // Without a role the input is hidden from assistive technology; its
    // description is the hint. An input with a role other than editable text
    // stands for what it serves, such as the screen whose page its keys scroll:
    // assistive technology meets that, not a text input.
    AccessibleDescription accessible = {.role = QAccessible::EditableText};
    std::function<void(int key, Qt::KeyboardModifiers shift)> onKeyDown;
};

// One-line input without border. The key-down handler sees every key before
// the input does; it never consumes it.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget *parent, const EditDescription &description);
    QString Hint() const { return m_hint; }
    bool hiddenFromAccessibility() const { return m_accessibleRole == QAccessible::NoRole; }
    bool standsIn() const { return !hiddenFromAccessibility() && m_accessibleRole != QAccessible::EditableText; }
    QAccessible::Role accessibleRole() const { return m_accessibleRole; }
    // Text the program sets shows from its start, as in the platform's edit,
    // so a long address shows its host. Of a very long text the input holds
    // only a start a hundred times longer than it can show: laying out even
    // 32,767 characters at every change of a page's address keeps the
    // program too busy to take the engine's messages, which then pile up.
    // The rest is kept; text() and copying give the whole.
    void setText(const QString &text);
    QString text() const { return QLineEdit::text() + m_tail; }
    // The user has the input: from the moment the user gave it the focus,
    // or clicked or pressed a key in it, until letGo() or the focus goes to
    // another control. Its text and selection are then the user's.
    bool isBeingEdited() const { return m_held; }
    // The user sent the text (Enter, go): the program may set it again.
    void letGo();
    static constexpr int HeldLength = 4096;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The selection, with the part not held when it reaches the held end.
    QString wholeSelection() const;
    void copyWhole();
    void cutWhole();

    QString m_hint;
    QAccessible::Role m_accessibleRole;
    QFont m_font;
    QString m_tail; // what is not held of a long text
    bool m_settingText = false;
    bool m_edited = false; // the change under way is the user's own edit
    bool m_held = false;
    bool m_caretBlinks;
    int m_flashTime = -1;
    std::function<void(int, Qt::KeyboardModifiers)> m_onKeyDown;
};
