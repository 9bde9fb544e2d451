// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QEventLoop;
class QLineEdit;
class QPushButton;

// A page's dialog drawn over the simulated screen, as a handset shows it: it
// covers the page only, so the rest of the program stays usable, and leaving
// the page dismisses it. The page's text is shown as plain text.
class ScreenDialog : public QWidget {
    Q_OBJECT
public:
    enum class Answer { Ok, Cancel, Dismissed };
    struct Request {
        QString title;
        QString message;
        bool cancel = false;   // an OK and Cancel question
        bool input = false;    // asks for a line of text
        QString value;         // the text offered
        bool offerSilence = false;
    };

    ScreenDialog(QWidget *screen, const Request &request);
    ~ScreenDialog() override;

    // Shows the dialog over the whole screen and waits for the answer; a
    // dismiss(), the dialog's destruction or the program's end ends the wait.
    Answer exec();
    // Shows the dialog without waiting; it goes once answered. For the
    // program's own notices, which leave the focus in a text field where it is.
    void open();
    void dismiss();
    void answer(Answer answer);

    QString value() const;
    QCheckBox *silenceOffer() const { return m_silence; }
    bool silenceChosen() const;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showOverScreen(bool takeFocus);

    QLineEdit *m_input = nullptr;
    QCheckBox *m_silence = nullptr;
    QPushButton *m_ok = nullptr;
    QEventLoop *m_loop = nullptr;
    Answer m_answer = Answer::Dismissed;
    QPointer<QWidget> m_focusBefore;
    bool m_goesWhenAnswered = false;
};
