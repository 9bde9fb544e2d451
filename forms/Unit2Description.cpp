// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Window description of the home screen.
#include "forms/Palette.h"
#include "forms/Unit2.h"
#include "platform/Shortcuts.h"

// Builds the home screen and ties its controls to the methods of TForm2. The two icons are labels
// without captions laid over hidden lit pictures, which show while the mouse is over them. Each
// showing puts the keys on the browser icon and fades the window in with Timer3; Timer2 fades it
// out and then hands over to the device window.
void TForm2::loadDescription()
{
    // FormShow uses Label3 and Timer3, so the window may be shown only after this function is
    // done. Alpha blending is off here because Timer3Timer turns it on.
    applyDescription({
        .caption = QStringLiteral("Corvane Home Screen"),
        .clientSize = {383, 729},
        .color = Palette::Key,
        .transparentColor = Palette::Key,
        .alphaBlend = false,
        .stayOnTop = true,
        .position = TPosition::DesktopCenter,
        .onShow = [this] { FormShow(); },
        .onClose = [this] { FormClose(); },
    });

    Image1 = new TImage(this, {.name = QStringLiteral("Image1"), .left = 0, .top = 0,
        .picture = QStringLiteral(":/assets/device-portrait.svg")});
    Label1 = new TLabel(this, {.name = QStringLiteral("Label1"), .left = 173, .top = 132,
        .font = {.family = QStringLiteral("Arial"), .pixelSize = 13, .bold = true},
        .color = QColor(148, 148, 148), .autoSize = true,
        .accessible = {.role = QAccessible::StaticText, .description = QStringLiteral("Clock")}});
    Image2 = new TImage(this, {.name = QStringLiteral("Image2"), .left = 278, .top = 427,
        .picture = QStringLiteral(":/assets/exit-lit.svg"), .visible = false});
    // Acts on the press, not the click: left, right or middle button exits at once, without
    // waiting for the release.
    Label2 = new TLabel(this, {.name = QStringLiteral("Label2"), .left = 272, .top = 424, .width = 65, .height = 65,
        .onMouseDown = [this](Qt::MouseButton button) { Label2MouseDown(button); },
        .onMouseEnter = [this] { Label2MouseEnter(); },
        .onMouseLeave = [this] { Label2MouseLeave(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Exit"), .windowFocus = true}});
    Image3 = new TImage(this, {.name = QStringLiteral("Image3"), .left = 202, .top = 529,
        .picture = QStringLiteral(":/assets/browser-lit.svg"), .visible = false});
    Label3 = new TLabel(this, {.name = QStringLiteral("Label3"), .left = 200, .top = 528, .width = 62, .height = 62,
        .onClick = [this] { Label3Click(); },
        .onMouseEnter = [this] { Label3MouseEnter(); },
        .onMouseLeave = [this] { Label3MouseLeave(); },
        .accessible = {.role = QAccessible::PushButton, .name = QStringLiteral("Browser"), .windowFocus = true}});
    // Tab moves the keys between the two icons; Enter and Space run the one
    // the ring marks.
    FocusMark1 = new TFocusMark(this, {.name = QStringLiteral("FocusMark1"), .color = Palette::Progress});
    // The ring stands 4 pixels clear of the label on each side: 272 - 4 = 268, and 65 + 8 = 73.
    // Label3's follows the same sum, so move label and ring together.
    FocusMark1->follow(Label2, {268, 420, 73, 73}, 16);
    FocusMark1->follow(Label3, {196, 524, 70, 70}, 16);

    // Enter and Space need a focused control, which FormShow provides at each showing. Qt reports
    // Shift+Tab as Backtab, hence that key. Escape goes back to the device window; it does not
    // exit.
    addShortcuts(this, {
        {.keys = {QKeySequence(Qt::Key_Tab)}, .onActivated = [this] { focusNextControl(true); }},
        {.keys = {QKeySequence(Qt::SHIFT | Qt::Key_Backtab)}, .onActivated = [this] { focusNextControl(false); }},
        {.keys = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)},
         .onActivated = [this] { focusedControl()->Click(); }},
        {.keys = {QKeySequence(Qt::Key_Escape)}, .onActivated = [this] { Label3->Click(); }},
        {.keys = {QKeySequence(Qt::CTRL | Qt::Key_Q)}, .onActivated = [this] { Label2->Click(); }},
    });

    Timer1 = new TTimer(this, {.interval = 1000, .enabled = true, .onTimer = [this] { Timer1Timer(); }});
    // Off until a fade-out is wanted. Unlike Timer3Timer, Timer2Timer does not switch its own
    // timer off at the end.
    Timer2 = new TTimer(this, {.interval = 10, .enabled = false, .onTimer = [this] { Timer2Timer(); }});
    // Enabled here, the fade-in runs once right after creation, while the
    // window is hidden: from 255 it takes 256 ticks to come round to 255, and
    // it leaves alpha blending on, so the first showing starts transparent.
    Timer3 = new TTimer(this, {.interval = 10, .enabled = true, .onTimer = [this] { Timer3Timer(); }});
}
