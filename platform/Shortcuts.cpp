// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Shortcuts.h"
#include "platform/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace {
// Keys a screen reader takes for its own commands: the keypad's, and Insert,
// its modifier key. A QShortcut runs before the key press reaches the
// accessibility bridge, so none may take them; they are matched instead as
// the key press comes through to the window, after the reader let it go.
bool readerKey(const QKeyEvent *event)
{
    return (event->modifiers() & Qt::KeypadModifier) || event->key() == Qt::Key_Insert;
}

bool takenAfterReader(const QKeySequence &keys)
{
    const QKeyCombination k = keys[0];
    return (k.keyboardModifiers() & Qt::KeypadModifier) || k.key() == Qt::Key_Enter || k.key() == Qt::Key_Insert;
}

const char *const LateKeysName = "corvane-late-keys";

// A window's keys that come after the reader: matched as the press reaches
// the input with the focus, before the input reads it (an input would type
// Ctrl+keypad minus as a minus).
class LateKeys : public QObject {
public:
    explicit LateKeys(QWidget *window) : QObject(window) { setObjectName(QString::fromLatin1(LateKeysName)); }
    void add(const QKeySequence &keys, QWidget *input, std::function<void()> handler)
    {
        m_keys.push_back({keys[0], input, std::move(handler)});
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        for (const Entry &e : m_keys)
            if (e.keys.key() == key->key() && (e.keys.keyboardModifiers() & ~Qt::KeypadModifier) == modifiers
                && (!e.input || e.input->hasFocus())) {
                fireHandler(e.handler);
                return true;
            }
        return false;
    }

private:
    struct Entry {
        QKeyCombination keys;
        QWidget *input;
        std::function<void()> handler;
    };
    std::vector<Entry> m_keys;
};

// Claims the reader's keys for the key press itself, so no shortcut takes
// them, and has the press matched where it arrives, after the reader's turn.
class ReaderKeysFirst : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !readerKey(static_cast<QKeyEvent *>(event)))
            return false;
        if (auto *widget = qobject_cast<QWidget *>(watched))
            if (auto *late = widget->window()->findChild<QObject *>(QString::fromLatin1(LateKeysName), Qt::FindDirectChildrenOnly))
                widget->installEventFilter(late);
        event->accept();
        return true;
    }
};
} // namespace

void addShortcuts(QWidget *window, const std::vector<ShortcutDescription> &shortcuts)
{
    static ReaderKeysFirst *readerKeysFirst = nullptr;
    if (!readerKeysFirst) {
        readerKeysFirst = new ReaderKeysFirst;
        readerKeysFirst->setParent(qApp);
        qApp->installEventFilter(readerKeysFirst);
    }
    LateKeys *late = nullptr;
    for (const ShortcutDescription &d : shortcuts)
        for (const QKeySequence &keys : d.keys) {
            auto handler = d.onActivated;
            if (takenAfterReader(keys)) {
                if (!late)
                    late = new LateKeys(window);
                late->add(keys, d.input, handler);
                continue;
            }
            auto *shortcut = new QShortcut(keys, d.input ? d.input : window);
            shortcut->setContext(d.input ? Qt::WidgetShortcut : Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, shortcut, [handler] { fireHandler(handler); });
        }
}
