// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Floor of the start-up figure: a program that links the web engine, as ours
// does, and maps a plain window of the splash's size. Run with
// QT_XCB_GL_INTEGRATION=none it is the floor without a GL driver. With
// --line-edit it first makes a hidden line edit, as our device window holds
// two: Qt lays out an edit's empty text when it is made, which loads the
// font database before any window can be mapped.
#include <QApplication>
#include <QLineEdit>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

int main(int argc, char *argv[])
{
    // What the engine's view needs before the application object, where there is GL.
    if (qgetenv("QT_XCB_GL_INTEGRATION") != "none")
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::unique_ptr<QLineEdit> edit;
    if (app.arguments().contains(QStringLiteral("--line-edit")))
        edit = std::make_unique<QLineEdit>(); // never shown
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("floor window"));
    window.resize(281, 169);
    window.show();
    // Referenced, never run: the engine's library must be loaded as ours is.
    if (argc > 99)
        QWebEngineView view;
    return app.exec();
}
