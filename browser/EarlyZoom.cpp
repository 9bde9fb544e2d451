// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/EarlyZoom.h"

#include <QWebEnginePage>

EarlyZoom::~EarlyZoom()
{
    for (const auto &connection : {m_commits, m_loads, m_restarts})
        QObject::disconnect(connection);
}

void EarlyZoom::attach(QWebEnginePage *page)
{
    m_page = page;
    // A commit is where the engine picks the new document's zoom, before it
    // lays out or paints anything; a load that ends without one (the error
    // page) and a renderer started afresh are told again.
    m_commits = QObject::connect(page, &QWebEnginePage::urlChanged, page, [this] { apply(); });
    m_loads = QObject::connect(page, &QWebEnginePage::loadFinished, page, [this] { apply(); });
    m_restarts = QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [this] { apply(); });
    apply();
}

void EarlyZoom::setZoom(double zoom)
{
    const bool first = !m_zoom;
    m_zoom = zoom;
    if (first)
        apply();
}

void EarlyZoom::apply()
{
    if (!m_page || !m_zoom)
        return;
    // The engine's factor is the page's own until told: it is set anew
    // each time, as the engine may have dropped it with the site.
    m_page->setZoomFactor(*m_zoom);
}
