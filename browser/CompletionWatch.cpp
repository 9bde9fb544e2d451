// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/CompletionWatch.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>

CompletionWatch::CompletionWatch(QWebEnginePage *page)
    : m_page(page)
{
    m_poll.setInterval(Interval);
    connect(&m_poll, &QTimer::timeout, this, &CompletionWatch::check);
    // The engine reports this one itself; a later document is not this one.
    connect(page, &QWebEnginePage::loadStarted, &m_poll, &QTimer::stop);
    connect(page, &QWebEnginePage::urlChanged, &m_poll, &QTimer::stop);
    // The engine's own end makes a watch under way moot.
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            m_poll.stop();
    });
}

void CompletionWatch::start()
{
    m_since.start();
    m_poll.start();
}

void CompletionWatch::check()
{
    if (m_page->isLoading() || m_since.elapsed() > Limit) {
        m_poll.stop();
        return;
    }
    // Until the asked document has come, the one being left answers, and it
    // may be complete: only a document at the page's address counts, but for
    // a last look at whatever is shown.
    const bool last = m_since.elapsed() + Interval > Limit;
    QPointer<CompletionWatch> self(this);
    m_page->runJavaScript(QStringLiteral("[document.readyState, location.href]"), QWebEngineScript::ApplicationWorld,
                          [self, last](const QVariant &answer) {
                              if (!self || !self->m_poll.isActive())
                                  return;
                              const QVariantList state = answer.toList();
                              if (state.size() != 2 || state[0].toString() != QLatin1String("complete"))
                                  return;
                              if (!last && QUrl(state[1].toString()) != self->m_page->url())
                                  return;
                              self->m_poll.stop();
                              // Not from inside the engine's answer: the handlers wait for more of them.
                              QTimer::singleShot(0, self, [self] { Q_EMIT self->m_page->loadFinished(true); });
                          });
}
