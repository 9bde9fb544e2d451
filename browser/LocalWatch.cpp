// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/LocalWatch.h"
#include "browser/LocalFiles.h"

#include <QFileInfo>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {
QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// Local files as the user knows them, also those the program's scheme serves.
QUrl local(const QUrl &url)
{
    return LocalFiles::shownAs(url);
}

// What the document names or has loaded, for what came from the engine's
// memory cache and so never passed the interceptor.
const char *const loadedScript = R"JS((function () {
  var urls = [];
  try { performance.getEntriesByType('resource').forEach(function (e) { urls.push(e.name); }); } catch (e) {}
  document.querySelectorAll('link[href],script[src],img[src],source[src],iframe[src],frame[src],video[src],audio[src],embed[src],object[data]')
    .forEach(function (e) { urls.push(e.href || e.src || e.data); });
  return urls.filter(function (u) { return typeof u === 'string' && /^(file|%1):/.test(u); });
})())JS";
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
    connect(page, &QWebEnginePage::loadFinished, this, &LocalWatch::askLoaded);
    page->setUrlRequestInterceptor(this);
}

QStringList LocalWatch::files() const
{
    return m_watcher.files();
}

void LocalWatch::follow(const QUrl &url)
{
    const QUrl shown = local(url).isLocalFile() ? withoutFragment(local(url)) : QUrl();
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
    // Requests of the new page may have come before the engine said it is shown.
    for (const QString &path : m_early.value(shown))
        add(path);
    m_early.clear();
}

void LocalWatch::askLoaded(bool ok)
{
    if (!ok || m_shown.isEmpty())
        return;
    const QPointer<LocalWatch> watch(this);
    const QUrl shown = m_shown;
    m_page->runJavaScript(QString::fromUtf8(loadedScript).arg(QLatin1String(LocalFiles::Scheme)),
                          QWebEngineScript::ApplicationWorld,
                          [watch, shown](const QVariant &urls) {
                              if (!watch || watch->m_shown != shown)
                                  return;
                              for (const QString &url : urls.toStringList())
                                  watch->add(local(QUrl(url)).toLocalFile());
                          });
}

void LocalWatch::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // Requests reach the interceptor on the main thread, the page's own as
    // it shows the page they belong to.
    const QUrl target = local(info.requestUrl());
    const QUrl page = withoutFragment(local(info.firstPartyUrl()));
    if (!target.isLocalFile() || !page.isLocalFile()
        || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    if (page == m_shown)
        add(target.toLocalFile());
    else if (m_early.size() < 4 && m_early.value(page).size() < MaxFiles)
        m_early[page].insert(target.toLocalFile());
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
    m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}
