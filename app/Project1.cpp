// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/CreateForms.h"
#include "app/PageAccessibility.h"
#include "app/Startup.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareProcess();
    preparePageAccessibility();
    QApplication qtApplication(argc, argv);
    processStarted();
    // The title comes from the program file itself, not from the name its
    // caller gave it in argv[0].
    TApplication application(QCoreApplication::applicationFilePath());
    Application->Initialize();
    createForms(*Application);
    const int status = Application->Run();
    Application->DestroyForms();
    return status;
}
