#include "forms/Unit3.h"
#include "app/WindowFlow.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3()
{
    loadDescription();
}

void TForm3::FormHide()
{
    WindowFlow::startDeviceFadeIn();
}
