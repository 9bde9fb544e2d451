// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/Downloads.h"
#include "browser/DownloadName.h"
#include "browser/OwnMarkup.h"
#include "browser/ScreenDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {
constexpr int SaveTimeout = 10000;

// The user's download folder where there is one; the program makes none.
QString firstFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !downloads.isEmpty() && QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}
// While a download runs, the engine writes it beside the chosen file under
// this name. Those under way are listed for the whole process, so that they
// go also when the process ends without its windows (Qt ends it at once when
// the X server goes away).
QByteArray partialOf(const QString &path)
{
    return QFile::encodeName(path + QStringLiteral(".download"));
}
QByteArrayList &partials()
{
    static QByteArrayList list;
    return list;
}
void removePartials()
{
    for (const QByteArray &partial : std::as_const(partials()))
        ::unlink(partial.constData());
    partials().clear();
}
} // namespace

Downloads::Downloads(QWebEnginePage *page, QWidget *screen)
    : QObject(page), m_page(page), m_screen(screen)
{
    static const bool atExit = [] {
        partials();
        return std::atexit(removePartials) == 0;
    }();
    Q_UNUSED(atExit);
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this, &Downloads::requested);
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (std::exchange(m_forgetAtNextPage, false))
            m_refused = false;
    });
}

Downloads::~Downloads()
{
    // The program ends: what is under way stops and leaves nothing.
    for (const Running &running : std::as_const(m_running)) {
        if (running.request) {
            disconnect(running.request, nullptr, this, nullptr);
            running.request->cancel();
        }
        if (!running.partial.isEmpty()) {
            ::unlink(running.partial.constData());
            partials().removeOne(running.partial);
        }
    }
}

void Downloads::requested(QWebEngineDownloadRequest *request)
{
    // The program has one page, so every download of the profile is its
    // own. (Not asked with page(): Qt 6.4 reads through a null pointer there
    // for a download that no page started.) One question at a time; a
    // request left unaccepted is dropped by the engine.
    if (m_asking || !m_screen)
        return;
    const bool fromUser = std::exchange(m_fromUser, false);
    if (m_refused && !fromUser && !request->isSavePageDownload())
        return;
    QPointer<QWebEngineDownloadRequest> guarded(request);
    m_asking = true;
    const QString path = askWhere(request->downloadFileName());
    m_asking = false;
    // The screen still shows the page it showed before.
    Q_EMIT asked();
    if (!guarded)
        return;
    if (path.isEmpty()) {
        m_refused = !fromUser && !request->isSavePageDownload();
        return;
    }
    follow(request, path);
}

QString Downloads::askWhere(const QString &suggestedName)
{
    QFileDialog dialog(m_screen->window(), QStringLiteral("Save as"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwriting asks first: the dialog's own question, on by default.
    dialog.setDirectory(m_folder.isEmpty() ? firstFolder() : m_folder);
    dialog.selectFile(DownloadName::proposed(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void Downloads::savePage()
{
    if (m_asking || !m_screen)
        return;
    // Ours, not the engine's: its save makes its download folder first.
    const QString name = m_page->title().simplified();
    m_asking = true;
    const QString path = askWhere((name.isEmpty() ? QStringLiteral("page") : name) + QStringLiteral(".html"));
    m_asking = false;
    if (path.isEmpty())
        return;
    // A page that never hands its text over is said to have failed.
    auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(SaveTimeout, this, [this, answered, path] {
        if (!std::exchange(*answered, true))
            tell(QStringLiteral("The page could not be saved as %1: it did not answer.").arg(path));
    });
    // The page's own markup, without the handset's styling of its body.
    m_page->runJavaScript(OwnMarkup::script(), QWebEngineScript::ApplicationWorld,
                          [self = QPointer<Downloads>(this), answered, path](const QVariant &markup) {
        const QString html = markup.toString();
        if (!self || std::exchange(*answered, true))
            return; // the page went first, or was too late
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(html.toUtf8()) >= 0 && file.flush())
            self->tell(QStringLiteral("Saved as %1").arg(path));
        else
            self->tell(QStringLiteral("The page could not be saved as %1: %2").arg(path, file.errorString()));
    });
}

void Downloads::follow(QWebEngineDownloadRequest *request, const QString &path)
{
    // The place is set before the request is accepted: accepted as it came,
    // the engine would make its default folder (~/Downloads) and save there.
    const QFileInfo target(path);
    m_folder = target.absolutePath();
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    auto report = [this, request] {
        const qint64 total = request->totalBytes();
        m_percent = total > 0 ? int(request->receivedBytes() * 100 / total) : 100;
        Q_EMIT progress(m_percent);
    };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, report);
    // A partial file of that name that was there before is not ours to remove.
    const QByteArray partial = QFileInfo::exists(QFile::decodeName(partialOf(path))) ? QByteArray() : partialOf(path);
    if (!partial.isEmpty())
        partials().append(partial);
    m_running.append({request, partial});
    // An interrupted download may be resumed by the engine later; here it
    // has failed, and is stopped.
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, [this, request, path](auto state) {
        if (state == QWebEngineDownloadRequest::DownloadInProgress || state == QWebEngineDownloadRequest::DownloadRequested)
            return;
        disconnect(request, nullptr, this, nullptr);
        m_running.removeIf([&](const Running &running) {
            if (running.request != request)
                return false;
            partials().removeOne(running.partial);
            return true;
        });
        m_percent = -1;
        Q_EMIT progress(-1);
        const QString name = QFileInfo(path).fileName();
        if (state == QWebEngineDownloadRequest::DownloadCompleted)
            tell(QStringLiteral("Saved as %1").arg(path));
        else if (state == QWebEngineDownloadRequest::DownloadCancelled)
            tell(QStringLiteral("The download of %1 was cancelled.").arg(name));
        else
            tell(QStringLiteral("The download of %1 failed: %2").arg(name, request->interruptReasonString()));
        if (state == QWebEngineDownloadRequest::DownloadInterrupted)
            request->cancel();
    });
    request->accept();
    report();
}

void Downloads::tell(const QString &text)
{
    if (!m_screen)
        return;
    auto *notice = new ScreenDialog(m_screen, {.title = QStringLiteral("Download"), .message = text});
    // It belongs to the page it was shown over, and goes with it.
    connect(m_page, &QWebEnginePage::loadStarted, notice, &ScreenDialog::dismiss);
    notice->open();
}
