// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/EngineBrowser.h"
#include "browser/AddressPolicy.h"
#include "browser/DevTools.h"
#include "browser/Downloads.h"
#include "browser/ExternalLinks.h"
#include "browser/LocalFiles.h"
#include "browser/LocalWatch.h"
#include "browser/PageLimits.h"
#include "browser/OwnMarkup.h"
#include "browser/PageMenu.h"
#include "browser/PageScript.h"
#include "browser/Phone.h"
#include "browser/ScreenCapture.h"
#include "browser/ScreenDialog.h"
#include "browser/ScreenPage.h"
#include "platform/Application.h"
#include "platform/Diskless.h"
#include "platform/Exception.h"
#include "platform/FirstFrame.h"
#include "platform/Form.h"
#include "platform/Guard.h"

#include <QAction>
#include <QChildEvent>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLWidget>
#include <QPointer>
#include <QQuickWindow>
#include <QScopedValueRollback>
#include <QTimer>
#include <QImageWriter>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>
#include <optional>
#include <utility>

namespace {
// Qt Quick renders the view in software when asked to, by the program or the user.
bool viewDrawsThroughGl()
{
    const QLatin1String software("software");
    return QQuickWindow::sceneGraphBackend() != software && qEnvironmentVariable("QT_QUICK_BACKEND") != software
        && qEnvironmentVariable("QMLSCENE_DEVICE") != software;
}

constexpr int HttpCacheBytes = 16 * 1024 * 1024;

// The page menu's "Desktop site": for the run, as the profile is.
bool desktopSite = false;

// The one profile of the process: off the record, so nothing reaches the disk.
QWebEngineProfile *offTheRecordProfile()
{
    static QWebEngineProfile *profile = [] {
        // Where the program's own start-up has not already.
        LocalFiles::registerScheme();
        auto *p = new QWebEngineProfile(qApp); // no storage name: off the record
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        // The engine's own bound grows with the machine's memory; a handset's
        // pages need far less, and a long session stays small.
        p->setHttpCacheMaximumSize(HttpCacheBytes);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        PageLimits::restrictProfile(p);
        // Off the record the engine still makes folders there, and WebSQL keeps
        // its files in them for the run; with nowhere to make them, it fails to open.
        p->setPersistentStoragePath(Diskless::nowhere());
        // A download is saved only where the user chooses (Downloads); the
        // engine's default folder, ~/Downloads, is never made.
        p->setDownloadPath(Diskless::nowhere());
        Phone::present(p, false);
        return p;
    }();
    return profile;
}
} // namespace

TEngineBrowser::TEngineBrowser(QWidget *parent)
    : TWebBrowser(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Where the view draws through GL, its window must be made for GL from
    // the start: made anew when the view arrives, it would come up in front
    // of the splash.
    if (viewDrawsThroughGl())
        (new QOpenGLWidget(this))->hide();
    // The engine takes a while to start: the splash goes on screen first.
    afterFirstFrame(this, [this] { createEngine(); });
}

