// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/OwnMarkup.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace OwnMarkup {
namespace {
// The body's style attribute as the parser made it, noted in the program's
// own world as the body comes, before any frame and any write of the handset.
const char *const noteScript = R"JS((function () {
  if (window.corvaneOwnBody) return;
  var note = window.corvaneOwnBody = { style: null, seen: false };
  function look() {
    if (note.seen || !document.body) return false;
    note.seen = true;
    note.style = document.body.getAttribute('style');
    return true;
  }
  if (look()) return;
  var watch = new MutationObserver(function () { if (look()) watch.disconnect(); });
  watch.observe(document, { childList: true, subtree: true });
})())JS";
} // namespace

void install(QWebEnginePage *page)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("corvane-own-body"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QString::fromUtf8(noteScript));
    page->scripts().insert(script);
}

QString script()
{
    // The handset writes the border style, the overflow and the zoom; those
    // of a copy of the body come back to the page's own, the rest stays as
    // the page's scripts left it.
    return QStringLiteral(R"JS((function () {
  var root = document.documentElement.cloneNode(true);
  var body = document.body ? root.querySelector('body') : null;
  var note = window.corvaneOwnBody;
  if (body && note && note.seen) {
    var own = document.createElement('div');
    if (note.style !== null) own.setAttribute('style', note.style);
    // The handset's early zoom may have come first: a zoom of its value is its.
    var early = window.corvaneEarlyZoom;
    if (early && own.style.zoom && Number(own.style.zoom) === Number(early.zoom)) own.style.removeProperty('zoom');
    ['border-top-style', 'border-right-style', 'border-bottom-style', 'border-left-style',
     'overflow-x', 'overflow-y', 'zoom'].forEach(function (p) {
      var v = own.style.getPropertyValue(p);
      if (v) body.style.setProperty(p, v, own.style.getPropertyPriority(p));
      else body.style.removeProperty(p);
    });
    if (!(body.getAttribute('style') || '').trim() && !(own.getAttribute('style') || '').trim())
      body.removeAttribute('style');
  }
  var d = document.doctype, type = '';
  if (d)
    type = '<!DOCTYPE ' + d.name + (d.publicId ? ' PUBLIC "' + d.publicId + '"' : '')
         + (d.systemId ? (d.publicId ? '' : ' SYSTEM') + ' "' + d.systemId + '"' : '') + '>';
  return type + root.outerHTML;
})())JS");
}

} // namespace OwnMarkup
