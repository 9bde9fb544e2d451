// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Controls.h"
#include "platform/Edit.h"
#include "platform/FocusMark.h"
#include "platform/Form.h"
#include "platform/PopupMenu.h"
#include "platform/Timer.h"

#include <functional>

class TWebBrowser;

// The device window: the handset held sideways with the simulated screen.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    // Makes the simulated screen; tests put a recording one in its place.
    static std::function<TWebBrowser *(QWidget *parent)> browserFactory;
    static std::function<QString()> startPage;

    TImage *Image1, *Image2, *Image3, *Image5, *Image6;
    TLabel *Label1;
    TImage *Image7, *Image8, *Image9;
    TLabel *Label6;
    TImage *Image4;
    TProgressBar *ProgressBar1;
    TFocusMark *FocusMark1;
    TNotice *Notice1;
    // Made once the window is about to show (TForm::buildLater).
    TEdit *Edit2 = nullptr, *Edit1 = nullptr;
    TWebBrowser *WebBrowser1;
    TTimer *Timer1, *Timer2, *Timer3;
    TPopupMenu *PopupMenu1;

    void FormCreate();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Image2Click();
    void Image3Click();
    void Image5Click();
    void Image6Click();
    void Image7Click();
    void Image8Click();
    void About1Click();
    void Exit1Click();
    void Edit1KeyDown(int key, Qt::KeyboardModifiers shift);
    void Edit2KeyDown(int key, Qt::KeyboardModifiers shift);
    void WebBrowser1CommandStateChange(int command, bool enable);
    void WebBrowser1NavigateComplete2();
    void WebBrowser1DocumentComplete();
    void WebBrowser1ProgressChange(int progress, int progressMax);
    void FormMouseWheelDown();
    void FormMouseWheelUp();
    // Keyboard routes beside the mouse's.
    void FocusUrlBar();
    void Edit1Escape();
    void MenuKey();
    // The web developer's keys.
    void ReloadKey(bool bypassCache);
    void InspectKey();
    void CaptureKey();

private:
    void loadDescription();
    void loadInputs();
    // What assistive technology is told of a new zoom and of a page shown.
    void tellZoom();
    void tellPage();
};

extern TForm1 *Form1;
extern double PageZoom;
