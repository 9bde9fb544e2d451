// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QWebEnginePage;
class QWidget;

// Addresses that another program would open (mailto:, tel:, ssh: ...). The
// engine never hands them over itself: the user is asked first, one question
// at a time, and only Open starts the program, never as root. A page gets one
// question for each click or key press in the screen, and none without. The
// question opens away from the pointer, and its buttons wait for a deliberate
// press (PressDelay).
class ExternalLinks : public QObject {
    Q_OBJECT
public:
    ExternalLinks(QWebEnginePage *page, QWidget *screen);
    ~ExternalLinks() override;

    // A page asks for it.
    void request(const QUrl &url);
    // The user typed it.
    void ask(const QUrl &url);
    // The question on screen, if any.
    QMessageBox *question() const { return m_question; }

    static std::function<bool()> runningAsRoot;
    // How long the user's input lets a page ask, as long as the engine's
    // own activation by a click lasts.
    static constexpr int InputLifetime = 5000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_screen;
    QElapsedTimer m_input;
    QPointer<QMessageBox> m_question;
};
