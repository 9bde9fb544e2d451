// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/PageLimits.h"
#include "browser/AddressPolicy.h"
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
// A fetch or XMLHttpRequest hands the content itself to the script, and so
// does a worker's script, which runs with the page's origin (a browser starts
// none from a local file). Everything else the engine loads to show or run.
AddressPolicy::Request kindOf(const QWebEngineUrlRequestInfo &info)
{
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return AddressPolicy::Request::Read;
    default:
        return AddressPolicy::Request::Load;
    }
}

class LocalFilesStayPrivate : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (!AddressPolicy::mayRequest(info.initiator(), info.requestUrl(), kindOf(info)))
            info.block(true);
    }
};
} // namespace

namespace PageLimits {

void restrictProfile(QWebEngineProfile *profile)
{
    QWebEngineSettings *settings = profile->settings();
    // The engine's own checks let a local page load nothing from another file
    // or the web unless these are on; with them on, its script could also read
    // every other local file, which the interceptor and LocalReads refuse.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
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
