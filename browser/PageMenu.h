// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QUrl>
#include <functional>

class QWebEngineView;

// The engine's menu for the page, less what leads nowhere in the handset:
// "View page source" shows the source in the one screen, "Save page" is the
// program's own, "Inspect" opens the program's developer tools window, full
// screen is not offered, and the menu's downloads count as the user's. The
// menu ends with pictures of the screen and of the handset, then "Desktop
// site", as a phone's browser has it.
namespace PageMenu {
struct Handlers {
    std::function<void(const QUrl &)> viewSource;
    std::function<void()> savePage;
    std::function<void()> userDownload; // the menu is about to start a download
    std::function<void()> inspectElement; // the developer tools, at the element the menu is on
    std::function<void()> captureScreen;
    std::function<void()> captureHandset;
    // "Desktop site", checked while the pages are told of a desktop.
    std::function<bool()> desktopSite;
    std::function<void(bool)> setDesktopSite;
};
void attach(QWebEngineView *view, Handlers handlers);
} // namespace PageMenu
