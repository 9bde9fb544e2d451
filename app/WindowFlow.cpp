// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/WindowFlow.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"

namespace WindowFlow {

void endSplash()
{
    Form3->Close();
    Form1->Timer1->setEnabled(false);
    Form1->Show();
}

void startDeviceFadeIn()
{
    Form1->Timer2->setEnabled(true);
}

void toHomeScreen()
{
    // Going home is going elsewhere: a failing page may report again.
    if (Application)
        Application->forgetRepeatedErrors();
    Form1->setFormVisible(false);
    Form2->setFormVisible(true);
}

void backToDevice()
{
    // A fade-in still running would step against the fade-out for ever.
    Form2->Timer3->setEnabled(false);
    Form2->setAlphaBlendValue(255);
    Form2->Timer2->setEnabled(true);
}

void handOverToDevice()
{
    Form2->Timer2->setEnabled(false);
    Form2->Hide();
    Form1->setAlphaBlendValue(0);
    Form1->Show();
    Form1->Timer2->setEnabled(true);
}

void exitFromHome()
{
    Form1->Close();
    Form2->Close();
}

void exitFromDevice()
{
    Form1->Close();
    Form2->Close();
    Form3->Close();
}

} // namespace WindowFlow
