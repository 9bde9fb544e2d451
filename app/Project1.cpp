// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"
#include "app/CreateForms.h"
#include "app/PageAccessibility.h"
#include "app/Startup.h"
#include "app/WindowFlow.h"
#include "browser/AddressPolicy.h"
#include "browser/LocalFiles.h"
#include "forms/Corvane.h"
#include "platform/Application.h"
#include "platform/EndSignals.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {
QStringList arguments(int argc, char *argv[])
{
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}
} // namespace

int main(int argc, char *argv[])
{
    // Help, the version and a mistake end before anything starts.
    const CommandLine::Request request = CommandLine::read(arguments(argc, argv));
    if (request.action != CommandLine::Action::Run) {
        const bool mistake = request.action == CommandLine::Action::Mistake;
        std::fputs(request.message.toLocal8Bit().constData(), mistake ? stderr : stdout);
        return mistake ? 2 : 0;
    }
    // A relative file is read from the folder the program was started in.
    if (!request.start.isEmpty()) {
        const QString start = AddressPolicy::fromUserInput(request.start, QDir::currentPath()).toString();
        TForm1::startPage = [start] { return start; };
    }
    prepareProcess();
    preparePageAccessibility();
    // The engine takes schemes only from before the application object.
    LocalFiles::registerScheme();
    QApplication qtApplication(argc, argv);
    processStarted();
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
