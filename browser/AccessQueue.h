// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QWebEnginePage;

// Page accesses the handlers do not wait for: one is on its way to the page
// at a time, and what arrives meanwhile is merged (scrolls add up, the last
// zoom replaces an earlier one), so a busy page gets a bounded backlog and
// no handler waits in a loop of its own. A failing access is reported as a
// handler's error is; a page that does not answer is reported once, and not
// at all once it is no longer the page shown.
class AccessQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int Timeout = 10000;

    // One access on its way: a scroll, or a zoom.
    struct Access {
        int x = 0, y = 0;
        std::optional<double> zoom; // a zoom, else a scroll
    };
    // Hands an access to the page; `answer` gets the page's answer, if it comes.
    using Send = std::function<void(const Access &access, std::function<void(const QVariant &)> answer)>;
    // Zooms the page itself, once its place is noted (or at once when it cannot answer).
    using Zoom = std::function<void(double zoom)>;

    // mayAnswer: whether the page can answer now (no dialog of its own
    // waiting for the user, not the engine's error page).
    AccessQueue(QWebEnginePage *page, std::function<bool()> mayAnswer);
    // The same rules over another way to the page (a test's), waiting
    // `timeout` ms for each answer.
    AccessQueue(QObject *parent, Send send, std::function<bool()> mayAnswer, int timeout = Timeout, Zoom zoom = {});

    void scrollBy(int x, int y);
    void setZoom(double zoom);

    // The page shown is another document: what was meant for the last one
    // is dropped, unsent, unanswered or unreported.
    void forget();
    // Whether a page's silence may be reported now; true once per document.
    bool mayReportSilence();

    bool busy() const { return m_sent.has_value(); }

private:
    void sendNext();
    void answered(int generation, const QVariant &result);
    void silent();

    Send m_send;
    Zoom m_zoom;
    std::function<bool()> m_mayAnswer;
    std::vector<Access> m_pending; // at most a scroll, a zoom and a scroll
    std::optional<Access> m_sent;
    int m_generation = 0;
    bool m_silenceReported = false;
    bool m_silent = false; // the page let the last access go unanswered
    QTimer m_timeout;
};
