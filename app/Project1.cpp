#include "app/Startup.h"
#include "forms/Corvane.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareProcess();
    QApplication qtApplication(argc, argv);
    TApplication application(QString::fromLocal8Bit(argv[0]));
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form3);
    Application->CreateForm(Form2);
    Application->CreateForm(Form4);
    const int status = Application->Run();
    Application->DestroyForms();
    return status;
}
