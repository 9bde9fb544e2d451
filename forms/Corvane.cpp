// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "forms/Corvane.h"
#include "app/WindowFlow.h"
#include "browser/EngineBrowser.h"
#include "browser/StartPage.h"
#include "forms/Clock.h"
#include "forms/PageZoom.h"
#include "forms/Unit4.h"
#include "platform/Accessible.h"
#include "platform/Keys.h"
#include "app/Fades.h"

// Handlers of the device window: its timers, painted buttons, keys and browser events arrive here
// and drive the browser, the window flow or a control. PageZoom is the shared state: the zoom
// buttons change it, and document completion writes it to each finished page. loadDescription has
// to make the controls and the browser before a handler runs, since the handlers use those
// pointers unchecked.
TForm1 *Form1 = nullptr;
double PageZoom = 0;

QString zoomText(double zoom)
{
    return QStringLiteral("Zoom %1 %").arg(qRound(zoom * 100));
}

std::function<TWebBrowser *(QWidget *)> TForm1::browserFactory = [](QWidget *parent) {
    return new TEngineBrowser(parent);
};
std::function<QString()> TForm1::startPage = startPageUrl;

TForm1::TForm1()
{
    loadDescription();
}

void TForm1::FormCreate()
{
    WebBrowser1->Navigate(startPage());
    // The window starts fully transparent; the ticks of Timer2 raise it to 255.
    setAlphaBlendValue(0);
    PageZoom = Zoom::Initial;
    WebBrowser1->setEarlyZoom(PageZoom);
}

void TForm1::Timer1Timer()
{
    WindowFlow::endSplash();
}

void TForm1::Timer2Timer()
{
    setAlphaBlendValue(Fade::up(AlphaBlendValue()));
    // The timer has to stop at exactly 255, as one more step would bring the value round to the
    // transparent end.
    if (AlphaBlendValue() == 255)
        Timer2->setEnabled(false);
}

void TForm1::Timer3Timer()
{
    Label6->setCaption(deviceClockText(QTime::currentTime(), QLocale::system()));
}

void TForm1::Image2Click()
{
    Edit1->letGo();
    WebBrowser1->Navigate(Edit1->text());
}

void TForm1::Image3Click()
{
    WindowFlow::toHomeScreen();
}

void TForm1::Image5Click()
{
    WebBrowser1->GoBack();
}

void TForm1::Image6Click()
{
    WebBrowser1->GoForward();
}

void TForm1::Image7Click()
{
    PageZoom = Zoom::out(PageZoom);
    WebBrowser1->setEarlyZoom(PageZoom);
    WebBrowser1->setBodyZoom(PageZoom);
    tellZoom();
}

void TForm1::Image8Click()
{
    PageZoom = Zoom::in(PageZoom);
    WebBrowser1->setEarlyZoom(PageZoom);
    WebBrowser1->setBodyZoom(PageZoom);
    tellZoom();
}

void TForm1::tellZoom()
{
    Notice1->announce(zoomText(PageZoom));
    Image7->accessibleChanged();
    Image8->accessibleChanged();
}

void TForm1::tellPage()
{
    const QString title = Label1->Caption();
    const QString name = title.isEmpty() ? windowTitle() : title + QStringLiteral(" \u2013 ") + windowTitle();
    if (name != accessibleName())
        setAccessibleName(name);
    // While the keys are on the screen the page is what the user reads next;
    // in the address bar the user is typing, and stays there. A frame that
    // loads late (an advertisement) would send the reader back to the top.
    if (Edit2->hasFocus() && !WebBrowser1->forFrame())
        tellDocumentFocused(WebBrowser1, title, [this] { return Edit2->hasFocus(); });
}

void TForm1::About1Click()
{
    Form4->Show();
}

void TForm1::Exit1Click()
{
    WindowFlow::exitFromDevice();
}

void TForm1::Edit1KeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != VK::Return)
        return;
    Edit1->letGo();
    WebBrowser1->Navigate(Edit1->text());
}

void TForm1::Edit2KeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == VK::Down)
        WebBrowser1->scrollBy(0, 10);
    if (key == VK::Up)
        WebBrowser1->scrollBy(0, -10);
    if (key == VK::Right)
        WebBrowser1->scrollBy(10, 0);
    if (key == VK::Left)
        WebBrowser1->scrollBy(-10, 0);
}

void TForm1::WebBrowser1CommandStateChange(int command, bool enable)
{
    if (command == TWebBrowser::NavigateForward)
        Image6->setEnabled(enable);
    if (command == TWebBrowser::NavigateBack)
        Image5->setEnabled(enable);
}

void TForm1::WebBrowser1NavigateComplete2()
{
    // What the user is typing stays; the page's address comes back once the
    // user has sent the text or left the bar.
    if (!Edit1->isBeingEdited())
        Edit1->setText(WebBrowser1->LocationURL());
    // Last, because a failed page access throws: the address bar is up to date by then.
    Label1->setCaption(WebBrowser1->documentTitle());
}

void TForm1::WebBrowser1DocumentComplete()
{
    Label1->setCaption(WebBrowser1->styleBodyAndReadTitle({
        {QStringLiteral("borderStyle"), QStringLiteral("none")},
        {QStringLiteral("overflowX"), QStringLiteral("visible")},
        {QStringLiteral("overflowY"), QStringLiteral("visible")},
    }));
    tellPage();
}

void TForm1::WebBrowser1ProgressChange(int progress, int progressMax)
{
    ProgressBar1->setMax(progressMax);
    ProgressBar1->setPosition(progress);
    // A progress of -1 hides the line, while 0 still shows it.
    ProgressBar1->setVisible(progress >= 0);
}

void TForm1::FormMouseWheelDown()
{
    WebBrowser1->scrollBy(0, 10);
}

void TForm1::FormMouseWheelUp()
{
    WebBrowser1->scrollBy(0, -10);
}

void TForm1::FocusUrlBar()
{
    Edit1->setFocus(Qt::ShortcutFocusReason);
    Edit1->selectAll();
}

void TForm1::Edit1Escape()
{
    // What the user typed goes: the bar says where the screen is again.
    Edit1->letGo();
    Edit1->setText(WebBrowser1->LocationURL());
    Edit2->setFocus(Qt::ShortcutFocusReason);
}

void TForm1::MenuKey()
{
    PopupMenu1->Popup(Edit1->mapToGlobal(QPoint(0, Edit1->height())));
    // Opened by a key, the menu is read from its first item.
    PopupMenu1->menu()->setActiveAction(PopupMenu1->menu()->actions().value(0));
}

void TForm1::ReloadKey(bool bypassCache)
{
    WebBrowser1->Reload(bypassCache);
}

void TForm1::InspectKey()
{
    WebBrowser1->Inspect();
}

void TForm1::CaptureKey()
{
    WebBrowser1->CaptureScreen();
}
