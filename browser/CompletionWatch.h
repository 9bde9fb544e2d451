// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWebEnginePage;

// When a request cuts into a page's load, the engine at times reports the
// load's end before the asked document has come, and never that document's
// own end. Started for such a document, this reports its end (as the page's
// loadFinished) once it is complete.
class CompletionWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int Interval = 100;
    static constexpr int Limit = 10000;

    // What the watch asks of a page: the engine's, or a test's stand-in.
    struct Page {
        std::function<bool()> isLoading;
        std::function<QUrl()> url;
        std::function<void(const QString &script, std::function<void(const QVariant &)> answer)> run;
        // Milliseconds on a steady clock; a test's own, or the machine's when empty.
        std::function<qint64()> clock;
    };

    // Hears the engine's page and tells the end as its loadFinished.
    explicit CompletionWatch(QWebEnginePage *page);
    // Hears only what it is told through the calls below; tells the end as completed().
    explicit CompletionWatch(Page page);

    void start();
    bool watching() const { return m_poll.isActive(); }

    // The engine's events, as the watch takes them.
    void loadStarted();
    void urlChanged();
    void loadEnded(bool ok, const QUrl &url);

Q_SIGNALS:
    void completed();

private:
    void check();

    Page m_page;
    QTimer m_poll;
    qint64 since() const { return m_page.clock() - m_startedAt; }

    qint64 m_startedAt = 0;
    int m_endsTold = 0; // by the engine itself
};
