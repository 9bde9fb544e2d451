// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/LocalReads.h"
#include "browser/LocalFiles.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace LocalReads {

QString script()
{
    // Sealed before the page's own scripts run, so they cannot be put back.
    // A frame of the page's own making (about:blank) would otherwise offer
    // untouched copies.
    return QStringLiteral(R"JS((function () {
  var local = function (w) { try { return w.location.protocol === '%1:'; } catch (e) { return false; } };
  // A blank frame of a local page, however deep, is the page's own.
  var w = window;
  while (!local(w) && w !== w.parent) w = w.parent;
  if (!local(w)) return;
  var refuse = function () { throw new DOMException('A local page does not read pixels back', 'SecurityError'); };
  var seal = function (owner, names) {
    if (!owner) return;
    names.forEach(function (name) {
      try { Object.defineProperty(owner, name, { value: refuse, writable: false, configurable: false }); } catch (e) {}
    });
  };
  var proto = function (name) { return window[name] && window[name].prototype; };
  seal(proto('HTMLCanvasElement'), ['toDataURL', 'toBlob', 'captureStream']);
  seal(proto('CanvasRenderingContext2D'), ['getImageData']);
  seal(proto('OffscreenCanvas'), ['convertToBlob', 'transferToImageBitmap']);
  seal(proto('OffscreenCanvasRenderingContext2D'), ['getImageData']);
  seal(proto('WebGLRenderingContext'), ['readPixels']);
  seal(proto('WebGL2RenderingContext'), ['readPixels']);
  seal(proto('VideoFrame'), ['copyTo']);
  seal(window, ['createImageBitmap', 'VideoFrame']);
})();)JS").arg(QLatin1String(LocalFiles::Scheme));
}

void install(QWebEnginePage *page)
{
    QWebEngineScript guard;
    guard.setName(QStringLiteral("corvane-local-reads"));
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own world: that is where its scripts read.
    guard.setWorldId(QWebEngineScript::MainWorld);
    guard.setRunsOnSubFrames(true);
    guard.setSourceCode(script());
    page->scripts().insert(guard);
}

} // namespace LocalReads
