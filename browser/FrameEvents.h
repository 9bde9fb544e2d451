// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <QString>

class QWebEnginePage;

// The engine tells a load's start and end for the top document only. A
// script of the program's own world in every frame below it reports the
// frame's new document and its end as a console line that starts with a
// secret of this run: pages cannot read that world, so they cannot forge a
// report, and the report is all the work a frame costs.
class FrameEvents : public QObject {
    Q_OBJECT
public:
    explicit FrameEvents(QObject *parent = nullptr);
    // Puts the script into the page, for every document it loads from now on.
    void install(QWebEnginePage *page) const;
    // A console line of the page: true when it was a frame's report, which
    // is then told and goes no further.
    bool take(const QString &message);

Q_SIGNALS:
    void frameNavigated();
    void frameCompleted();

private:
    QString m_secret;
};
