// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/PageMenu.h"

#include <QAction>
#include <QMenu>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// No separator at either end, none next to another.
void tidySeparators(QMenu *menu)
{
    // The last action kept, not the last one seen, so a run of separators shrinks to its first:
    // separator, A, separator, separator, B becomes A, separator, B.
    QAction *previous = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() && (!previous || previous->isSeparator()))
            menu->removeAction(a);
        else
            previous = a;
    }
    // The loop keeps a separator before it knows whether anything follows it, so one at the end
    // goes here; previous is null for an empty menu.
    if (previous && previous->isSeparator())
        menu->removeAction(previous);
}
} // namespace

void PageMenu::attach(QWebEngineView *view, Handlers handlers)
{
    // Without this policy the view would not emit the signal connected below.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, handlers](const QPoint &at) {
        QWebEnginePage *page = view->page();
        QMenu *menu = view->createStandardContextMenu();
        // popup() returns at once, so the menu frees itself on closing, and its replacement
        // actions and connections go with it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The new action takes the old one's text, enabled state and place; the old one leaves
        // this menu but is not deleted.
        auto replace = [menu](QAction *theirs, const std::function<void()> &ours) {
            auto *action = new QAction(theirs->text(), menu);
            action->setEnabled(theirs->isEnabled());
            QObject::connect(action, &QAction::triggered, menu, ours);
            menu->insertAction(theirs, action);
            menu->removeAction(theirs);
        };
        // actions() returns a copy of the list, so the loop may add and remove actions and does
        // not visit the replacements.
        for (QAction *a : menu->actions()) {
            if (a == page->action(QWebEnginePage::ViewSource)) {
                // The engine would open the source in a new window, which the handset has not.
                replace(a, [handlers, page] { handlers.viewSource(page->url()); });
            } else if (a == page->action(QWebEnginePage::SavePage)) {
                // The engine would make its download folder before asking anything.
                replace(a, handlers.savePage);
            } else if (a == page->action(QWebEnginePage::InspectElement)
                       || a == page->action(QWebEnginePage::ExitFullScreen)) {
                menu->removeAction(a);
            } else if (a == page->action(QWebEnginePage::DownloadLinkToDisk)
                       || a == page->action(QWebEnginePage::DownloadImageToDisk)
                       || a == page->action(QWebEnginePage::DownloadMediaToDisk)) {
                // The page's action can outlast the menu; with the menu as context the connection
                // ends with it, so repeated openings do not pile up calls.
                QObject::connect(a, &QAction::triggered, menu, handlers.userDownload);
            }
        }
        // The engine offers its tools only once they are open, in a window of its own.
        menu->addSeparator();
        QObject::connect(menu->addAction(page->action(QWebEnginePage::InspectElement)->text()), &QAction::triggered,
                         menu, handlers.inspectElement);
        QObject::connect(menu->addAction(QStringLiteral("Capture the screen")), &QAction::triggered, menu,
                         handlers.captureScreen);
        QObject::connect(menu->addAction(QStringLiteral("Capture the handset")), &QAction::triggered, menu,
                         handlers.captureHandset);
        menu->addSeparator();
        QAction *desktop = menu->addAction(QStringLiteral("Desktop site"));
        desktop->setCheckable(true);
        // Set before toggled is connected, so opening the menu with a checked entry does not call
        // setDesktopSite.
        desktop->setChecked(handlers.desktopSite());
        QObject::connect(desktop, &QAction::toggled, menu, handlers.setDesktopSite);
        tidySeparators(menu);
        menu->popup(view->mapToGlobal(at));
    });
}
