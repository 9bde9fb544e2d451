// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/LocalReads.h"
#include "browser/LocalFiles.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace LocalReads {

// Builds the script that keeps a local page's own JavaScript from reading a local file's pixels
// back out of a canvas, and hands it to a page to run. The script rests on one WeakSet of canvases
// and bitmaps: wrapped draw calls add to it, wrapped reads look in it and throw a SecurityError.
// After drawImage of a picture whose address starts with corvane-file: the canvas is in the set,
// so toDataURL on it throws, and a second canvas drawn from the first is marked in turn. A source
// whose address cannot be read counts as a file's.
QString script()
{
    // Sealed before the page's own scripts run, so they cannot be put back.
    // A canvas that got a local file's pixels (a picture, a video, or a
    // canvas or bitmap that had them) hands none back; one the page drew
    // itself does, as in a browser.
    return QStringLiteral(R"JS((function () {
  var scheme = '%1:';
  var local = function (w) { try { return w.location.protocol === scheme; } catch (e) { return false; } };
  // A blank frame of a local page, however deep, is the page's own.
  var w = window;
  while (!local(w) && w !== w.parent) w = w.parent;
  if (!local(w)) return;
  var tainted = new WeakSet();
  var fromFile = function (s) {
    if (!s || typeof s !== 'object') return false;
    if (tainted.has(s)) return true;
    try {
      var src = s.currentSrc || s.src || (s.href && s.href.baseVal && new URL(s.href.baseVal, document.baseURI).href) || '';
      return typeof src === 'string' && src.indexOf(scheme) === 0;
    } catch (e) { return true; }
  };
  var refuse = function () { throw new DOMException('A local file does not hand its pixels to the page', 'SecurityError'); };
  var define = function (owner, name, value) {
    try { Object.defineProperty(owner, name, { value: value, writable: false, configurable: false }); } catch (e) {}
  };
  var proto = function (name) { return window[name] && window[name].prototype; };
  // Draws that carry pixels onto a canvas mark it.
  var marking = function (owner, name, canvasOf) {
    var f = owner && owner[name];
    if (typeof f !== 'function') return;
    define(owner, name, function () {
      for (var i = 0; i < arguments.length; ++i) if (fromFile(arguments[i])) tainted.add(canvasOf(this));
      return f.apply(this, arguments);
    });
  };
  var ownCanvas = function (context) { return context.canvas; };
  ['CanvasRenderingContext2D', 'OffscreenCanvasRenderingContext2D', 'WebGLRenderingContext', 'WebGL2RenderingContext'].forEach(function (kind) {
    ['drawImage', 'createPattern', 'texImage2D', 'texSubImage2D', 'texImage3D', 'texSubImage3D'].forEach(function (name) {
      marking(proto(kind), name, ownCanvas);
    });
  });
  marking(proto('ImageBitmapRenderingContext'), 'transferFromImageBitmap', ownCanvas);
  // Reads refuse a marked canvas.
  var guarded = function (owner, name, canvasOf, after) {
    var f = owner && owner[name];
    if (typeof f !== 'function') return;
    define(owner, name, function () {
      if (tainted.has(canvasOf(this))) refuse();
      var result = f.apply(this, arguments);
      return after ? after(this, result) : result;
    });
  };
  var self = function (canvas) { return canvas; };
  guarded(proto('HTMLCanvasElement'), 'toDataURL', self);
  guarded(proto('HTMLCanvasElement'), 'toBlob', self);
  guarded(proto('HTMLCanvasElement'), 'captureStream', self);
  guarded(proto('OffscreenCanvas'), 'convertToBlob', self);
  guarded(proto('OffscreenCanvas'), 'transferToImageBitmap', self);
  ['CanvasRenderingContext2D', 'OffscreenCanvasRenderingContext2D'].forEach(function (kind) {
    guarded(proto(kind), 'getImageData', ownCanvas);
  });
  guarded(proto('WebGLRenderingContext'), 'readPixels', ownCanvas);
  guarded(proto('WebGL2RenderingContext'), 'readPixels', ownCanvas);
  // A bitmap made of a file's pixels carries the mark on.
  var bitmap = window.createImageBitmap;
  if (typeof bitmap === 'function')
    define(window, 'createImageBitmap', function (source) {
      var marked = fromFile(source);
      return bitmap.apply(this, arguments).then(function (b) { if (marked) tainted.add(b); return b; });
    });
  define(window, 'VideoFrame', undefined);
})();)JS").arg(QLatin1String(LocalFiles::Scheme));
}

// Works through the page's own script collection, so it reaches documents created after the call,
// not one already shown. The script is put into web pages too and decides for itself whether to
// act, so one call per page is enough, whatever addresses it goes to later. The page must not be
// null.
void install(QWebEnginePage *page)
{
    QWebEngineScript guard;
    guard.setName(QStringLiteral("corvane-local-reads"));
    // At a later point the page's scripts could already hold the unwrapped toDataURL, or have
    // drawn a picture onto a canvas that was never marked.
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The page's own world: that is where its scripts read.
    guard.setWorldId(QWebEngineScript::MainWorld);
    // Each frame has a window and canvas prototypes of its own, so wrapping those of the top
    // document does nothing for a frame. The engine runs a script in the top document alone unless
    // told otherwise.
    guard.setRunsOnSubFrames(true);
    guard.setSourceCode(script());
    // The collection takes a copy, so the local object may go at the end of this function; a
    // change made to it after this line would have no effect.
    page->scripts().insert(guard);
}

} // namespace LocalReads
