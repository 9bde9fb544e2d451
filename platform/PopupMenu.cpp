// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/PopupMenu.h"
#include "platform/Guard.h"

// Builds a menu from item descriptions and runs the chosen item's handler through fireHandler,
// which reports what it throws.
TPopupMenu::TPopupMenu(QWidget *owner, const QString &name, const std::vector<MenuItemDescription> &items)
    : QObject(owner), m_menu(owner)
{
    setObjectName(name);
    for (const auto &d : items) {
        QAction *action = m_menu.addAction(d.caption);
        action->setObjectName(d.name);
        // The action keeps its own copy, as the caller's items may be gone when it triggers.
        auto handler = d.onClick;
        connect(action, &QAction::triggered, this, [handler] { fireHandler(handler); });
    }
}

void TPopupMenu::Popup(const QPoint &globalPosition)
{
    // Returns at once, unlike exec().
    m_menu.popup(globalPosition);
}

QAction *TPopupMenu::item(const QString &name) const
{
    // With duplicate names the first item wins.
    for (QAction *a : m_menu.actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}