void TEngineBrowser::createEngine()
{
    if (m_page)
        return;
    m_view = new QWebEngineView(this);
    m_finger = new FingerInput(this);
    m_page = new ScreenPage(offTheRecordProfile(), m_view);
    m_links = new ExternalLinks(m_page, m_view);
    layout()->addWidget(m_view);
    // The widget that takes the view's input comes and goes with the page.
    m_view->installEventFilter(this);
    // A screen reader told of the focus on the page's widgets before the
    // page's own object needs a name to say: "Page".
    m_view->setAccessibleName(QStringLiteral("Page"));
    for (QWidget *child : m_view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->installEventFilter(this);
        child->setAccessibleName(QStringLiteral("Page"));
    }
    m_view->setPage(m_page);
    setFocusProxy(m_view);
    // Pop-ups need a click; without one the engine blocks them.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    PageLimits::restrictPage(m_page);

    // The engine reports a new address when a navigation commits: the page
    // of that address is now the one shown, though still loading, which is
    // navigate-complete. A jump within the page (a fragment, the history
    // API) changes the address without a load and counts the same.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        reportCommandStates();
        Q_EMIT NavigateComplete2();
    });
    // The engine's own error page takes no page scripts: accesses there find
    // an empty document instead of waiting for an answer that never comes.
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_errorPage = false;
            ++m_loads;
        }
        // A load ended by its renderer's end fails too, but shows no error page.
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.isErrorPage()
            && info.url() == m_page->url()) {
            m_errorPage = true;
            Q_EMIT errorPageShown();
        }
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // A page of the web kept a renderer: the engine works.
        if (ok && !m_showingStopped)
            m_restarts.reset();
        if (ok)
            m_stoppedShown.stop();
        reportCommandStates();
        if (ok) {
            Q_EMIT DocumentComplete();
            return;
        }
        // The engine tells whether its error page shows right after. A load
        // cut off without one may still bring its document, which is then
        // parsing, without a body yet: its completion is watched for instead.
        QTimer::singleShot(0, this, [this, load = m_loads] {
            if (m_loads != load)
                return;
            if (m_errorPage)
                Q_EMIT DocumentComplete();
            else
                m_page->awaitCompletion();
        });
    });
    // In percent while loading; a late report after the end would light the line again.
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        if (m_page->isLoading())
            Q_EMIT ProgressChange(percent, 100);
    });
    // The load of a download's address ends as the download goes on: the
    // line then shows the download.
    connect(m_page, &QWebEnginePage::loadFinished, this,
            [this] { Q_EMIT ProgressChange(m_downloads ? m_downloads->percent() : -1, 100); });
    for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(m_page->action(action), &QAction::changed, this, &TEngineBrowser::reportCommandStates);
    // A page whose renderer died leaves a blank screen: say so, at its address.
    // The engine reports the death while it is still taking the dead
    // renderer's frame apart, and a load started inside that report can bring
    // the whole engine down; the notice loads on the next turn of the loop.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus && !m_page->endsForRequest())
                    rendererEnded();
            });
    // The handset has one screen: a new window opens in it, with only what
    // the page could have loaded there itself.
    connect(m_page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        const QUrl url = request.requestedUrl();
        const AddressPolicy::NewWindow verdict = AddressPolicy::newWindow(url, m_page->url());
        if (verdict == AddressPolicy::NewWindow::Load)
            m_page->load(LocalFiles::served(url));
        if (verdict == AddressPolicy::NewWindow::External)
            m_links->request(url);
    });

    m_engineNotice = new EngineNotice(this);
    // Where the engine cannot start a renderer for the notice page, it does
    // not always say so: a notice that has not loaded in 10 s has failed.
    m_stoppedShown.setSingleShot(true);
    m_stoppedShown.setInterval(2 * RendererRestarts::Window);
    connect(&m_stoppedShown, &QTimer::timeout, this, [this] {
        if (m_showingStopped)
            cannotStart();
    });
    // What was asked of the page shown is moot once another is on its way
    // or its renderer has gone; there is none to ask while the engine
    // cannot start a renderer.
    m_access = new AccessQueue(m_page, [this] {
        return !m_errorPage && !m_page->dialog() && m_engineNotice->isHidden();
    });
    connect(m_page, &QWebEnginePage::loadStarted, this, &TEngineBrowser::movingOn);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &TEngineBrowser::movingOn);

    m_downloads = new Downloads(m_page, this);
    connect(m_downloads, &Downloads::progress, this, [this](int percent) { Q_EMIT ProgressChange(percent, 100); });
    connect(m_page, &ScreenPage::userLeaves, m_downloads, &Downloads::userLeaves);
    // The bar and the title line say where the screen is, not the download's address.
    connect(m_downloads, &Downloads::asked, this, &TEngineBrowser::NavigateComplete2);
    PageMenu::attach(m_view, {
        .viewSource = [this](const QUrl &url) { Navigate(QStringLiteral("view-source:") + url.toString()); },
        .savePage = [this] { m_downloads->savePage(); },
        .userDownload = [this] { m_downloads->expectFromUser(); },
        .inspectElement = [this] { makeDevTools()->inspectElement(); },
        .captureScreen = [this] { CaptureScreen(); },
        .captureHandset = [this] { CaptureHandset(); },
        .desktopSite = [] { return desktopSite; },
        .setDesktopSite =
            [](bool desktop) {
                desktopSite = desktop;
                Phone::present(offTheRecordProfile(), desktop);
            },
    });

    tellFrames();
    m_earlyZoom.attach(m_page);
    OwnMarkup::install(m_page);
    // Last, so a reloaded page's place comes back after its styling.
    m_watch = new LocalWatch(m_page, this);
    if (m_pendingNavigation)
        Navigate(*std::exchange(m_pendingNavigation, std::nullopt));
}

