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
    // Beside the handset, on the side with more room, as tall as it; on a
    // screen too small for both, narrower, over the handset only at the last.
    QWidget *handset = m_handset ? m_handset->window() : nullptr;
    const QRect frame = handset ? handset->frameGeometry() : QRect();
    const QRect room = handset && handset->screen() ? handset->screen()->availableGeometry() : QRect();
    if (!room.isValid())
        return m_window->resize(Width, Height);
    const int right = room.right() - frame.right();
    const int left = frame.left() - room.left();
    const int width = std::max(MinWidth, std::min(Width, std::max(left, right)));
    const int x = right >= width || right >= left ? std::min(frame.right() + 1, room.right() + 1 - width)
                                                  : std::max(room.left(), frame.left() - width);
    const int height = std::min(std::max(frame.height(), Height), room.height());
    const int y = std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - height));
    m_window->setGeometry(x, y, width, height);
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
