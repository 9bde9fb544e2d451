// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

// One body style write of the document-complete styling.
struct BodyStyle {
    QString property;
    QVariant value;
};

// The declared data of the simulated screen: its place and the handler each
// of its events calls.
struct WebBrowserDescription {
    QString name;
    QRect bounds;
    std::function<void(int command, bool enable)> onCommandStateChange;
    std::function<void()> onNavigateComplete2;
    std::function<void()> onDocumentComplete;
    std::function<void(int progress, int progressMax)> onProgressChange;
};

// The simulated screen: a web view and the page accesses the device window
// makes on it. A failed access throws Exception, which stops the handler;
// the accesses of scrolling and zooming are not waited for, and report a
// failure as a handler's error once the page's answer has come.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    // Command numbers of CommandStateChange.
    enum Command { NavigateForward = 1, NavigateBack = 2 };

    using QWidget::QWidget;

    // Places the screen and runs each event's handler through the guard.
    void applyDescription(const WebBrowserDescription &description);

    virtual void Navigate(const QString &url) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual QString LocationURL() const = 0;

    // Page accesses, each on the top-level document as it is now.
    virtual QString documentTitle() = 0;
    // The page's zoom, the engine's own: the page is laid out for the screen
    // divided by it. What was at the top of the screen stays there.
    virtual void setBodyZoom(double zoom) = 0;
    // The writes in order, then the title, as one access: a failing write
    // stops it there, with that write's error.
    virtual QString styleBodyAndReadTitle(const QList<BodyStyle> &styles) = 0;
    virtual void scrollBy(int x, int y) = 0;

    // The event being raised is for a frame inside the page, not for the
    // top document itself.
    virtual bool forFrame() const { return false; }

    // The zoom documents get from their first frame on; not a page access,
    // it cannot fail.
    virtual void setEarlyZoom(double zoom) = 0;

    // The web developer's tools; a screen without them does nothing.
    // The page shown again, at the same place; bypassing the cache, every
    // file it loads comes anew.
    virtual void Reload(bool bypassCache) { (void)bypassCache; }
    // The engine's developer tools for the page shown.
    virtual void Inspect() {}
    // The screen, or the whole handset with its shape, saved as a picture
    // where the user chooses.
    virtual void CaptureScreen() {}
    virtual void CaptureHandset() {}

Q_SIGNALS:
    void CommandStateChange(int command, bool enable);
    void NavigateComplete2();
    void DocumentComplete();
    // Loading progress out of progressMax; -1 once the page has loaded or failed.
    void ProgressChange(int progress, int progressMax);
};
