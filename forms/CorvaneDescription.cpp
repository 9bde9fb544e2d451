// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Window description of the device window: controls, places, looks, handlers.
#include "browser/WebBrowser.h"
#include "forms/Corvane.h"
#include "forms/PageZoom.h"
#include "forms/Palette.h"
#include "platform/Shortcuts.h"

#include <limits>

// Builds the device window from descriptions whose handlers are lambdas calling the window's own
// methods. The constructor runs it, and controls are made bottom to top, so moving one changes
// what it covers. Painted controls, screen and timers are made at once, while the address bar, the
// key catcher and the shortcuts wait for loadInputs. Until that has run Edit1 and Edit2 are null,
// and handlers that use them rely on it. Later the screen's events come back through these
// handlers to set the title, the address, the loading line and the history buttons.
void TForm1::loadDescription()
{
    // FormCreate navigates WebBrowser1, so onCreate may run only after the rest of this function
    // has made it. Alpha blending is on from the start because FormCreate sets the value to 0 and
    // Timer2 raises it to 255.
    applyDescription({
        .caption = QStringLiteral("Corvane Web Simulator"),
        .clientSize = {770, 386},
        .color = Palette::Key,
        .transparentColor = Palette::Key,
        .alphaBlend = true,
        .stayOnTop = false,
        .position = TPosition::ScreenCenter,
        .onCreate = [this] { FormCreate(); },
        .onMouseWheelUp = [this] { FormMouseWheelUp(); },
        .onMouseWheelDown = [this] { FormMouseWheelDown(); },
    });

    // Made before Image1, which is handed this pointer. The order of the items counts: MenuKey
    // highlights the first one, here About.
    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"), {
        {.name = QStringLiteral("About1"), .caption = QStringLiteral("About"), .onClick = [this] { About1Click(); }},
        {.name = QStringLiteral("Exit1"), .caption = QStringLiteral("Exit"), .onClick = [this] { Exit1Click(); }},
    });

    // Painted controls, bottom to top.
    Image1 = new TImage(this, {.name = QStringLiteral("Image1"), .left = 0, .top = 0,
        .picture = QStringLiteral(":/assets/device-landscape.svg"), .transparent = true, .dragAutomatic = true});
    Image1->setPopupMenu(PopupMenu1);
    Image2 = new TImage(this, {.name = QStringLiteral("Image2"), .left = 583, .top = 77,
        .picture = QStringLiteral(":/assets/go.svg"), .onClick = [this] { Image2Click(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Go")}});
    Image3 = new TImage(this, {.name = QStringLiteral("Image3"), .left = 626, .top = 156,
        .picture = QStringLiteral(":/assets/home-button.svg"), .hint = QStringLiteral("Desktop"),
        .onClick = [this] { Image3Click(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Home")}});
    // Starts disabled, as there is no history yet; CommandStateChange with NavigateBack (2)
    // switches it, and NavigateForward (1) does the same for Image6.
    Image5 = new TImage(this, {.name = QStringLiteral("Image5"), .left = 154, .top = 321,
        .picture = QStringLiteral(":/assets/back.svg"), .enabled = false, .onClick = [this] { Image5Click(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Back")}});
    Image6 = new TImage(this, {.name = QStringLiteral("Image6"), .left = 296, .top = 321,
        .picture = QStringLiteral(":/assets/forward.svg"), .enabled = false, .onClick = [this] { Image6Click(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Forward")}});
    // The box holds one line of the 13-pixel font, so with top alignment a long title that wraps
    // keeps its first line in place.
    Label1 = new TLabel(this, {.name = QStringLiteral("Label1"), .left = 136, .top = 53, .width = 472, .height = 16,
        .font = {.family = QStringLiteral("Verdana"), .pixelSize = 13, .bold = true},
        .color = QColor(63, 74, 86), .wordWrap = true, .alignment = Qt::AlignHCenter | Qt::AlignTop,
        .accessible = {.role = QAccessible::StaticText, .description = QStringLiteral("Page title")}});
    // Availability compares the texts, not the numbers. From 0.62 the steps go to 0.52 and then,
    // as 0.42 is below the bound, to 0.5; there another step still reads "Zoom 50 %" and the
    // button counts as unavailable. tellZoom reports the change after each click.
    Image7 = new TImage(this, {.name = QStringLiteral("Image7"), .left = 736, .top = 34,
        .picture = QStringLiteral(":/assets/zoom-out.svg"), .hint = QStringLiteral("Zoom out"),
        .onClick = [this] { Image7Click(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Zoom out"),
                       .currentDescription = [] { return zoomText(PageZoom); },
                       .available = [] { return zoomText(Zoom::out(PageZoom)) != zoomText(PageZoom); }}});
    // Comparing texts matters here: five steps up from 0.5 add up to just under 1.0 in floating
    // point, so the next step still changes the number, but both read "Zoom 100 %" and the button
    // is rightly unavailable.
    Image8 = new TImage(this, {.name = QStringLiteral("Image8"), .left = 736, .top = 82,
        .picture = QStringLiteral(":/assets/zoom-in.svg"), .hint = QStringLiteral("Zoom in"),
        .onClick = [this] { Image8Click(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Zoom in"),
                       .currentDescription = [] { return zoomText(PageZoom); },
                       .available = [] { return zoomText(Zoom::in(PageZoom)) != zoomText(PageZoom); }}});
    // Made before Label6, so the clock is painted over this picture where they meet.
    Image9 = new TImage(this, {.name = QStringLiteral("Image9"), .left = 156, .top = 32,
        .picture = QStringLiteral(":/assets/status-overlay.svg")});
    Label6 = new TLabel(this, {.name = QStringLiteral("Label6"), .left = 340, .top = 33,
        .font = {.family = QStringLiteral("Arial"), .pixelSize = 12, .bold = true},
        .color = QColor(58, 58, 58), .autoSize = true,
        .accessible = {.role = QAccessible::StaticText, .description = QStringLiteral("Clock")}});
    Image4 = new TImage(this, {.name = QStringLiteral("Image4"), .left = 564, .top = 321,
        .picture = QStringLiteral(":/assets/rotate.svg"), .hint = QStringLiteral("Rotate Corvane")});
    // Loading line along the foot of the address bar, between the URL field and the page.
    ProgressBar1 = new TProgressBar(this, {.name = QStringLiteral("ProgressBar1"), .left = 126, .top = 109,
        .width = 492, .height = 3, .visible = false, .color = Palette::Progress,
        .accessible = {.role = QAccessible::ProgressBar, .name = QStringLiteral("Loading")}});
    // Made here for its place in the stack, but it gets its targets only in loadInputs, once the
    // inputs exist.
    FocusMark1 = new TFocusMark(this, {.name = QStringLiteral("FocusMark1"), .color = Palette::Progress});
    Notice1 = new TNotice(this, {.name = QStringLiteral("Notice1"),
        .accessible = {.role = QAccessible::Notification}});

    // Windowed controls, above all painted ones. The inputs and their keys
    // come once the window is about to show: the first input made loads the
    // fonts, which would hold the splash back.
    buildLater([this] { loadInputs(); });
    // Not left to loadInputs, because FormCreate already navigates it and loadInputs stacks the
    // inputs under it. A replacement factory has to be set before the window is constructed.
    WebBrowser1 = browserFactory(this);
    // The top edge at 112 is where the loading line ends (109 + 3), so the page does not cover it.
    // A progress of -1 hides that line again.
    WebBrowser1->applyDescription({.name = QStringLiteral("WebBrowser1"), .bounds = {130, 112, 484, 200},
        .onCommandStateChange = [this](int command, bool enable) { WebBrowser1CommandStateChange(command, enable); },
        .onNavigateComplete2 = [this] { WebBrowser1NavigateComplete2(); },
        .onDocumentComplete = [this] { WebBrowser1DocumentComplete(); },
        .onProgressChange = [this](int progress, int progressMax) { WebBrowser1ProgressChange(progress, progressMax); }});
    // Timer1Timer does not stop the timer, so endSplash is called every five seconds for as long
    // as it stays enabled.
    Timer1 = new TTimer(this, {.interval = 5000, .enabled = true, .onTimer = [this] { Timer1Timer(); }});
    // Off at first, so the window stays at alpha 0 until this fade-in is enabled; Timer2Timer
    // switches it off at 255.
    Timer2 = new TTimer(this, {.interval = 10, .enabled = false, .onTimer = [this] { Timer2Timer(); }});
    Timer3 = new TTimer(this, {.interval = 1000, .enabled = true, .onTimer = [this] { Timer3Timer(); }});
}

// The inputs under the screen, bottom to top, their focus ring and the keys.
void TForm1::loadInputs()
{
    // Lies wholly within the screen's area (130 to 614 across, 112 to 312 down) and is covered by
    // it. It exists to hold the focus: arrow keys scroll by 10, and tellPage announces a new page
    // only while it has the focus.
    Edit2 = new TEdit(this, {.name = QStringLiteral("Edit2"), .bounds = {136, 280, 81, 19},
        .tabStop = true, .caretBlinks = false,
        .accessible = {.role = QAccessible::Pane, .name = QStringLiteral("Screen"),
                       .description = QStringLiteral("The arrow keys scroll the page")},
        .onKeyDown = [this](int key, Qt::KeyboardModifiers shift) { Edit2KeyDown(key, shift); }});
    // Return does the same as the go button: it lets the bar go, then navigates to its text.
    Edit1 = new TEdit(this, {.name = QStringLiteral("Edit1"), .bounds = {178, 80, 388, 21},
        .font = {.family = QStringLiteral("Times New Roman"), .pixelSize = 16, .bold = true},
        .color = QColor(128, 128, 128), .background = Palette::WindowBackground, .tabStop = false,
        .maxLength = std::numeric_limits<int>::max(), // the browser refuses what is too long; nothing is cut
        .hint = QStringLiteral("Enter Url"),
        .accessible = {.role = QAccessible::EditableText, .name = QStringLiteral("Address")},
        .onKeyDown = [this](int key, Qt::KeyboardModifiers shift) { Edit1KeyDown(key, shift); }});
    // Made after the screen, they still lie under it.
    Edit2->stackUnder(WebBrowser1);
    // Each call puts its input directly beneath the screen, so this second one leaves Edit1 above
    // Edit2.
    Edit1->stackUnder(WebBrowser1);
    setTabOrderList({Edit2, Edit1, WebBrowser1});
    // The key catcher lies under the page: its ring goes round the screen,
    // clear of the loading line.
    FocusMark1->follow(Edit2, {124, 106, 496, 210});
    // Reaches from 170 to 614 across, past the field's end at 566 to take in the go button at 583,
    // and ends at 107, above the loading line at 109.
    FocusMark1->follow(Edit1, {170, 74, 444, 33}, 8);

    // Edit1 and Edit2 are copied into the list as pointers, so both must exist by now. Menu and
    // Shift+F10 are listed once per input, leaving them to the engine over the page. Ctrl+Equal
    // stands beside Ctrl+Plus for layouts where plus needs Shift, and the keypad keys are separate
    // sequences.
    addShortcuts(this, {
        {.keys = {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)},
         .onActivated = [this] { FocusUrlBar(); }},
        {.keys = {QKeySequence(Qt::Key_Escape)}, .input = Edit1, .onActivated = [this] { Edit1Escape(); }},
        {.keys = {QKeySequence(Qt::ALT | Qt::Key_Left)}, .onActivated = [this] { Image5->Click(); }},
        {.keys = {QKeySequence(Qt::ALT | Qt::Key_Right)}, .onActivated = [this] { Image6->Click(); }},
        {.keys = {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))},
         .onActivated = [this] { Image7->Click(); }},
        {.keys = {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                  QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
         .onActivated = [this] { Image8->Click(); }},
        {.keys = {QKeySequence(Qt::ALT | Qt::Key_Home)}, .onActivated = [this] { Image3->Click(); }},
        // Over the page the engine opens the page's own menu at its focus.
        {.keys = {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}, .input = Edit1,
         .onActivated = [this] { MenuKey(); }},
        {.keys = {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}, .input = Edit2,
         .onActivated = [this] { MenuKey(); }},
        {.keys = {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}, .onActivated = [this] { ReloadKey(false); }},
        {.keys = {QKeySequence(Qt::SHIFT | Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
         .onActivated = [this] { ReloadKey(true); }},
        {.keys = {QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)}, .onActivated = [this] { InspectKey(); }},
        {.keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, .onActivated = [this] { CaptureKey(); }},
    });
}
