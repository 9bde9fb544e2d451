// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QMetaObject>
#include <optional>

class QWebEnginePage;

// Holds the engine's page zoom on every document the page shows, from its
// first frame: the engine keeps a zoom for each site and for each renderer,
// so a document of another site, an error page, a notice or a restarted
// renderer would otherwise come up at the engine's own 1.0. With the
// engine's zoom the page's viewport is the screen divided by the zoom, and
// its units agree with each other.
class EarlyZoom {
public:
    EarlyZoom() = default;
    EarlyZoom(const EarlyZoom &) = delete;
    EarlyZoom &operator=(const EarlyZoom &) = delete;
    ~EarlyZoom();

    // The page whose documents get the zoom; one set before is given to it now.
    void attach(QWebEnginePage *page);
    // Documents committed from now on start at this zoom. The document shown
    // now changes only through the zoom access, which keeps its place.
    void setZoom(double zoom);
    std::optional<double> zoom() const { return m_zoom; }

private:
    void apply();

    QWebEnginePage *m_page = nullptr;
    QMetaObject::Connection m_commits, m_loads, m_restarts;
    std::optional<double> m_zoom;
};
