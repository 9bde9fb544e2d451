// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/DevTools.h"

#include <QScreen>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// The tools' own page loads the tools and nothing else: a link in them (to
// the engine's documentation, a source's address) opens nowhere.
class ToolsPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return !isMainFrame || url.scheme() == QLatin1String("devtools");
    }
};
} // namespace

DevTools::DevTools(QWebEnginePage *inspected, QWidget *handset)
    : QObject(inspected)
    , m_inspected(inspected)
    , m_handset(handset)
{
}

DevTools::~DevTools()
{
    // The tools' page goes before its view, and before the page it inspects.
    if (!m_window)
        return;
    QWebEnginePage *tools = m_window->page();
    m_inspected->setDevToolsPage(nullptr);
    m_window->setPage(nullptr);
    delete tools;
    delete m_window;
}

void DevTools::make()
{
    if (m_window)
        return;
    // A window of the handset's: it closes with the program, and does not
    // keep the program alive by being open.
    m_window = new QWebEngineView(m_handset ? m_handset->window() : nullptr);
    m_window->setWindowFlag(Qt::Window);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setWindowTitle(QStringLiteral("Developer tools - Corvane Web Simulator"));
    auto *tools = new ToolsPage(m_inspected->profile(), m_window);
    connect(tools, &QWebEnginePage::newWindowRequested, tools, [](QWebEngineNewWindowRequest &) {});
    m_window->setPage(tools);
    m_inspected->setDevToolsPage(tools);
    // Beside the handset, on the side with room, as tall as it.
    if (QWidget *handset = m_handset ? m_handset->window() : nullptr) {
        const QRect frame = handset->frameGeometry();
        const QRect room = handset->screen() ? handset->screen()->availableGeometry() : QRect();
        const int height = std::max(frame.height(), 480);
        int left = frame.right() + 1;
        if (room.isValid() && left + Width > room.right() + 1)
            left = std::max(room.left(), frame.left() - Width);
        m_window->setGeometry(left, frame.top(), Width, height);
    } else {
        m_window->resize(Width, 480);
    }
}

void DevTools::show()
{
    make();
    m_window->show();
    m_window->raise();
}

void DevTools::inspectElement()
{
    make();
    m_inspected->triggerAction(QWebEnginePage::InspectElement);
    m_window->show();
    m_window->raise();
}
