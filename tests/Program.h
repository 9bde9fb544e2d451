// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "app/CreateForms.h"
#include "FakeBrowser.h"
#include "browser/EngineBrowser.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QWebEngineView>
#include <QTest>
#include <QWebEnginePage>
#include <memory>

// The four windows created as the entry point creates them, with a recording
// screen, ticks driven by hand and error reports collected.
struct Program {
    explicit Program(const QString &failOn = {})
    {
        TForm1::browserFactory = [this, failOn](QWidget *parent) {
            browser = new FakeBrowser(parent);
            browser->failOn = failOn;
            return browser;
        };
        TForm1::startPage = [] { return QStringLiteral("http://127.0.0.1:1/readme.htm"); };
        create();
    }
    // With the real screen: a web engine view and the given start page.
    Program(std::function<TWebBrowser *(QWidget *)> realScreen, std::function<QString()> startPage,
            bool realTimers = false)
        : m_realTimers(realTimers)
    {
        TForm1::browserFactory = std::move(realScreen);
        TForm1::startPage = std::move(startPage);
        create();
    }
    void create()
    {
        TTimer::setDrivenByHand(!m_realTimers);
        app = std::make_unique<TApplication>(QStringLiteral("/usr/bin/corvane"));
        app->Initialize();
        app->setExceptionSink([this](const QString &title, const QString &text) { errors << title + ": " + text; });
        createForms(*app);
        app->ShowMainForm();
        if (browser)
            browser->failOn.clear();
    }
    Program(const Program &) = delete;
    ~Program()
    {
        app->DestroyForms();
        Form1 = nullptr;
        Form2 = nullptr;
        Form3 = nullptr;
        Form4 = nullptr;
    }
    static void ticks(TTimer *timer, int count)
    {
        for (int i = 0; i < count; ++i)
            timer->Tick();
    }

    // The program with the real screen on that start page, past the splash
    // and the device window's fade-in.
    static std::unique_ptr<Program> withEngine(const QString &startUrl)
    {
        auto program = std::make_unique<Program>([](QWidget *parent) { return new TEngineBrowser(parent); },
                                                 [startUrl] { return startUrl; });
        Form1->Timer1->Tick();
        ticks(Form1->Timer2, 17);
        return program;
    }
    // An address typed into the URL bar, then Enter.
    static void type(const QString &address)
    {
        Form1->Edit1->setText(address);
        QTest::keyClick(Form1->Edit1, Qt::Key_Return);
    }

    bool m_realTimers = false;
    // With the real screen: the page with this title is shown and done loading.
    static bool pageShown(const QString &title, int timeout = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeout) {
            if (Form1->Label1->Caption() == title && !static_cast<TEngineBrowser *>(Form1->WebBrowser1)->page()->isLoading())
                return true;
            QTest::qWait(20);
        }
        const QWebEnginePage *page = static_cast<TEngineBrowser *>(Form1->WebBrowser1)->page();
        qWarning() << "title line:" << Form1->Label1->Caption().left(80) << "page:" << page->url().toString().left(80)
                   << (page->isLoading() ? "loading" : "loaded") << "engine's title:" << page->title().left(80);
        return false;
    }

    // The page's own menu, opened by a right click on the view at that point.
    // A click that comes before the engine takes the page's input is lost:
    // clicks go on until the view asks for its menu. None when it never opens.
    static QMenu *openPageMenu(QWebEngineView *view, QPoint at = QPoint(300, 150))
    {
        QWidget *surface = view->focusProxy() ? view->focusProxy() : view;
        QSignalSpy asked(view, &QWidget::customContextMenuRequested);
        if (!QTest::qWaitFor([&] {
                QTest::mouseClick(surface, Qt::RightButton, {}, at);
                return asked.wait(1000);
            }, 30000))
            return nullptr;
        QMenu *menu = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                    return (menu = m) != nullptr;
            return false;
        }, 30000);
        return menu;
    }

    std::unique_ptr<TApplication> app;
    FakeBrowser *browser = nullptr;
    QStringList errors;
};
