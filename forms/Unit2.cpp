// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "forms/Unit2.h"
#include "app/Fades.h"
#include "app/WindowFlow.h"
#include "forms/Clock.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2()
{
    loadDescription();
}

void TForm2::FormShow()
{
    // Every showing starts with the keys on the browser icon.
    setFocusedControl(Label3);
    setAlphaBlendValue(0);
    Timer3->setEnabled(true);
}

void TForm2::Timer1Timer()
{
    Label1->setCaption(homeClockText(QTime::currentTime(), QLocale::system()));
}

void TForm2::Timer2Timer()
{
    setAlphaBlendValue(Fade::down(AlphaBlendValue()));
    if (AlphaBlendValue() != 0)
        return;
    WindowFlow::handOverToDevice();
}

void TForm2::Timer3Timer()
{
    setAlphaBlend(true);
    setAlphaBlendValue(Fade::up(AlphaBlendValue()));
    if (AlphaBlendValue() == 255)
        Timer3->setEnabled(false);
}

void TForm2::Label2MouseEnter()
{
    Image2->setVisible(true);
}

void TForm2::Label2MouseLeave()
{
    Image2->setVisible(false);
}

void TForm2::FormClose()
{
    // Shown, the home screen is the program's only window: closing it must
    // not leave a program running with nothing on screen.
    WindowFlow::exitFromHome();
}

void TForm2::Label2MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton)
        WindowFlow::exitFromHome();
}

void TForm2::Label3MouseEnter()
{
    Image3->setVisible(true);
}

void TForm2::Label3MouseLeave()
{
    Image3->setVisible(false);
}

void TForm2::Label3Click()
{
    WindowFlow::backToDevice();
}
