// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/LocalFiles.h"
#include "browser/LocalFileHandler.h"

#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace LocalFiles {

void registerScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(Scheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(Scheme);
    // Addresses are paths, resolved as file: ones are (../ included).
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // NoAccessAllowed: each document an opaque origin of its own, so frames,
    // workers and XMLHttpRequest of other files are cross-origin. Not a
    // LocalScheme: such an origin could load none of its own files. Cors:
    // module scripts and fonts load in CORS mode. The Fetch API is not
    // allowed for the scheme at all.
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed | QWebEngineUrlScheme::CorsEnabled
                    | QWebEngineUrlScheme::ViewSourceAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void serve(QWebEngineProfile *profile)
{
    profile->installUrlSchemeHandler(Scheme, new LocalFileHandler(profile));
}

bool isServed(const QUrl &url)
{
    return url.scheme() == QLatin1String(Scheme);
}

QUrl served(const QUrl &url)
{
    if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir())
        return url;
    QUrl out;
    out.setScheme(QLatin1String(Scheme));
    out.setPath(url.path(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.hasQuery())
        out.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.hasFragment())
        out.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return out;
}

QUrl shownAs(const QUrl &url)
{
    if (!isServed(url))
        return url;
    QUrl out = QUrl::fromLocalFile(url.path());
    if (url.hasQuery())
        out.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.hasFragment())
        out.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return out;
}

bool mayRequest(const QUrl &initiator, const QUrl &firstParty, const QUrl &target, Request kind)
{
    // A local page's own origin is opaque and reaches here empty; any other
    // origin that asks is a web page's, or a listing's (file:).
    const bool localAsks = initiator.isEmpty() || isServed(initiator) || initiator.isLocalFile();
    if (isServed(target)) {
        if (!localAsks || kind == Request::Read)
            return false;
        return kind == Request::Navigate || isServed(firstParty);
    }
    // file: is left for folders the user opens; a page loads nothing from it.
    if (target.isLocalFile())
        return kind == Request::Navigate && (initiator.isEmpty() || initiator.isLocalFile());
    return true;
}

} // namespace LocalFiles
