// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/CreateForms.h"
#include "app/PageAccessibility.h"
#include "app/Startup.h"
#include "app/WindowFlow.h"
#include "platform/Application.h"
#include "platform/EndSignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qtApplication(argc, argv);
    processStarted();
    // The engine starts with the first form.
    preparePageAccessibility();
    // The title comes from the program file itself, not from the name its
    // caller gave it in argv[0].
    TApplication application(QCoreApplication::applicationFilePath());
    Application->Initialize();
    createForms(*Application);
    // A signal to end is the user's Exit; the status still tells which it was.
    EndSignals ending([] { WindowFlow::exitFromDevice(); });
    const int status = Application->Run();
    Application->DestroyForms();
    return ending.received() ? 128 + ending.received() : status;
}
