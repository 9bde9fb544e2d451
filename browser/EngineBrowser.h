#pragma once
#include "browser/EarlyZoom.h"
#include "browser/EngineNotice.h"
#include "browser/NoticePage.h"
#include "browser/ScreenPage.h"
#include "browser/WebBrowser.h"

#include <QTimer>
#include <optional>

class ExternalLinks;
class QWebEnginePage;
class QWebEngineView;

// The simulated screen on QtWebEngine.
class TEngineBrowser : public TWebBrowser {
    Q_OBJECT
public:
    explicit TEngineBrowser(QWidget *parent = nullptr);
    ~TEngineBrowser() override;

    void Navigate(const QString &url) override;
    void GoBack() override;
    void GoForward() override;
    QString LocationURL() const override;

    QString documentTitle() override;
    void setBodyStyle(const QString &property, const QVariant &value) override;
    QString styleBodyAndReadTitle(const QList<BodyStyle> &styles) override;
    void scrollBy(int x, int y) override;
    void setEarlyZoom(double zoom) override;

    // The engine starts on the first of these, if it has not yet.
    QWebEngineView *view() const;
    ScreenPage *page() const;

Q_SIGNALS:
    void errorPageShown();

private:
    // How long an access waits for a busy page before it fails, and how often
    // one that may run twice is sent again meanwhile.
    static constexpr int AccessTimeout = 10000;
    static constexpr int RetryInterval = 750;

    enum class Repeat { Safe, Once };
    QVariant evaluate(const QString &script, Repeat repeat);
    std::optional<QVariant> runOnce(const QString &script, int timeoutMs);
    void reportCommandStates();
    void rendererEnded();
    void cannotStart();
    // The user asks for a page: whatever notice is shown goes, and the
    // engine is tried again.
    void userRequest();
    // What the constructor would do but for the time it takes: the profile,
    // the view and its page, their signals, then any navigation asked for.
    void createEngine();

    QWebEngineView *m_view = nullptr;
    ScreenPage *m_page = nullptr;
    std::optional<QString> m_pendingNavigation;
    EarlyZoom m_earlyZoom;
    bool m_errorPage = false;
    ExternalLinks *m_links = nullptr;
    NoticeAddresses m_notices;
    EngineNotice *m_engineNotice = nullptr;
    RendererRestarts m_restarts;
    QUrl m_stoppedAt;            // the address whose renderer died, while its notice shows
    bool m_showingStopped = false; // the page-stopped notice is what the screen shows
    QTimer m_stoppedShown;         // runs until the page-stopped notice has loaded
};