void TEngineBrowser::tellFrames()
{
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_topLoading = true; });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { m_topLoading = false; });
    // Reports of one turn of the loop are told once: a page of many frames
    // costs one restyle, not one each.
    for (QTimer *timer : {&m_frameNavigated, &m_frameCompleted}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(m_page->frames(), &FrameEvents::frameNavigated, &m_frameNavigated, qOverload<>(&QTimer::start));
    connect(m_page->frames(), &FrameEvents::frameCompleted, &m_frameCompleted, qOverload<>(&QTimer::start));
    // While the top document loads, its own events come after its frames'
    // and cover them; and a late report of a frame of the document left
    // would otherwise reach the next one, before it has a body.
    const auto shown = [this] { return !m_topLoading && !m_errorPage && m_engineNotice->isHidden(); };
    connect(&m_frameNavigated, &QTimer::timeout, this, [this, shown] {
        if (!shown())
            return;
        const QScopedValueRollback frame(m_forFrame, true);
        Q_EMIT NavigateComplete2();
    });
    connect(&m_frameCompleted, &QTimer::timeout, this, [this, shown] {
        if (!shown())
            return;
        const QScopedValueRollback frame(m_forFrame, true);
        Q_EMIT DocumentComplete();
    });
}

bool TEngineBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Resize)
            Phone::setScreen(m_page, m_view->size(), m_view->devicePixelRatioF());
        if (event->type() == QEvent::ChildAdded)
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
                child->installEventFilter(this);
                child->setAccessibleName(QStringLiteral("Page"));
            }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return m_finger->mouse(widget, static_cast<QMouseEvent *>(event));
        return false;
    default:
        break;
    }
    // The wheel goes where the keyboard goes, as in the handset's own
    // windows: with the focus outside the page, the control that has it
    // takes the wheel (and hands it to the device window), wherever the
    // pointer is.
    if (event->type() == QEvent::Wheel) {
        QWidget *focus = window()->focusWidget();
        if (focus && focus != this && !isAncestorOf(focus)) {
            QCoreApplication::sendEvent(focus, event);
            return true;
        }
    }
    return false;
}

QWebEngineView *TEngineBrowser::view() const
{
    const_cast<TEngineBrowser *>(this)->createEngine();
    return m_view;
}

ScreenPage *TEngineBrowser::page() const
{
    const_cast<TEngineBrowser *>(this)->createEngine();
    return m_page;
}

LocalWatch *TEngineBrowser::localWatch() const
{
    const_cast<TEngineBrowser *>(this)->createEngine();
    return m_watch;
}

TEngineBrowser::~TEngineBrowser()
{
    // The page goes before the view that holds it, its tools before it.
    if (!m_page)
        return;
    delete m_devTools;
    m_page->setUrlRequestInterceptor(nullptr);
    m_view->setPage(nullptr);
    delete m_page;
}

void TEngineBrowser::rendererEnded()
{
    // The notice page's own end keeps the address it stands for.
    if (!m_showingStopped || !m_stoppedAt.isValid())
        m_stoppedAt = m_page->url();
    // Where the notice page's renderer dies too, the engine cannot start one:
    // loading it again would only start another death, forever.
    if (!m_restarts.ended())
        return cannotStart();
    m_showingStopped = true;
    m_stoppedShown.start();
    QTimer::singleShot(0, this, [this, address = m_stoppedAt] {
        if (m_showingStopped)
            m_page->setHtml(NoticePage::stopped(), address);
    });
}

