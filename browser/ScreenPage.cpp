// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/ScreenPage.h"
#include "browser/AddressPolicy.h"
#include "browser/LocalFiles.h"
#include "browser/ScreenDialog.h"
#include "platform/Application.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <utility>

namespace {
// How long a page being left is kept from asking anything more, at most.
constexpr int LeaveGrace = 10000;
// At most this often the user's request is made again over a page reloading itself.
constexpr int AgainInterval = 250;

// What the engine asks through a confirm when a page wants to keep the user.
QString beforeUnloadQuestion()
{
    return QCoreApplication::translate("QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
}
} // namespace

Q_LOGGING_CATEGORY(lcPageConsole, "corvane.page.console")

ScreenPage::ScreenPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_hangs(this), m_completion(this)
{
    m_frames.install(this);
    // A dialog whose renderer is gone has no one to answer to.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_dialog)
            m_dialog->dismiss();
    });
    m_again.setSingleShot(true);
    m_again.setInterval(AgainInterval);
    connect(&m_again, &QTimer::timeout, this, [this] {
        if (leaving() && m_request)
            m_request();
    });
    connect(this, &QWebEnginePage::urlChanged, this, [this] { noteShown(true); });
    connect(this, &QWebEnginePage::titleChanged, this, [this] { noteShown(false); });
    connect(this, &QWebEnginePage::loadProgress, this, [this] { noteShown(false); });
    connect(this, &ScreenPage::documentShown, &m_hangs, &HangGuard::settle);
    connect(this, &ScreenPage::documentShown, this, [this] {
        // The asked page came: errors of the one left behind may report again.
        if (m_leaving.isValid()) {
            if (Application)
                Application->forgetRepeatedErrors();
            // Its load was reported over before it came: its own end will not be.
            if (!isLoading())
                m_completion.start();
        }
        m_arriving = m_leaving.isValid();
        m_leaving.invalidate();
    });
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_arriving = false; });
}

void ScreenPage::noteShown(bool addressTold)
{
    // Outside a request, and for a step through history (whose entry is the
    // asked one from the start), a new address tells the new document.
    if (!leaving() || m_historyStep) {
        if (addressTold)
            Q_EMIT documentShown();
        return;
    }
    // Else the engine can tell the asked address before its document has
    // come (when the request cut another load short), and then not again:
    // the document shown is the history's entry, once committed.
    const QWebEngineHistory *entries = history();
    if (entries->currentItem().url() != m_leftEntry || entries->currentItemIndex() != m_leftIndex)
        Q_EMIT documentShown();
}

bool ScreenPage::leaving() const
{
    return m_leaving.isValid() && m_leaving.elapsed() < LeaveGrace;
}

ScreenDialog *ScreenPage::dialog() const
{
    return m_dialog;
}

void ScreenPage::leave(const std::function<void()> &go, Request request)
{
    m_silenced = false;
    m_dialogs = 0;
    if (!leaving()) {
        m_left = url();
        m_leftEntry = history()->currentItem().url();
        m_leftIndex = history()->currentItemIndex();
    }
    m_historyStep = request == Request::HistoryStep;
    m_leaving.start();
    m_request = go;
    m_hangs.watch(go);
    Q_EMIT userLeaves();
    if (m_dialog) {
        // The request waits until the dialog's wait has unwound.
        m_afterDialog = go;
        m_dialog->dismiss();
        return;
    }
    go();
}

bool ScreenPage::ask(Kind kind, const QUrl &origin, const QString &message, QString *value)
{
    // Unanswered, a page's unload lets the user go; every other question is declined.
    const bool declined = kind == Kind::BeforeUnload;
    QWebEngineView *view = QWebEngineView::forPage(this);
    QWidget *screen = view && view->parentWidget() ? view->parentWidget() : view;
    // One dialog at a time, none from a silenced page, and nothing more from
    // one the user is leaving but whether to leave it.
    if (m_silenced || m_dialog || !screen || (leaving() && kind != Kind::BeforeUnload))
        return declined;
    ScreenDialog::Request request;
    request.title = QStringLiteral("Page at %1").arg(origin.host());
    request.message = message;
    request.cancel = kind != Kind::Alert;
    request.input = kind == Kind::Prompt;
    request.value = value ? *value : QString();
    // As browsers do from the second dialog on.
    request.offerSilence = ++m_dialogs > 1;
    auto *dialog = new ScreenDialog(screen, request);
    m_dialog = dialog;
    const ScreenDialog::Answer answer = dialog->exec();
    if (m_dialog) {
        if (answer != ScreenDialog::Answer::Dismissed && dialog->silenceChosen())
            m_silenced = true;
        if (value)
            *value = dialog->value();
        delete dialog;
    }
    m_dialog = nullptr;
    if (m_afterDialog)
        QTimer::singleShot(0, this, std::exchange(m_afterDialog, {}));
    if (answer == ScreenDialog::Answer::Dismissed)
        return declined;
    if (kind == Kind::BeforeUnload && answer == ScreenDialog::Answer::Cancel)
        m_leaving.invalidate(); // the user stays
    if (kind == Kind::BeforeUnload && answer == ScreenDialog::Answer::Ok && leaving() && m_request)
        m_hangs.watchUntilGone(m_request);
    return answer == ScreenDialog::Answer::Ok;
}

