// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/CreateForms.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"

// Fills the four form pointers before the message loop runs, since WindowFlow later reaches each
// window through them without null checks.
void createForms(TApplication &application)
{
    application.CreateForm(Form1);
    application.CreateForm(Form3);
    application.CreateForm(Form2);
    application.CreateForm(Form4);
}
