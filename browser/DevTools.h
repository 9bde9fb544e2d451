// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <QPointer>
#include <QWebEngineView>

class QWebEnginePage;
class QWidget;

// The engine's developer tools for the screen's page, in a window of their
// own beside the handset. Nothing of them exists until first asked for; the
// window goes with the handset, and its page shares the screen's off-the-record
// profile, so the tools write nothing either.
class DevTools : public QObject {
    Q_OBJECT
public:
    DevTools(QWebEnginePage *inspected, QWidget *handset);
    ~DevTools() override;

    // Shows the tools, made now if need be.
    void show();
    // Shows them at the element the page's menu was opened on.
    void inspectElement();
    // The window, once it has been made.
    QWebEngineView *window() const { return m_window; }

    // The window's size where the screen has room for it.
    static constexpr int Width = 640;
    static constexpr int MinWidth = 320;
    static constexpr int Height = 480;

private:
    void make();

    QWebEnginePage *m_inspected;
    QPointer<QWidget> m_handset;
    QPointer<QWebEngineView> m_window;
};
