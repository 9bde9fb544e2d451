// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/LocalWatch.h"
#include "browser/LocalFiles.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <utility>
#include <QJsonDocument>
#include <QJsonObject>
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
// The element at the top of the screen, by its place below the nearest
// element with an id (an edit above it moves no such place), with its tag
// and the start of its text to tell it again, and how far its top is from
// the screen's. Pictures are passed over: one loading anew on the reload
// has no height yet.
const char *const anchorScript = R"JS((function () {
  var list = document.elementsFromPoint(innerWidth / 2, 1), b = document.body;
  for (var i = 0; i < list.length; ++i) {
    var e = list[i];
    if (e === b || e === document.documentElement || /^(IMG|PICTURE|VIDEO|IFRAME|OBJECT|EMBED|SVG|CANVAS)$/i.test(e.tagName))
      continue;
    var path = [], n = e;
    for (; n && n !== b && !n.id; n = n.parentElement)
      path.unshift(Array.prototype.indexOf.call(n.parentElement.children, n));
    return { id: n && n !== b ? n.id : '', path: path, tag: e.tagName, text: (e.textContent || '').slice(0, 80),
             top: e.getBoundingClientRect().top };
  }
  return null;
})())JS";

// Puts that element back at that distance from the top, now and as each
// picture still loading comes. An element's box is in its own zoomed units:
// the scroll it makes tells the scale for the next try.
const char *const placeScript = R"JS((function (anchor) {
  function find() {
    var e = anchor.id ? document.getElementById(anchor.id) : document.body;
    for (var i = 0; e && i < anchor.path.length; ++i) e = e.children[anchor.path[i]];
    // Another element there now: the edit changed what was at the top.
    return e && e.tagName === anchor.tag && (e.textContent || '').slice(0, 80) === anchor.text ? e : null;
  }
  function place() {
    var e = find();
    if (!e) return;
    var scale = 1;
    for (var n = 0; n < 3; ++n) {
      var off = e.getBoundingClientRect().top - anchor.top;
      if (Math.abs(off) < 0.5) return;
      var before = scrollY;
      scrollBy(0, off * scale);
      var moved = scrollY - before, after = e.getBoundingClientRect().top - anchor.top;
      if (!moved || off === after) return;
      scale = moved / (off - after);
    }
  }
  place();
  Array.prototype.forEach.call(document.images, function (p) {
    if (p.complete) return;
    p.addEventListener('load', place, { once: true });
    p.addEventListener('error', place, { once: true });
  });
})(%1))JS";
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
    m_anchor.clear();
    m_files.clear();
    m_missing.clear();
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
    if (ok && !m_anchor.isEmpty())
        m_page->runJavaScript(QString::fromUtf8(placeScript).arg(m_anchor), QWebEngineScript::ApplicationWorld);
    m_anchor.clear();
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
    if (m_files.size() + m_missing.size() >= MaxFiles)
        return;
    // Not there yet: its folder tells when it comes.
    if (!file.exists() && file.dir().exists()) {
        m_missing.insert(file.absoluteFilePath());
        if (!m_watcher.directories().contains(file.absolutePath()))
            m_watcher.addPath(file.absolutePath());
        return;
    }
    if (!file.isFile())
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
    // A file deleted shows when it comes back (its folder says so): reloaded
    // meanwhile, the page would lose its place.
    if (!QFileInfo::exists(path))
        return;
    if (!m_watcher.files().contains(path))
        m_watcher.addPath(path);
    saved();
}

void LocalWatch::folderChanged(const QString &folder)
{
    for (const QString &path : QSet<QString>(m_missing)) {
        if (QFileInfo(path).absolutePath() == folder && QFileInfo(path).isFile()) {
            m_missing.remove(path);
            add(path);
            saved();
        }
    }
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
    // by the element that was there, also when the edit moved it; where
    // that was a picture, loading anew, the element at the top is put back
    // once the page has loaded. Past the cache: a font or picture saved anew
    // would otherwise come from memory.
    // A page that does not answer (its dialog waits) is reloaded all the same.
    const QPointer<LocalWatch> watch(this);
    const QUrl shown = m_shown;
    auto done = std::make_shared<bool>(false);
    const auto go = [watch, shown, done](const QString &anchor) {
        if (!watch || watch->m_shown != shown || std::exchange(*done, true))
            return;
        watch->m_anchor = anchor;
        watch->m_page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    };
    QTimer::singleShot(AnchorWaitMs, this, [go] { go(QString()); });
    m_page->runJavaScript(QString::fromUtf8(anchorScript), QWebEngineScript::ApplicationWorld,
                          [go](const QVariant &anchor) {
                              go(anchor.isValid() && !anchor.isNull()
                                     ? QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(anchor.toMap()))
                                                             .toJson(QJsonDocument::Compact))
                                     : QString());
                          });
}
