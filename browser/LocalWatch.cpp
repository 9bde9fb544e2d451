// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/LocalWatch.h"
#include "browser/LocalFiles.h"
#include "platform/SteadyClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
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
// memory cache and so never passed the interceptor: pairs of an address and
// what it is to the page, where the element tells.
const char *const loadedScript = R"JS((function () {
  var urls = [];
  try { performance.getEntriesByType('resource').forEach(function (e) { urls.push([e.name, '']); }); } catch (e) {}
  document.querySelectorAll('link[href],script[src],img[src],source[src],iframe[src],frame[src],video[src],audio[src],embed[src],object[data]')
    .forEach(function (e) {
      // The handset shows no icon: a page's icon is what the page shows of it elsewhere, if anything.
      var kind = e.tagName === 'IMG' && !e.srcset ? 'picture' : e.tagName === 'LINK' && e.relList.contains('stylesheet') ? 'style'
               : e.tagName === 'LINK' && e.relList.contains('icon') ? '' : 'other';
      urls.push([e.href || e.src || e.data, kind]);
    });
  return urls.filter(function (u) { return typeof u[0] === 'string' && /^(file|%1):/.test(u[0]); });
})())JS";

// Fetches the saved stylesheets and pictures of the document anew, by an
// address the engine has not cached (a query the scheme ignores), and swaps
// each in once it has come: a stylesheet that fails keeps the old one. Says
// false, and changes nothing, where one of them is not the document's own to
// swap (a frame's, a background's, one of a <picture>): the page reloads.
const char *const swapScript = R"JS((function (paths, token) {
  var want = {}, scheme = '%1:', param = 'corvane-swap';
  paths.forEach(function (p) { want[p] = true; });
  function pathOf(u, base) {
    try { var x = new URL(u, base || document.baseURI); return x.protocol === scheme ? x.pathname : ''; } catch (e) { return ''; }
  }
  function fresh(u, base) {
    var x = new URL(u, base || document.baseURI);
    x.searchParams.delete(param);
    x.searchParams.append(param, token);
    return x.href;
  }
  var found = {}, plan = [], sound = true;
  try {
    performance.getEntriesByType('resource').forEach(function (e) {
      if (e.initiatorType === 'css' && want[pathOf(e.name)] && !/\.css$/i.test(pathOf(e.name))) sound = false;
    });
  } catch (e) {}
  Array.prototype.forEach.call(document.images, function (img) {
    var p = pathOf(img.currentSrc || img.src);
    if (!want[p]) return;
    if (img.srcset || (img.parentElement && img.parentElement.tagName === 'PICTURE')) sound = false;
    found[p] = true;
    plan.push(function () { img.src = fresh(img.src); });
  });
  Array.prototype.forEach.call(document.querySelectorAll('link[rel~=stylesheet i][href]'), function (link) {
    var p = pathOf(link.href);
    if (!want[p]) return;
    found[p] = true;
    plan.push(function () {
      var next = document.createElement('link');
      Array.prototype.forEach.call(link.attributes, function (a) {
        if (!/^on/i.test(a.name)) next.setAttribute(a.name, a.value);
      });
      next.href = fresh(link.href);
      next.addEventListener('load', function () { link.remove(); }, { once: true });
      next.addEventListener('error', function () { next.remove(); }, { once: true });
      link.after(next);
    });
  });
  // An imported one: its rule is put in again with the new address, where
  // the engine lets the importing sheet be read.
  function walk(sheet) {
    var rules;
    try { rules = sheet.cssRules; } catch (e) { return; }
    for (var i = 0; i < rules.length; ++i) {
      var rule = rules[i];
      if (!(rule instanceof CSSImportRule)) continue;
      var href = (rule.styleSheet && rule.styleSheet.href) || rule.href, p = pathOf(href, sheet.href);
      if (want[p]) {
        found[p] = true;
        plan.push((function (sheet, i, rule, href) {
          return function () {
            var media = rule.media && rule.media.mediaText;
            sheet.deleteRule(i);
            sheet.insertRule('@import url(' + JSON.stringify(fresh(href, sheet.href)) + ')' + (media ? ' ' + media : '') + ';', i);
          };
        })(sheet, i, rule, href));
      } else if (rule.styleSheet) {
        walk(rule.styleSheet);
      }
    }
  }
  Array.prototype.forEach.call(document.styleSheets, walk);
  if (!sound || paths.some(function (p) { return !found[p]; })) return false;
  plan.forEach(function (step) { step(); });
  return true;
})(%2, %3))JS";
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

std::function<qint64()> LocalWatch::clock = steadyClockMs;

