#pragma once
#include "browser/ScreenPage.h"
#include "browser/WebBrowser.h"

#include <optional>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The one profile of the process: off the record, so nothing reaches the disk.
QWebEngineProfile *offTheRecordProfile();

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
    void scrollBy(int x, int y) override;

    QWebEngineView *view() const { return m_view; }
    QWebEnginePage *page() const { return m_page; }

    // What the screen shows when a page's renderer died.
    static QString stoppedPage();

    // How long an access waits for a busy page before it fails.
    static constexpr int AccessTimeout = 10000;
    static constexpr int RetryInterval = 750;

Q_SIGNALS:
    void errorPageShown();

private:
    enum class Repeat { Safe, Once };
    QVariant evaluate(const QString &script, Repeat repeat);
    std::optional<QVariant> runOnce(const QString &script, int timeoutMs);
    void reportCommandStates();

    QWebEngineView *m_view;
    ScreenPage *m_page;
    bool m_errorPage = false;
};
