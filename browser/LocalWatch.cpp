#include "browser/LocalWatch.h"

#include <QFileInfo>
#include <QWebEnginePage>

namespace {
QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}
} // namespace

LocalWatch::LocalWatch(QWebEnginePage *page, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_page(page)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &LocalWatch::reload);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LocalWatch::changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LocalWatch::folderChanged);
    connect(page, &QWebEnginePage::urlChanged, this, &LocalWatch::follow);
    page->setUrlRequestInterceptor(this);
}

QStringList LocalWatch::files() const
{
    return m_watcher.files();
}

void LocalWatch::follow(const QUrl &url)
{
    const QUrl shown = url.isLocalFile() ? withoutFragment(url) : QUrl();
    if (shown == m_shown)
        return; // a fragment, or the reload of the page watched
    m_shown = shown;
    m_settle.stop();
    m_files.clear();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (shown.isValid())
        add(shown.toLocalFile());
}

void LocalWatch::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // Requests reach the interceptor on the main thread, the page's own as
    // it shows the page they belong to.
    const QUrl target = info.requestUrl();
    if (m_shown.isEmpty() || !target.isLocalFile()
        || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        || withoutFragment(info.firstPartyUrl()) != m_shown)
        return;
    add(target.toLocalFile());
}

void LocalWatch::add(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || m_files.size() >= MaxFiles)
        return;
    const QString name = file.absoluteFilePath();
    m_files.insert(name);
    if (!m_watcher.files().contains(name))
        m_watcher.addPath(name);
    // An editor that saves by renaming a new file over the old one ends the
    // old file's watch; its folder tells when the new one is in place.
    if (!m_watcher.directories().contains(file.absolutePath()))
        m_watcher.addPath(file.absolutePath());
}

void LocalWatch::changed(const QString &path)
{
    if (!m_files.contains(path))
        return;
    if (QFileInfo::exists(path) && !m_watcher.files().contains(path))
        m_watcher.addPath(path);
    saved();
}

void LocalWatch::folderChanged(const QString &folder)
{
    const QStringList watched = m_watcher.files();
    for (const QString &path : std::as_const(m_files)) {
        if (QFileInfo(path).absolutePath() == folder && !watched.contains(path) && QFileInfo::exists(path)) {
            m_watcher.addPath(path);
            saved();
        }
    }
}

void LocalWatch::saved()
{
    if (!m_settle.isActive())
        m_firstSave.start();
    if (!m_settle.isActive() || m_firstSave.elapsed() < LongestWaitMs - SettleMs)
        m_settle.start();
}

void LocalWatch::reload()
{
    if (m_shown.isEmpty())
        return;
    Q_EMIT reloading();
    // The engine's reload puts the same part of the page back at the top,
    // by the element that was there, also when the edit moved it.
    m_page->triggerAction(QWebEnginePage::Reload);
}
