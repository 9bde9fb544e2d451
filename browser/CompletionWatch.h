// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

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

    explicit CompletionWatch(QWebEnginePage *page);
    void start();

private:
    void check();

    QWebEnginePage *m_page;
    QTimer m_poll;
    QElapsedTimer m_since;
};
