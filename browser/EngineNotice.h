// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QElapsedTimer>
#include <QFrame>

class QLabel;

// The program's own notice over the screen, drawn by its widgets, for when
// the web engine cannot show even a notice page: its text is plain text.
class EngineNotice : public QFrame {
    Q_OBJECT
public:
    explicit EngineNotice(QWidget *screen);
    // Covers the screen with the notice that the engine cannot start.
    void showCannotStart();
    static QString cannotStartTitle() { return QStringLiteral("The web engine cannot start"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_heading;
    QLabel *m_text;
};

// Whether a renderer that ended may be replaced by the notice page: not when
// the one before it ended just as shortly before, with no page shown since,
// for then the engine cannot start one and would be asked again forever.
class RendererRestarts {
public:
    static constexpr int Window = 5000; // ms, "twice within a few seconds"

    // A renderer ended abnormally; false when it is time to stop trying.
    bool ended();
    // A page was shown, or the user asks for one: the count starts again.
    void reset() { m_lastEnd.invalidate(); }

private:
    QElapsedTimer m_lastEnd;
};