LocalWatch::LocalWatch(QWebEnginePage *page, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
    , m_page(page)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &LocalWatch::settle);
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
    m_kinds.clear();
    m_pending.clear();
    m_missing.clear();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (shown.isValid())
        add(shown.toLocalFile(), Kind::Other);
    // Requests of the new page may have come before the engine said it is shown.
    const QHash<QString, Kind> early = m_early.value(shown);
    for (auto it = early.cbegin(); it != early.cend(); ++it)
        add(it.key(), it.value());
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
                              for (const QVariant &pair : urls.toList()) {
                                  const QStringList p = pair.toStringList();
                                  if (p.size() != 2)
                                      continue;
                                  const Kind kind = p[1] == QLatin1String("style")     ? Kind::Style
                                                  : p[1] == QLatin1String("picture") ? Kind::Picture
                                                  : p[1].isEmpty()                   ? Kind::Unknown
                                                                                     : Kind::Other;
                                  watch->add(local(QUrl(p[0])).toLocalFile(), kind);
                              }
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
    const Kind kind = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeStylesheet ? Kind::Style
                    : info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage    ? Kind::Picture
                    : info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeFavicon  ? Kind::Unknown
                                                                                           : Kind::Other;
    if (page == m_shown)
        add(target.toLocalFile(), kind);
    else if (m_early.size() < 4 && m_early.value(page).size() < MaxFiles)
        m_early[page].insert(target.toLocalFile(), kind);
}

void LocalWatch::add(const QString &path, Kind kind)
{
    const QFileInfo file(path);
    const bool known = m_files.contains(file.absoluteFilePath()) || m_missing.contains(file.absoluteFilePath());
    if (!known && m_files.size() + m_missing.size() >= MaxFiles)
        return;
    // A file that is two things to the page (a picture and a frame) is no
    // stylesheet or picture alone.
    if (kind != Kind::Unknown) {
        Kind &was = m_kinds[file.absoluteFilePath()];
        was = was == Kind::Unknown || was == kind ? kind : Kind::Other;
    }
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
    saved(path);
}

void LocalWatch::folderChanged(const QString &folder)
{
    for (const QString &path : QSet<QString>(m_missing)) {
        if (QFileInfo(path).absolutePath() == folder && QFileInfo(path).isFile()) {
            m_missing.remove(path);
            add(path);
            saved(path);
        }
    }
    const QStringList watched = m_watcher.files();
    for (const QString &path : std::as_const(m_files)) {
        if (QFileInfo(path).absolutePath() == folder && !watched.contains(path) && QFileInfo::exists(path)) {
            m_watcher.addPath(path);
            saved(path);
        }
    }
}

LocalWatch::Stamp LocalWatch::stamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void LocalWatch::saved(const QString &path)
{
    // The watcher may tell of one write more than once: a file unchanged
    // since keeps the moment it has waited already.
    const Stamp now = stamp(path);
    const auto known = m_pending.constFind(path);
    if (known == m_pending.cend() || !(known->stamp == now))
        m_pending.insert(path, {now, clock()});
    if (!m_settle.isActive())
        m_settle.start(QuietMs);
}

void LocalWatch::settle()
{
    // Still being written, however long it takes: another moment. A half
    // written page shown would be a reload too many.
    qint64 wait = 0;
    const qint64 at = clock();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        const Stamp now = stamp(it.key());
        if (!(now == it->stamp))
            *it = {now, at};
        wait = std::max(wait, QuietMs - (at - it->changed));
    }
    if (wait > 0)
        return m_settle.start(int(wait));
    // Deleted meanwhile: it counts when it comes back.
    QStringList paths;
    bool swaps = true;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->stamp.size < 0)
            continue;
        paths << it.key();
        const Kind kind = m_kinds.value(it.key());
        swaps = swaps && (kind == Kind::Style || kind == Kind::Picture);
    }
    m_pending.clear();
    if (paths.isEmpty() || m_shown.isEmpty())
        return;
    if (swaps)
        return swap(paths);
    reload();
}

void LocalWatch::swap(const QStringList &paths)
{
    QJsonArray served;
    for (const QString &path : paths)
        served.append(LocalFiles::served(QUrl::fromLocalFile(path)).path(QUrl::FullyEncoded));
    const QString script = QString::fromUtf8(swapScript)
                               .arg(QLatin1String(LocalFiles::Scheme),
                                    QString::fromUtf8(QJsonDocument(served).toJson(QJsonDocument::Compact)),
                                    QString::number(++m_swaps));
    const QPointer<LocalWatch> watch(this);
    const QUrl shown = m_shown;
    // A page that does not answer, or a file that is not the document's own
    // to swap: the page reloads.
    auto done = std::make_shared<bool>(false);
    const auto answer = [watch, shown, done](bool swapped) {
        if (!watch || watch->m_shown != shown || std::exchange(*done, true))
            return;
        if (swapped)
            Q_EMIT watch->swapping();
        else
            watch->reload();
    };
    QTimer::singleShot(AnchorWaitMs, this, [answer] { answer(false); });
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [answer](const QVariant &swapped) { answer(swapped.toBool()); });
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