void TEngineBrowser::cannotStart()
{
    m_stoppedShown.stop();
    m_engineNotice->showCannotStart();
    Q_EMIT ProgressChange(-1, 100); // no load goes on
    Q_EMIT NavigateComplete2();     // the bar and the title line say where the screen is
}

void TEngineBrowser::userRequest()
{
    m_engineNotice->hide();
    m_stoppedShown.stop();
    m_restarts.reset();
    m_showingStopped = false;
    m_stoppedAt = QUrl();
}

void TEngineBrowser::Navigate(const QString &url)
{
    if (!m_page) {
        m_pendingNavigation = url; // loads as the engine starts
        return;
    }
    movingOn();
    userRequest();
    // What the engine would not load as typed gets a notice of ours, which
    // keeps the text as its location.
    const AddressPolicy::TypedAddress typed = AddressPolicy::typed(url);
    if (typed.kind == AddressPolicy::Typed::External)
        return m_links->ask(typed.url);
    if (typed.kind == AddressPolicy::Typed::Load)
        return m_page->leave([this, address = LocalFiles::served(typed.url)] { m_page->load(address); });
    const QString notice = NoticePage::forTyped(typed, url);
    const QUrl location = m_notices.add(url);
    m_page->leave([this, notice, location] { m_page->setHtml(notice, location); });
}

void TEngineBrowser::GoBack()
{
    page();
    movingOn();
    userRequest();
    m_page->leave([this] { m_page->triggerAction(QWebEnginePage::Back); }, ScreenPage::Request::HistoryStep);
}

void TEngineBrowser::GoForward()
{
    page();
    movingOn();
    userRequest();
    m_page->leave([this] { m_page->triggerAction(QWebEnginePage::Forward); }, ScreenPage::Request::HistoryStep);
}

QString TEngineBrowser::LocationURL() const
{
    const QUrl url = LocalFiles::shownAs(page()->url());
    // Never the notice's own data: address, nor what the engine reports
    // while it cannot start.
    if (m_stoppedAt.isValid() && (url.scheme() == QLatin1String("data") || !m_engineNotice->isHidden()))
        return AddressPolicy::shown(LocalFiles::shownAs(m_stoppedAt));
    return m_notices.typed(url).value_or(AddressPolicy::shown(url));
}

void TEngineBrowser::reportCommandStates()
{
    Q_EMIT CommandStateChange(NavigateForward, m_page->action(QWebEnginePage::Forward)->isEnabled());
    Q_EMIT CommandStateChange(NavigateBack, m_page->action(QWebEnginePage::Back)->isEnabled());
}

std::optional<QVariant> TEngineBrowser::evaluate(const QString &script)
{
    // One wait at a time: a second would run inside the first and keep it
    // from ending. It goes out unawaited and reports what fails.
    if (m_waiting > 0) {
        QPointer<TEngineBrowser> self(this);
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self](const QVariant &result) {
            if (!self)
                return;
            QTimer::singleShot(0, self, [result] {
                try {
                    PageScript::unwrap(result);
                } catch (const Exception &error) {
                    HandleException(error);
                }
            });
        });
        return std::nullopt;
    }
    // A request sent while the engine swaps the document's renderer (another
    // site, an error page) is dropped unanswered: it is sent again until an
    // answer comes. A page whose dialog waits for the user cannot answer
    // until it is closed, and one the user has left no longer needs to.
    const int document = m_document;
    QElapsedTimer clock;
    clock.start();
    // There is none to ask while the engine cannot start a renderer.
    // Nor once the program ends: every wait then returns at once.
    const auto noAnswerDue = [&] {
        return (Application && Application->Terminated()) || m_errorPage || m_page->dialog() || document != m_document
            || !m_engineNotice->isHidden();
    };
    while (!noAnswerDue() && clock.elapsed() < AccessTimeout) {
        if (std::optional<QVariant> result = runOnce(script, RetryInterval)) {
            if (document != m_document)
                return std::nullopt;
            return PageScript::unwrap(*result);
        }
    }
    if (noAnswerDue() || !m_access->mayReportSilence())
        return std::nullopt;
    throw Exception(QStringLiteral("The page did not answer"));
}

