#pragma once
#include "browser/EarlyZoom.h"
#include "browser/NoticePage.h"
#include "browser/ScreenPage.h"
#include "browser/WebBrowser.h"

#include <optional>

class ExternalLinks;
class LocalWatch;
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
    LocalWatch *localWatch() const;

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
    // What the constructor would do but for the time it takes: the profile,
    // the view and its page, their signals, then any navigation asked for.
    void createEngine();

    QWebEngineView *m_view = nullptr;
    ScreenPage *m_page = nullptr;
    std::optional<QString> m_pendingNavigation;
    EarlyZoom m_earlyZoom;
    bool m_errorPage = false;
    ExternalLinks *m_links = nullptr;
    LocalWatch *m_watch = nullptr;
    NoticeAddresses m_notices;
};
