#include "app/CreateForms.h"
#include "app/PageAccessibility.h"
#include "app/Startup.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qtApplication(argc, argv);
    processStarted();
    // The engine starts with the first form.
    preparePageAccessibility();
    TApplication application(QString::fromLocal8Bit(argv[0]));
    Application->Initialize();
    createForms(*Application);
    const int status = Application->Run();
    Application->DestroyForms();
    return status;
}
