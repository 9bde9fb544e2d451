// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWebEnginePage;

// Lets the user leave a page that no longer answers: while a request to go
// elsewhere waits, the page is asked for signs of life; if none comes within
// a few seconds its renderer is ended and the request made again, as a
// browser's "page unresponsive, exit page" does. The watch ends when another
// page shows, or once the page has kept answering for those seconds.
class HangGuard : public QObject {
    Q_OBJECT
public:
    static constexpr int Patience = 3000;
    static constexpr int ProbeInterval = 750;

    explicit HangGuard(QWebEnginePage *page);

    // The user asks to go elsewhere; `go` makes the request, now and again
    // after an ended renderer.
    void watch(const std::function<void()> &go);
    // The user has confirmed leaving: from now the page gets the patience to
    // let go, and a sign of life only restarts it until another page shows,
    // so unload handlers that keep it busy cannot hold the user.
    void watchUntilGone(const std::function<void()> &go);
    bool watching() const { return m_patience.isActive(); }
    // A renderer that ends now ends for the user's request, which follows:
    // no notice of a stopped page belongs in its place.
    bool takesOver() const { return watching() || m_retrying; }
    // Another document took the screen: the old one let go.
    void settle();

private:
    void probe();
    void endPage();

    QWebEnginePage *m_page;
    std::function<void()> m_go;
    QTimer m_patience;
    QTimer m_probes;
    QElapsedTimer m_asked; // since the request the watch is for
    bool m_retrying = false;
    bool m_untilGone = false;
};
