// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "browser/CompletionWatch.h"
#include "browser/FrameEvents.h"
#include "browser/HangGuard.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <functional>

class ScreenDialog;

// The page of the simulated screen. Its dialogs show over the screen only,
// with the page's text as plain text; a page that keeps opening them can be
// silenced until the user goes elsewhere, and leaving the page closes them.
class ScreenPage : public QWebEnginePage {
    Q_OBJECT
public:
    ScreenPage(QWebEngineProfile *profile, QObject *parent);
    bool silenced() const { return m_silenced; }
    // What of a page's console reaches the log, when its category is on.
    static constexpr int ConsoleLineLength = 1000;
    static constexpr int ConsoleLinesPerSecond = 50;
    // The page's dialog, while it waits for the user (the page cannot answer meanwhile).
    ScreenDialog *dialog() const;

    // The user asks for another page; `go` makes the request once the page's
    // dialog is closed, and again if the page had to be ended to let go.
    enum class Request { Address, HistoryStep };
    void leave(const std::function<void()> &go, Request request = Request::Address);
    // The user's reload, which the page being left may not take for its own.
    void reloadForUser(bool bypassCache);
    // Reports the document's end as loadFinished once it is complete: the
    // engine reported the load's end too early, or not at all.
    void awaitCompletion() { m_completion.start(); }
    // A renderer that ends now makes way for the user's request.
    bool endsForRequest() const { return m_hangs.takesOver(); }
    // The frames' own documents coming and loading, which the engine does not tell.
    FrameEvents *frames() { return &m_frames; }

Q_SIGNALS:
    // The user asks for another page (leave()).
    void userLeaves();
    // Another document took the screen.
    void documentShown();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    enum class Kind { Alert, Confirm, Prompt, BeforeUnload };
    bool ask(Kind kind, const QUrl &origin, const QString &message, QString *value = nullptr);
    bool leaving() const;
    void noteShown(bool addressTold);

    bool m_silenced = false;
    bool m_userReload = false; // the next reload is the user's
    int m_dialogs = 0;
    QPointer<ScreenDialog> m_dialog;
    std::function<void()> m_afterDialog;
    std::function<void()> m_request; // the user's last request to go elsewhere
    QTimer m_again;
    QElapsedTimer m_leaving; // since the user asked for another page, until it came
    bool m_arriving = false;  // the page asked for came and is loading
    QUrl m_left;              // the page being left: its address, its history entry
    QUrl m_leftEntry;
    int m_leftIndex = -1;
    bool m_historyStep = false; // the request is a step through history
    QElapsedTimer m_consoleSecond;
    int m_consoleLines = 0;
    int m_consoleDropped = 0;
    HangGuard m_hangs;
    CompletionWatch m_completion;
    FrameEvents m_frames;
};
