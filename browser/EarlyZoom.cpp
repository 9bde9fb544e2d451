// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/EarlyZoom.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
const QString ScriptName = QStringLiteral("corvane-early-zoom");

QString number(double zoom)
{
    return QString::number(zoom, 'g', 17);
}
} // namespace

EarlyZoom::~EarlyZoom()
{
    QObject::disconnect(m_commits);
}

void EarlyZoom::attach(QWebEnginePage *page)
{
    m_page = page;
    // A script sent while a load commits can reach the document being left;
    // told again once the new one is the page's, it misses none.
    m_commits = QObject::connect(page, &QWebEnginePage::urlChanged, page, [this] { tellCurrentDocument(); });
    install();
}

QString EarlyZoom::script(double zoom)
{
    // Watches only the document's and the root's own children: cheap on a
    // large page. The observer runs before the parser hands the page's first
    // body script its turn and before any frame is painted. A document
    // without a body (SVG, XML) is left as it is, and nothing here may throw.
    return QStringLiteral(R"JS((function () {
  var state = window.corvaneEarlyZoom;
  if (state) { state.zoom = %1; state.apply(); return; }
  state = window.corvaneEarlyZoom = { zoom: %1, root: null, body: null };
  var watch = new MutationObserver(function () { state.apply(); });
  state.apply = function () {
    try {
      var root = document.documentElement;
      if (root && root !== state.root) {
        state.root = root;
        watch.observe(root, { childList: true });
      }
      var body = document.body;
      if (body && body !== state.body) {
        state.body = body;
        body.style.zoom = state.zoom;
      }
    } catch (e) {}
  };
  try { watch.observe(document, { childList: true }); } catch (e) {}
  state.apply();
})();)JS")
        .arg(number(zoom));
}

QString EarlyZoom::update(double zoom)
{
    return QStringLiteral("if (window.corvaneEarlyZoom) window.corvaneEarlyZoom.zoom = %1;").arg(number(zoom));
}

void EarlyZoom::setZoom(double zoom)
{
    m_zoom = zoom;
    install();
}

void EarlyZoom::install()
{
    if (!m_page || !m_zoom)
        return;
    const double zoom = *m_zoom;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(ScriptName))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(ScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false); // the zoom is the top-level document's
    script.setSourceCode(EarlyZoom::script(zoom));
    scripts.insert(script);
    tellCurrentDocument();
}

void EarlyZoom::tellCurrentDocument()
{
    if (!m_page || !m_zoom)
        return;
    // No answer is awaited: the current document only learns the value for a
    // body it has yet to make.
    m_page->runJavaScript(update(*m_zoom), QWebEngineScript::ApplicationWorld);
}
