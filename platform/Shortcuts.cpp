// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Shortcuts.h"
#include "platform/Guard.h"

#include <QShortcut>
#include <QWidget>

// Creates one QShortcut per key sequence, so alternative keys run the same handler, guarded by
// fireHandler.
void addShortcuts(QWidget *window, const std::vector<ShortcutDescription> &shortcuts)
{
    for (const ShortcutDescription &d : shortcuts)
        for (const QKeySequence &keys : d.keys) {
            // The parent widget owns the shortcut and deletes it.
            auto *shortcut = new QShortcut(keys, d.input ? d.input : window);
            shortcut->setContext(d.input ? Qt::WidgetShortcut : Qt::WindowShortcut);
            // Copied, since the descriptions may be gone when a key is pressed.
            auto handler = d.onActivated;
            QObject::connect(shortcut, &QShortcut::activated, shortcut, [handler] { fireHandler(handler); });
        }
}