std::optional<QVariant> TEngineBrowser::runOnce(const QString &script, int timeoutMs)
{
    struct Wait {
        QEventLoop loop;
        std::optional<QVariant> result;
    };
    auto wait = std::make_shared<Wait>();
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [wait](const QVariant &value) {
        wait->result = value;
        wait->loop.quit();
    });
    if (!wait->result) {
        // The wait runs the event loop with user input, not only timers and
        // page events: a page that never answers would otherwise freeze every
        // window for the whole timeout, and the user could not leave it.
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &wait->loop, &QEventLoop::quit);
        timeout.start(timeoutMs);
        const auto died = connect(m_page, &QWebEnginePage::renderProcessTerminated, &wait->loop, &QEventLoop::quit);
        const auto failed = connect(this, &TEngineBrowser::errorPageShown, &wait->loop, &QEventLoop::quit);
        ++m_waiting;
        wait->loop.exec();
        --m_waiting;
        disconnect(died);
        disconnect(failed);
    }
    return wait->result;
}

QString TEngineBrowser::documentTitle()
{
    // The title the document last reported to the engine (empty when it has
    // none; the page's own title() would fall back to the URL). A script
    // round trip here would wait for a large page's parser and hold back its
    // first frame by as long.
    const QString title = page()->history()->currentItem().title();
    if (!m_engineNotice->isHidden())
        return EngineNotice::cannotStartTitle();
    // Where the notice page failed, the engine gives its data: address.
    return m_showingStopped && title.startsWith(QLatin1String("data:")) ? QString() : title;
}

void TEngineBrowser::setBodyZoom(double zoom)
{
    page();
    m_access->setZoom(zoom);
}

QString TEngineBrowser::styleBodyAndReadTitle(const QList<BodyStyle> &styles)
{
    // A document still being parsed answers nothing: it is not complete yet.
    if (std::optional<QVariant> title = evaluate(PageScript::setBodyStylesThenTitle(styles)); title && !title->isNull())
        return title->toString();
    return documentTitle(); // of the page shown now
}

void TEngineBrowser::setEarlyZoom(double zoom)
{
    m_earlyZoom.setZoom(zoom);
}

void TEngineBrowser::scrollBy(int x, int y)
{
    page();
    m_access->scrollBy(x, y);
}

void TEngineBrowser::movingOn()
{
    ++m_document;
    if (m_access)
        m_access->forget();
}

void TEngineBrowser::Reload(bool bypassCache)
{
    page();
    // A notice of ours stands for an address: that address is loaded again.
    if (m_showingStopped || !m_engineNotice->isHidden())
        return Navigate(LocationURL());
    movingOn();
    userRequest();
    // The engine's reload puts the same part of the page back at the top,
    // as the reload on a save does.
    m_page->leave([this, bypassCache] { m_page->reloadForUser(bypassCache); });
}

DevTools *TEngineBrowser::makeDevTools()
{
    page();
    if (!m_devTools)
        m_devTools = new DevTools(m_page, this);
    return m_devTools;
}

void TEngineBrowser::Inspect()
{
    makeDevTools()->show();
}

void TEngineBrowser::CaptureScreen()
{
    savePicture(ScreenCapture::of(view()));
}

void TEngineBrowser::CaptureHandset()
{
    auto *form = qobject_cast<TForm *>(window());
    savePicture(ScreenCapture::shaped(window(), form ? form->shape() : QRegion()));
}

void TEngineBrowser::savePicture(const QImage &picture)
{
    // Taken before the dialog covers anything.
    page();
    const QString path = m_downloads->askWhere(ScreenCapture::fileName(documentTitle()));
    if (path.isEmpty())
        return;
    QImageWriter writer(path, "png");
    if (writer.write(picture))
        return;
    (new ScreenDialog(this, {.title = QStringLiteral("Capture"),
                             .message = QStringLiteral("The picture could not be saved as %1: %2")
                                            .arg(path, writer.errorString())}))->open();
}
