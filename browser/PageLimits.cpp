// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/PageLimits.h"
#include "browser/LocalFiles.h"
#include "browser/LocalReads.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace {
// A frame, stylesheet, script, picture, font or media is shown or run; what
// else a page asks for (fetch, XMLHttpRequest, preload, prefetch, workers,
// beacons) hands the content itself to its script.
LocalFiles::Request kindOf(const QWebEngineUrlRequestInfo &info)
{
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        return LocalFiles::Request::Navigate;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return LocalFiles::Request::Load;
    default:
        return LocalFiles::Request::Read;
    }
}

class LocalFilesStayPrivate : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!LocalFiles::mayRequest(info.initiator(), info.firstPartyUrl(), info.requestUrl(), kindOf(info)))
            info.block(true);
    }
};
} // namespace

namespace PageLimits {

void restrictProfile(QWebEngineProfile *profile)
{
    QWebEngineSettings *settings = profile->settings();
    // Local pages come through the program's own scheme; file: is left for
    // the folders the user opens, whose listings load nothing else.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    LocalFiles::serve(profile);
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    profile->setUrlRequestInterceptor(new LocalFilesStayPrivate(profile));
}

void restrictPage(QWebEnginePage *page)
{
    LocalReads::install(page);
    // The handset is a picture: it has no camera, microphone or position of
    // its own, and notifications, pointer lock and screen capture would reach
    // the desktop. The page hears "denied" at once, as from a browser where
    // the user blocked the site, and has no prompt to raise again and again.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 asks through QWebEnginePermission; the feature signal is deprecated there.
    QObject::connect(page, &QWebEnginePage::permissionRequested, page,
                     [](QWebEnginePermission permission) { permission.deny(); });
#else
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
#endif
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

} // namespace PageLimits
