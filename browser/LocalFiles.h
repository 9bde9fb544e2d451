// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QUrl>

class QWebEngineProfile;

// Local pages are served through a scheme of the program's own, whose every
// document has an origin of its own (an opaque one): the engine's origin
// rules then keep a local page's script from reading any other file, while
// the page still loads its stylesheets, pictures, scripts, fonts and frames.
// The user sees and types file: addresses; the scheme's lives inside.
// No window needed; the engine is only told of the scheme.
namespace LocalFiles {

constexpr char Scheme[] = "corvane-file";

// Before the engine starts: the engine learns schemes only then.
void registerScheme();
// The profile serves the scheme from the disk from now on.
void serve(QWebEngineProfile *profile);

// A local file's address as the scheme serves it; any other as it is. A
// folder stays file: (the engine lists it for the user; it gives no page a
// listing).
QUrl served(const QUrl &url);
// The file: address of what the scheme serves; any other as it is.
QUrl shownAs(const QUrl &url);
bool isServed(const QUrl &url);

enum class Request {
    Navigate, // the top document: typed, from history, or a link followed
    Load,     // a frame, stylesheet, script, picture, font, media: shown or run
    Read,     // fetch, XMLHttpRequest, preload, worker and the rest: the content itself
};
// What a page may ask of a local file. firstParty is the top document's
// address, initiator the origin that asks (empty for the user, and for the
// opaque origins of local pages).
bool mayRequest(const QUrl &initiator, const QUrl &firstParty, const QUrl &target, Request kind);

} // namespace LocalFiles
