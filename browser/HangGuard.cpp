// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/HangGuard.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <signal.h>

HangGuard::HangGuard(QWebEnginePage *page)
    : m_page(page)
{
    m_patience.setSingleShot(true);
    m_patience.setInterval(Patience);
    m_probes.setInterval(ProbeInterval);
    connect(&m_patience, &QTimer::timeout, this, &HangGuard::endPage);
    connect(&m_probes, &QTimer::timeout, this, &HangGuard::probe);
    // A request that loads no other page (a download, no content) ends too.
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (m_untilGone)
            settle();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (!watching())
            return;
        settle();
        m_retrying = true;
        QTimer::singleShot(0, this, [this] {
            m_retrying = false;
            if (m_go)
                m_go();
        });
    });
}

void HangGuard::watch(const std::function<void()> &go)
{
    m_go = go;
    // A second request while the first waits keeps the first one's clock.
    if (watching() || m_page->renderProcessPid() <= 0)
        return;
    m_asked.start();
    m_patience.start();
    m_probes.start();
    probe();
}

void HangGuard::watchUntilGone(const std::function<void()> &go)
{
    m_go = go;
    if (m_page->renderProcessPid() <= 0)
        return;
    m_untilGone = true;
    m_patience.start();
    m_probes.start();
    probe();
}

void HangGuard::probe()
{
    // A request sent while the engine swaps renderers may be dropped, so one
    // goes out at every interval; any answer is a sign of life.
    QPointer<HangGuard> self(this);
    m_page->runJavaScript(QStringLiteral("1"), QWebEngineScript::ApplicationWorld, [self](const QVariant &answer) {
        if (!self || !answer.isValid() || !self->watching())
            return;
        // Alive, but it may still freeze before it lets go (a page about to
        // loop when the user asked): it lets go unwatched only once it has
        // kept answering for the whole patience.
        if (self->m_untilGone || self->m_asked.elapsed() < Patience)
            self->m_patience.start();
        else
            self->settle();
    });
}

void HangGuard::settle()
{
    m_untilGone = false;
    m_patience.stop();
    m_probes.stop();
}

void HangGuard::endPage()
{
    m_probes.stop();
    const qint64 pid = m_page->renderProcessPid();
    if (pid <= 0) {
        if (m_go)
            m_go();
        return;
    }
    // Still watching: the renderer's end brings the request back.
    m_patience.start();
    ::kill(pid_t(pid), SIGKILL);
}
