// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/CompletionWatch.h"
#include "platform/SteadyClock.h"

#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

CompletionWatch::CompletionWatch(QWebEnginePage *page)
    : CompletionWatch(Page{
          [page] { return page->isLoading(); },
          [page] { return page->url(); },
          [page](const QString &script, std::function<void(const QVariant &)> answer) {
              page->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(answer));
          },
          {},
      })
{
    connect(page, &QWebEnginePage::loadStarted, this, &CompletionWatch::loadStarted);
    connect(page, &QWebEnginePage::urlChanged, this, &CompletionWatch::urlChanged);
    // The engine's own report, not the one told here.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            loadEnded(true, info.url());
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            loadEnded(false, info.url());
    });
    connect(this, &CompletionWatch::completed, page, [page] { Q_EMIT page->loadFinished(true); });
}

CompletionWatch::CompletionWatch(Page page) : m_page(std::move(page))
{
    if (!m_page.clock)
        m_page.clock = steadyClockMs;
    m_poll.setInterval(Interval);
    connect(&m_poll, &QTimer::timeout, this, &CompletionWatch::check);
}

// The engine reports this one itself; a later document is not this one.
void CompletionWatch::loadStarted()
{
    m_poll.stop();
}

void CompletionWatch::urlChanged()
{
    m_poll.stop();
}

// The engine's own end makes a watch under way moot. Not the end of the
// document left, which can be told after the asked one has come (its
// report waits while a handler of the end before it waits for the page),
// or once the page shows the asked address, before that one commits. The
// engine counts the load over then and tells no end of the asked one.
void CompletionWatch::loadEnded(bool ok, const QUrl &url)
{
    if (!ok)
        return;
    if (url != m_page.url()) {
        start();
        return;
    }
    ++m_endsTold;
    m_poll.stop();
}

void CompletionWatch::start()
{
    // Even after an end the engine told: it may have come before the asked
    // document, and a page reloading in a loop may never get another.
    m_startedAt = m_page.clock();
    m_poll.start();
}

void CompletionWatch::check()
{
    if (m_page.isLoading() || since() > Limit) {
        m_poll.stop();
        return;
    }
    // Until the asked document has come, the one being left answers, and it
    // may be complete: only a document at the page's address counts, but for
    // a last look at whatever is shown.
    const bool last = since() + Interval > Limit;
    QPointer<CompletionWatch> self(this);
    m_page.run(QStringLiteral("[document.readyState, location.href]"), [self, last](const QVariant &answer) {
        if (!self || !self->m_poll.isActive())
            return;
        const QVariantList state = answer.toList();
        if (state.size() != 2 || state[0].toString() != QLatin1String("complete"))
            return;
        if (!last && QUrl(state[1].toString()) != self->m_page.url())
            return;
        self->m_poll.stop();
        // Not from inside the engine's answer: the handlers wait for more of
        // them. Unless the engine tells the end itself meanwhile.
        QTimer::singleShot(0, self, [self, told = self->m_endsTold] {
            if (self && self->m_endsTold == told)
                Q_EMIT self->completed();
        });
    });
}
