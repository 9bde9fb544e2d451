// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The engine's own share of a page's settling: a plain web view of the screen's
// size, with the engine set up as ours is, and nothing else of ours.
#include "app/Startup.h"

#include <QApplication>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication app(argc, argv);
    QWebEngineProfile profile; // off the record, as ours
    QWebEnginePage page(&profile);
    QWebEngineView view;
    view.setPage(&page);
    view.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setWindowTitle(QStringLiteral("bare view"));
    view.setGeometry(0, 0, 484, 200);
    if (argc > 1)
        view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    // Without a window manager nobody else gives it the keys.
    view.activateWindow();
    view.setFocus();
    return app.exec();
}