void ScreenPage::javaScriptAlert(const QUrl &origin, const QString &message)
{
    ask(Kind::Alert, origin, message);
}

bool ScreenPage::javaScriptConfirm(const QUrl &origin, const QString &message)
{
    return ask(message == beforeUnloadQuestion() ? Kind::BeforeUnload : Kind::Confirm, origin, message);
}

bool ScreenPage::javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                                  QString *result)
{
    *result = defaultValue;
    return ask(Kind::Prompt, origin, message, result);
}

void ScreenPage::reloadForUser(bool bypassCache)
{
    m_userReload = true;
    triggerAction(bypassCache ? ReloadAndBypassCache : Reload);
}

bool ScreenPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The developer tools load in their own window only, with their powers
    // over the page; in the screen a page could reach them.
    if (AddressPolicy::isToolsAddress(url))
        return false;
    if (isMainFrame && type == NavigationTypeReload && std::exchange(m_userReload, false))
        return true;
    // A file opened from a folder's listing is served as every local page is
    // (a web page reaches no file: address at all).
    const QUrl served = LocalFiles::served(url);
    const bool fromLocal = this->url().isLocalFile() || LocalFiles::isServed(this->url());
    if (isMainFrame && served != url && (fromLocal || type == NavigationTypeTyped)) {
        QTimer::singleShot(0, this, [this, served] { load(served); });
        return false;
    }
    // The page being left may reload itself over the user's request and
    // take its place: it may not, and the request is made again.
    const bool ownReload = isMainFrame && url == m_left && type != NavigationTypeTyped
                           && type != NavigationTypeBackForward && type != NavigationTypeLinkClicked;
    // Nor may it cancel the request by heading for another program, which
    // it could only ask for.
    const bool elsewhere = isMainFrame && type != NavigationTypeTyped && AddressPolicy::isExternal(url);
    // A press on the page left can still send its request just after the
    // asked page came, while that one loads.
    if (!(ownReload || elsewhere) || !(leaving() || (elsewhere && m_arriving)))
        return true;
    if (!m_again.isActive())
        m_again.start();
    return false;
}

void ScreenPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                          const QString &sourceID)
{
    if (m_frames.take(message))
        return;
    // Only for whoever enables the category: until then a message costs a
    // look at it. A flood is cut to a few lines a second, with a count of
    // the rest; a page's control characters never reach the terminal as such.
    const QtMsgType type = level == InfoMessageLevel      ? QtInfoMsg
                           : level == WarningMessageLevel ? QtWarningMsg
                                                          : QtCriticalMsg;
    if (!lcPageConsole().isEnabled(type))
        return;
    if (!m_consoleSecond.isValid() || m_consoleSecond.elapsed() >= 1000) {
        if (m_consoleDropped > 0)
            qCWarning(lcPageConsole).noquote()
                << QStringLiteral("(%1 more messages of the page left out)").arg(m_consoleDropped);
        m_consoleSecond.start();
        m_consoleLines = 0;
        m_consoleDropped = 0;
    }
    if (++m_consoleLines > ConsoleLinesPerSecond) {
        ++m_consoleDropped;
        return;
    }
    QString text = message.size() > ConsoleLineLength ? message.left(ConsoleLineLength) + QChar(0x2026) : message;
    text += QStringLiteral(" (%1:%2)").arg(sourceID.left(ConsoleLineLength)).arg(lineNumber);
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    if (type == QtInfoMsg)
        qCInfo(lcPageConsole).noquote() << text;
    else if (type == QtWarningMsg)
        qCWarning(lcPageConsole).noquote() << text;
    else
        qCCritical(lcPageConsole).noquote() << text;
}
