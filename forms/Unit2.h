// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Controls.h"
#include "platform/FocusMark.h"
#include "platform/Form.h"
#include "platform/Timer.h"

// The home screen: the handset upright with its exit and browser icons.
class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();

    TImage *Image1;
    TLabel *Label1;
    TImage *Image2;
    TLabel *Label2;
    TImage *Image3;
    TLabel *Label3;
    TFocusMark *FocusMark1;
    TTimer *Timer1, *Timer2, *Timer3;

    void FormShow();
    void FormClose();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Label2MouseEnter();
    void Label2MouseLeave();
    void Label2MouseDown(Qt::MouseButton button);
    void Label3MouseEnter();
    void Label3MouseLeave();
    void Label3Click();

private:
    void loadDescription();
};

extern TForm2 *Form2;
