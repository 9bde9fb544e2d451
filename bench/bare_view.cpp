// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// The engine's own share of a page's settling: a plain web view of the screen's
// size, with the engine set up as ours is, and nothing else of ours.
//   bench_bare_view [--key-step] [URL]
// --key-step: the page at the handset's starting zoom, and Down and Up
// scroll it 10 screen pixels a press or repeat, by a script, as the
// handset's keys do, in place of the engine's own keys.
#include "app/Startup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
constexpr double Zoom = 0.62;

class KeyStep : public QObject {
public:
    explicit KeyStep(QWebEnginePage *page) : m_page(page) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Down && key != Qt::Key_Up)
            return false;
        if (event->type() == QEvent::KeyPress)
            m_page->runJavaScript(QStringLiteral("scrollBy(0, %1 / %2)").arg(key == Qt::Key_Down ? 10 : -10).arg(Zoom));
        return true;
    }

private:
    QWebEnginePage *m_page;
};
} // namespace

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool keyStep = args.removeAll(QStringLiteral("--key-step")) > 0;
    QWebEngineProfile profile; // off the record, as ours
    QWebEnginePage page(&profile);
    QWebEngineView view;
    view.setPage(&page);
    view.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setWindowTitle(QStringLiteral("bare view"));
    view.setGeometry(0, 0, 484, 200);
    KeyStep step(&page);
    if (keyStep) {
        app.installEventFilter(&step);
        // The engine may drop the factor with the site: set as each page commits.
        QObject::connect(&page, &QWebEnginePage::urlChanged, &page, [&page] { page.setZoomFactor(Zoom); });
    }
    if (!args.isEmpty())
        view.load(QUrl(args.first()));
    view.show();
    // Without a window manager nobody else gives it the keys.
    view.activateWindow();
    view.setFocus();
    return app.exec();
}
