// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/EngineNotice.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

// Keeps a hidden panel of two labels over the screen widget, and judges whether a dead renderer is
// worth replacing. The panel is a child of the screen and watches its events, so it follows each
// resize even while hidden; showing it fills in the text and lifts it. RendererRestarts shares no
// state with it and keeps only the time of the last end.
EngineNotice::EngineNotice(QWidget *screen)
    : QFrame(screen), m_heading(new QLabel(this)), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("engineNotice"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#engineNotice { background: #f4f6f9; } QLabel { color: #3f4a56; }"
                                 "QLabel#heading { color: #173e7a; }"));
    // Must match the #heading selector above, or the title loses its own colour.
    m_heading->setObjectName(QStringLiteral("heading"));
    for (QLabel *label : {m_heading, m_text}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    QFont heading = font();
    heading.setPixelSize(20);
    heading.setBold(true);
    m_heading->setFont(heading);
    QFont text = font();
    text.setPixelSize(14);
    m_text->setFont(text);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(12);
    column->addWidget(m_heading);
    column->addWidget(m_text);
    // Takes the spare height, so the labels stay together at the top.
    column->addStretch(1);
    hide();
    // Covers the whole screen whatever its size.
    screen->installEventFilter(this);
}

void EngineNotice::showCannotStart()
{
    m_heading->setText(cannotStartTitle());
    m_text->setText(QStringLiteral(
        "Its page process ended twice as it started, so no page can be shown. The machine may be short of"
        " memory, or /dev/shm (the shared memory the engine needs) may be full or not writable.\n\n"
        "Type an address and press Enter to try again."));
    setAccessibleName(m_heading->text());
    setAccessibleDescription(m_text->text());
    setGeometry(parentWidget()->rect());
    show();
    // Siblings created after the notice would otherwise be drawn over it.
    raise();
}

bool EngineNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The screen must still handle its own resize.
    return false;
}

// Ends at 0, 3000 and 9000 ms with no reset give true, false, true: the gaps are 3000 and 6000
// against a Window of 5000.
bool RendererRestarts::ended()
{
    const bool again = m_lastEnd.isValid() && m_lastEnd.elapsed() < Window;
    // Restarted even on a refusal, so the next gap counts from this end.
    m_lastEnd.start();
    return !again;
}
