// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QMetaObject>
#include <QString>
#include <optional>

class QWebEnginePage;

// Puts the body zoom on every top-level document of a page from its first
// frame, long before the document completes: a script the engine runs as each
// document is created, in our own script world. It zooms the body as soon as
// there is one, and a body that replaces it later, so the first layout (and
// the scroll to an address's fragment) already happens at the zoom.
class EarlyZoom {
public:
    EarlyZoom() = default;
    EarlyZoom(const EarlyZoom &) = delete;
    EarlyZoom &operator=(const EarlyZoom &) = delete;
    ~EarlyZoom();

    // The page whose documents get the zoom; one set before is given to it now.
    void attach(QWebEnginePage *page);
    // Documents created from now on start at this zoom, and so does a body
    // that the current document has yet to make.
    void setZoom(double zoom);

    // The script each document runs at its creation.
    static QString script(double zoom);
    // Tells the current document's script of a new zoom.
    static QString update(double zoom);

private:
    void install();
    void tellCurrentDocument();

    QWebEnginePage *m_page = nullptr;
    QMetaObject::Connection m_commits;
    std::optional<double> m_zoom;
};
