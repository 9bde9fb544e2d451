// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "browser/AccessQueue.h"
#include "browser/EarlyZoom.h"
#include "browser/EngineNotice.h"
#include "browser/NoticePage.h"
#include "browser/ScreenPage.h"
#include "browser/WebBrowser.h"

#include <QTimer>
#include <optional>

class DevTools;
class Downloads;
class ExternalLinks;
class FingerInput;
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
    void setBodyZoom(double zoom) override;
    QString styleBodyAndReadTitle(const QList<BodyStyle> &styles) override;
    void scrollBy(int x, int y) override;
    void setEarlyZoom(double zoom) override;
    bool forFrame() const override { return m_forFrame; }
    void Reload(bool bypassCache) override;
    void Inspect() override;
    void CaptureScreen() override;
    void CaptureHandset() override;

    // The engine starts on the first of these, if it has not yet.
    QWebEngineView *view() const;
    ScreenPage *page() const;
    LocalWatch *localWatch() const;
    // The developer tools, once the user has asked for them; none before.
    DevTools *devTools() const { return m_devTools; }
    // Accesses waiting in a loop of their own right now: never more than one.
    int accessesWaiting() const { return m_waiting; }

Q_SIGNALS:
    void errorPageShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How long an access waits for a busy page before it fails, and how often
    // one that may run twice is sent again meanwhile.
    static constexpr int AccessTimeout = 10000;
    static constexpr int RetryInterval = 750;

    // The answer, or none when the page could not answer (its dialog waits
    // for the user, the error page) or is no longer the one shown.
    std::optional<QVariant> evaluate(const QString &script);
    std::optional<QVariant> runOnce(const QString &script, int timeoutMs);
    void reportCommandStates();
    // The page shown is to be another document.
    void movingOn();
    void rendererEnded();
    void cannotStart();
    // The user asks for a page: whatever notice is shown goes, and the
    // engine is tried again.
    void userRequest();
    // What the constructor would do but for the time it takes: the profile,
    // the view and its page, their signals, then any navigation asked for.
    void createEngine();
    // The frames' events, as the screen's own: not for the top document.
    void tellFrames();
    DevTools *makeDevTools();
    // Asks where, then saves the picture there; says so when it fails.
    void savePicture(const QImage &picture);

    QWebEngineView *m_view = nullptr;
    ScreenPage *m_page = nullptr;
    std::optional<QString> m_pendingNavigation;
    EarlyZoom m_earlyZoom;
    bool m_errorPage = false;
    quint64 m_loads = 0; // loads started, to tell a load's late report from the next load
    ExternalLinks *m_links = nullptr;
    FingerInput *m_finger = nullptr;
    Downloads *m_downloads = nullptr;
    LocalWatch *m_watch = nullptr;
    DevTools *m_devTools = nullptr;
    NoticeAddresses m_notices;
    AccessQueue *m_access = nullptr;
    int m_waiting = 0;
    int m_document = 0; // counts the documents shown, for answers that come late
    EngineNotice *m_engineNotice = nullptr;
    RendererRestarts m_restarts;
    QUrl m_stoppedAt;            // the address whose renderer died, while its notice shows
    bool m_showingStopped = false; // the page-stopped notice is what the screen shows
    QTimer m_stoppedShown;         // runs until the page-stopped notice has loaded
    bool m_topLoading = false;     // the top document's load, as the engine tells it
    QTimer m_frameNavigated;       // a frame's document has come, told once a turn
    QTimer m_frameCompleted;       // a frame has loaded, told once a turn
    bool m_forFrame = false;       // while a frame's event is raised
};
