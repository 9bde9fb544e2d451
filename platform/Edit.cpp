// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Edit.h"
#include "platform/Guard.h"
#include "platform/Hints.h"
#include "platform/Keys.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <utility>

TEdit::TEdit(QWidget *parent, const EditDescription &d)
    : QLineEdit(parent), m_hint(d.hint), m_accessibleRole(d.accessible.role),
      m_font(fontFrom(d.font)), m_caretBlinks(d.caretBlinks), m_onKeyDown(d.onKeyDown)
{
    setObjectName(d.name);
    setGeometry(d.bounds);
    setFrame(false);
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, d.color);
        pal.setColor(group, QPalette::Base, d.background);
    }
    setPalette(pal);
    setTextMargins(0, 0, 0, 0);
    setMaxLength(d.maxLength);
    setFocusPolicy(d.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setAccessibleName(d.accessible.name);
    setAccessibleDescription(d.accessible.description.isEmpty() ? d.hint : d.accessible.description);
    // An edit that reaches the held end replaces the rest too; one before it keeps it.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_edited = true;
        if (cursorPosition() >= QLineEdit::text().size())
            m_tail.clear();
    });
    // Any other change (assistive technology sets the text as a whole) is
    // not of the text the tail belonged to.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!std::exchange(m_edited, false) && !m_settingText)
            m_tail.clear();
    });
}

void TEdit::setText(const QString &text)
{
    const qsizetype held = std::min<qsizetype>(text.size(), std::min(maxLength(), HeldLength));
    m_settingText = true;
    QLineEdit::setText(text.left(held));
    m_settingText = false;
    m_tail = text.mid(held);
    setCursorPosition(0);
}

void TEdit::letGo()
{
    m_held = false;
    setModified(false);
}

namespace {
// The focus comes back with its window or after a pop-up: not the user's move.
bool returns(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
} // namespace

QString TEdit::wholeSelection() const
{
    if (!hasSelectedText())
        return {};
    const bool toEnd = selectionEnd() >= QLineEdit::text().size();
    return selectedText() + (toEnd ? m_tail : QString());
}

void TEdit::copyWhole()
{
    if (hasSelectedText() && echoMode() == Normal)
        QGuiApplication::clipboard()->setText(wholeSelection());
}

void TEdit::cutWhole()
{
    if (!hasSelectedText() || isReadOnly() || echoMode() != Normal)
        return;
    copyWhole();
    if (selectionEnd() >= QLineEdit::text().size())
        m_tail.clear();
    del();
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    m_held = true; // Enter lets go again, in the handler
    if (m_onKeyDown) {
        const int key = virtualKeyCode(event);
        const auto shift = event->modifiers();
        fireHandler([this, key, shift] { m_onKeyDown(key, shift); });
    }
    if (!m_tail.isEmpty() && event->matches(QKeySequence::Copy)) {
        copyWhole();
        event->accept();
        return;
    }
    if (!m_tail.isEmpty() && event->matches(QKeySequence::Cut)) {
        cutWhole();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Copy and Cut take the whole of a long text, as the keys do.
    // Known by their labels, which the input's own translation gives them.
    for (QAction *action : menu->actions()) {
        const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
        if (label == QLineEdit::tr("&Copy")) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, &TEdit::copyWhole);
        }
        if (label == QLineEdit::tr("Cu&t")) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, &TEdit::cutWhole);
        }
    }
    menu->popup(event->globalPos());
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    // Focus never selects the whole text.
    const int cursor = cursorPosition();
    const bool hadSelection = hasSelectedText();
    const int start = selectionStart();
    const int length = selectedText().size();
    if (!m_caretBlinks && m_flashTime < 0) {
        // The blink would repaint the whole window twice a second for nothing.
        m_flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    if (!returns(event->reason()))
        m_held = true;
    QLineEdit::focusInEvent(event);
    if (hadSelection)
        setSelection(start, length);
    else if (hasSelectedText())
        setCursorPosition(cursor);
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    // The selection stays, and stays visible, while the focus is elsewhere.
    const int start = selectionStart();
    const int length = selectedText().size();
    if (!returns(event->reason()))
        m_held = false;
    QLineEdit::focusOutEvent(event);
    if (m_flashTime >= 0) {
        QApplication::setCursorFlashTime(m_flashTime);
        m_flashTime = -1;
    }
    if (length > 0 && !hasSelectedText())
        setSelection(start, length);
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    m_held = true;
    QLineEdit::mousePressEvent(event);
}

void TEdit::wheelEvent(QWheelEvent *event)
{
    // An input does not use the wheel: it goes to the window, once.
    if (QWidget *window = parentWidget())
        QCoreApplication::sendEvent(window, event);
    event->accept();
}

bool TEdit::event(QEvent *event)
{
    // The input lays its text out anew for a new font, which loads it: that
    // waits until the input is first shown or measured, after the splash.
    if (event->type() == QEvent::Polish)
        setFont(m_font);
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (!m_hint.isEmpty())
            QToolTip::showText(help->globalPos(), m_hint, this, rect(), Hints::Shown);
        return true;
    }
    return QLineEdit::event(event);
}
