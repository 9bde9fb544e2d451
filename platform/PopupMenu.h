// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QMenu>
#include <functional>
#include <vector>

// Describes menu entries as plain data and wraps the menu built from them, whose actions can be
// found by name.
struct MenuItemDescription {
    QString name;
    QString caption;
    // May be empty: choosing the item then does nothing.
    std::function<void()> onClick;
};

class TPopupMenu : public QObject {
    Q_OBJECT
public:
    TPopupMenu(QWidget *owner, const QString &name, const std::vector<MenuItemDescription> &items);
    void Popup(const QPoint &globalPosition);
    // Stays owned by this object.
    QMenu *menu() { return &m_menu; }
    QAction *item(const QString &name) const;

private:
    QMenu m_menu;
};
