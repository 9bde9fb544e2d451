// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/CompletionWatch.h"

#include <QPointer>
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
    QPointer<CompletionWatch> self(this);
    m_page->runJavaScript(QStringLiteral("document.readyState"), QWebEngineScript::ApplicationWorld,
                          [self](const QVariant &state) {
                              if (!self || !self->m_poll.isActive() || state.toString() != QLatin1String("complete"))
                                  return;
                              self->m_poll.stop();
                              // Not from inside the engine's answer: the handlers wait for more of them.
                              QTimer::singleShot(0, self, [self] { Q_EMIT self->m_page->loadFinished(true); });
                          });
}
