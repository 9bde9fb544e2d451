// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "browser/WebBrowser.h"
#include "platform/Exception.h"

#include <QStringList>

// Records what the forms ask of the simulated screen; can be told to fail.
class FakeBrowser : public TWebBrowser {
    Q_OBJECT
public:
    using TWebBrowser::TWebBrowser;

    QStringList calls;
    QString location = QStringLiteral("about:blank");
    QString title;
    QString failOn; // a call starting with this text throws
    double earlyZoom = 0; // not a page access: kept apart from the calls

    void Navigate(const QString &url) override { record(QStringLiteral("Navigate ") + url); }
    void GoBack() override { record(QStringLiteral("GoBack")); }
    void GoForward() override { record(QStringLiteral("GoForward")); }
    QString LocationURL() const override { return location; }
    QString documentTitle() override
    {
        record(QStringLiteral("title"));
        return title;
    }
    void setBodyZoom(double zoom) override { setBodyStyle(QStringLiteral("zoom"), zoom); }
    // One access, recorded step by step so that order and stop show.
    QString styleBodyAndReadTitle(const QList<BodyStyle> &styles) override
    {
        for (const BodyStyle &style : styles)
            setBodyStyle(style.property, style.value);
        return documentTitle();
    }
    void scrollBy(int x, int y) override { record(QStringLiteral("scrollBy %1,%2").arg(x).arg(y)); }
    void setEarlyZoom(double zoom) override { earlyZoom = zoom; }
    void Reload(bool bypassCache) override { record(bypassCache ? QStringLiteral("Reload bypassing the cache") : QStringLiteral("Reload")); }
    void Inspect() override { record(QStringLiteral("Inspect")); }
    void CaptureScreen() override { record(QStringLiteral("CaptureScreen")); }
    void CaptureHandset() override { record(QStringLiteral("CaptureHandset")); }

    void emitCommandState(int command, bool enable) { Q_EMIT CommandStateChange(command, enable); }
    void emitNavigateComplete() { Q_EMIT NavigateComplete2(); }
    void emitDocumentComplete() { Q_EMIT DocumentComplete(); }
    void emitProgress(int progress, int progressMax) { Q_EMIT ProgressChange(progress, progressMax); }

private:
    void setBodyStyle(const QString &property, const QVariant &value)
    {
        record(QStringLiteral("style %1=%2").arg(property, value.toString()));
    }
    void record(const QString &call)
    {
        calls << call;
        if (!failOn.isEmpty() && call.startsWith(failOn))
            throw Exception(QStringLiteral("Cannot read properties of null (reading 'style')"));
    }
};
