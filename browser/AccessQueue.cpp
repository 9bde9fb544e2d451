// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/AccessQueue.h"
#include "browser/PageScript.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Guard.h"

#include <QPointer>
#include <algorithm>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <utility>

namespace {
const QString Silence = QStringLiteral("The page did not answer");

// Not from inside the engine's answer: the error box waits in a loop of its own.
void reportLater(QObject *context, const QString &message)
{
    QTimer::singleShot(0, context, [message] { HandleException(Exception(message)); });
}

// The page answers again, or is no longer the one shown: its silence is not news.
void withdrawSilence()
{
    if (Application)
        Application->withdrawException(messageWithFullStop(Silence));
}
} // namespace

AccessQueue::AccessQueue(QWebEnginePage *page, std::function<bool()> mayAnswer)
    : AccessQueue(
          page,
          [page](const Access &access, std::function<void(const QVariant &)> answer) {
              // A zoom is the engine's, once the page has noted its place.
              const QString script = access.zoom ? PageScript::keepPlaceAcrossZoom()
                                                 : PageScript::scrollBy(access.x, access.y, page->zoomFactor());
              page->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(answer));
          },
          std::move(mayAnswer), Timeout, [page](double zoom) { page->setZoomFactor(zoom); })
{
}

AccessQueue::AccessQueue(QObject *parent, Send send, std::function<bool()> mayAnswer, int timeout, Zoom zoom)
    : QObject(parent), m_send(std::move(send)), m_zoom(std::move(zoom)), m_mayAnswer(std::move(mayAnswer))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeout);
    connect(&m_timeout, &QTimer::timeout, this, &AccessQueue::silent);
}

void AccessQueue::scrollBy(int x, int y)
{
    // A page that does not answer gets no backlog to scroll through later.
    if (m_silent || !m_mayAnswer())
        return;
    if (!m_pending.empty() && !m_pending.back().zoom) {
        m_pending.back().x += x;
        m_pending.back().y += y;
    } else {
        m_pending.push_back({x, y, std::nullopt});
    }
    sendNext();
}

void AccessQueue::setZoom(double zoom)
{
    if (m_silent || !m_mayAnswer()) {
        // No place to keep, but the engine zooms the page all the same; no
        // older zoom may come after it.
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [](const Access &access) { return access.zoom.has_value(); }),
                        m_pending.end());
        if (m_sent && m_sent->zoom)
            m_sent->zoom = zoom;
        if (m_zoom)
            m_zoom(zoom);
        return;
    }
    // Only the last zoom counts; the scrolls on either side of the one it
    // replaces come together.
    std::vector<Access> kept;
    for (const Access &access : m_pending) {
        if (access.zoom)
            continue;
        if (!kept.empty() && !kept.back().zoom) {
            kept.back().x += access.x;
            kept.back().y += access.y;
        } else {
            kept.push_back(access);
        }
    }
    kept.push_back({0, 0, zoom});
    m_pending = std::move(kept);
    sendNext();
}

void AccessQueue::sendNext()
{
    while (!m_sent && !m_pending.empty()) {
        const Access access = m_pending.front();
        m_pending.erase(m_pending.begin());
        if (!access.zoom && access.x == 0 && access.y == 0)
            continue; // turns that cancel out
        m_sent = access;
        QPointer<AccessQueue> self(this);
        const int generation = m_generation;
        m_timeout.start();
        m_send(access, [self, generation](const QVariant &result) {
            if (self)
                self->answered(generation, result);
        });
    }
}

void AccessQueue::answered(int generation, const QVariant &result)
{
    if (generation != m_generation)
        return; // meant for a document no longer shown
    m_timeout.stop();
    const std::optional<double> zoom = m_sent ? m_sent->zoom : std::nullopt;
    m_sent.reset();
    if (std::exchange(m_silent, false))
        withdrawSilence();
    if (zoom && m_zoom)
        m_zoom(*zoom);
    try {
        PageScript::unwrap(result);
    } catch (const Exception &error) {
        reportLater(this, error.message());
    }
    sendNext();
}

void AccessQueue::silent()
{
    // A page whose dialog waits for the user answers once it is closed.
    if (!m_mayAnswer()) {
        m_timeout.start();
        return;
    }
    m_silent = true;
    m_pending.clear();
    // Not if the page has answered before the report's turn came.
    if (mayReportSilence())
        QTimer::singleShot(0, this, [this] {
            if (m_silent)
                HandleException(Exception(Silence));
        });
}

void AccessQueue::forget()
{
    ++m_generation;
    m_pending.clear();
    m_sent.reset();
    m_timeout.stop();
    if (std::exchange(m_silent, false))
        withdrawSilence();
    m_silenceReported = false;
}

bool AccessQueue::mayReportSilence()
{
    return !std::exchange(m_silenceReported, true);
}
