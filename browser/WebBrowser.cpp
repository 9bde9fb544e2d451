// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/WebBrowser.h"
#include "platform/Guard.h"

// Puts a description's name and place on the widget and connects each of its signals to the
// matching handler, run inside fireHandler.
void TWebBrowser::applyDescription(const WebBrowserDescription &d)
{
    setObjectName(d.name);
    setGeometry(d.bounds);
    // The lambda keeps its own copy of the handler, so the description may be a temporary. An
    // empty handler is skipped before fireHandler is entered.
    connect(this, &TWebBrowser::CommandStateChange, this, [handler = d.onCommandStateChange](int command, bool enable) {
        if (handler)
            fireHandler([&] { handler(command, enable); });
    });
    connect(this, &TWebBrowser::NavigateComplete2, this, [handler = d.onNavigateComplete2] { fireHandler(handler); });
    connect(this, &TWebBrowser::DocumentComplete, this, [handler = d.onDocumentComplete] { fireHandler(handler); });
    connect(this, &TWebBrowser::ProgressChange, this, [handler = d.onProgressChange](int progress, int progressMax) {
        if (handler)
            fireHandler([&] { handler(progress, progressMax); });
    });
}
