// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QWebEngineUrlSchemeHandler>

// Serves the local-file scheme from the disk: regular files only. A pipe,
// socket or device fails at once without being waited on, and a folder gives
// no listing. Of requests in CORS mode only scripts and fonts are served.
class LocalFileHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};
