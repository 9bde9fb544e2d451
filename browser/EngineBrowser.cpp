#include "browser/EngineBrowser.h"
#include "browser/PageScript.h"
#include "browser/ScreenPage.h"
#include "platform/Exception.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <optional>

QWebEngineProfile *offTheRecordProfile()
{
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile(qApp); // no storage name: off the record
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        return p;
    }();
    return profile;
}

TEngineBrowser::TEngineBrowser(QWidget *parent)
    : TWebBrowser(parent), m_view(new QWebEngineView(this)),
      m_page(new ScreenPage(offTheRecordProfile(), m_view))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setPage(m_page);
    setFocusProxy(m_view);
    // Pop-ups need a click; without one the engine blocks them.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        reportCommandStates();
        Q_EMIT NavigateComplete2();
    });
    // The engine's own error page takes no page scripts: accesses there find
    // an empty document instead of waiting for an answer that never comes.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            m_errorPage = false;
        // A load ended by its renderer's end fails too, but shows no error page.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.isErrorPage()
            && info.url() == m_page->url()) {
            m_errorPage = true;
            Q_EMIT errorPageShown();
        }
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] {
        reportCommandStates();
        Q_EMIT DocumentComplete();
    });
    for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(m_page->action(action), &QAction::changed, this, &TEngineBrowser::reportCommandStates);
    // A page whose renderer died leaves a blank screen: say so, at its address.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status == QWebEnginePage::NormalTerminationStatus || m_page->endsForRequest())
                    return;
                const QUrl address = m_page->url();
                QTimer::singleShot(0, this, [this, address] { m_page->setHtml(stoppedPage(), address); });
            });
    // The handset has one screen: a new window opens in it.
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { m_page->load(request.requestedUrl()); });
}

QString TEngineBrowser::stoppedPage()
{
    return QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset='utf-8'><title>The page stopped</title></head>"
        "<body style='margin:0;font:22px/1.4 sans-serif;color:#3f4a56;background:#f4f6f9'>"
        "<div style='padding:40px 48px'><h1 style='font-size:30px;color:#173e7a'>The page stopped working</h1>"
        "<p>Its process ended before the page was done. Press Enter in the address bar to load it again,"
        " or type another address.</p></div></body></html>");
}

TEngineBrowser::~TEngineBrowser()
{
    // The page goes before the view that holds it.
    m_view->setPage(nullptr);
    delete m_page;
}

void TEngineBrowser::Navigate(const QString &url)
{
    const QUrl address = QUrl::fromUserInput(url);
    m_page->leave([this, address] { m_page->load(address); });
}

void TEngineBrowser::GoBack()
{
    m_page->leave([this] { m_page->triggerAction(QWebEnginePage::Back); });
}

void TEngineBrowser::GoForward()
{
    m_page->leave([this] { m_page->triggerAction(QWebEnginePage::Forward); });
}

QString TEngineBrowser::LocationURL() const
{
    return m_page->url().toString();
}

void TEngineBrowser::reportCommandStates()
{
    Q_EMIT CommandStateChange(NavigateForward, m_page->action(QWebEnginePage::Forward)->isEnabled());
    Q_EMIT CommandStateChange(NavigateBack, m_page->action(QWebEnginePage::Back)->isEnabled());
}

QVariant TEngineBrowser::evaluate(const QString &script, Repeat repeat)
{
    // A request sent while the engine swaps the document's renderer (another
    // site, an error page) is dropped unanswered. One that may run twice is
    // sent again until an answer comes; the others wait the whole time.
    QElapsedTimer clock;
    clock.start();
    const int slice = repeat == Repeat::Safe ? RetryInterval : AccessTimeout;
    // A page whose dialog waits for the user cannot answer until it is closed.
    while (!m_errorPage && !m_page->dialog() && clock.elapsed() < AccessTimeout) {
        if (std::optional<QVariant> result = runOnce(script, slice))
            return PageScript::unwrap(*result);
        if (repeat == Repeat::Once)
            break;
    }
    if (m_errorPage || m_page->dialog())
        return {};
    throw Exception(QStringLiteral("The page did not answer"));
}

std::optional<QVariant> TEngineBrowser::runOnce(const QString &script, int timeoutMs)
{
    struct Wait {
        QEventLoop loop;
        std::optional<QVariant> result;
    };
    auto wait = std::make_shared<Wait>();
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [wait](const QVariant &value) {
        wait->result = value;
        wait->loop.quit();
    });
    if (!wait->result) {
        // Timers and page events go on meanwhile; a hung or dead page must not hold the handler.
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &wait->loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        const auto died = connect(m_page, &QWebEnginePage::renderProcessTerminated, &wait->loop, &QEventLoop::quit);
        const auto failed = connect(this, &TEngineBrowser::errorPageShown, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
        disconnect(died);
        disconnect(failed);
    }
    return wait->result;
}

QString TEngineBrowser::documentTitle()
{
    return evaluate(PageScript::title(), Repeat::Safe).toString();
}

void TEngineBrowser::setBodyStyle(const QString &property, const QVariant &value)
{
    evaluate(PageScript::setBodyStyle(property, value), Repeat::Safe);
}

void TEngineBrowser::scrollBy(int x, int y)
{
    evaluate(PageScript::scrollBy(x, y), Repeat::Once); // twice would scroll twice
}
