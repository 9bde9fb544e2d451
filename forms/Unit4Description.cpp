// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Window description of the About box.
#include "forms/Palette.h"
#include "forms/Unit4.h"
#include "platform/Shortcuts.h"

// Sets up the About box: the window's own properties first, then its painted controls, the ring
// around its button and the keys that press it. A control adds itself to the form as it is
// constructed, so the order of creation matters: the full-size Label2 lies at the back and the
// text of Label1 comes after the panel Label3 it sits on. The button must exist before the keys
// can reach it.
void TForm4::loadDescription()
{
    applyDescription({
        .caption = QStringLiteral("About Corvane Web Simulator"),
        .clientSize = {426, 261},
        .color = QColor(0, 64, 128),
        .alphaBlend = false,
        .stayOnTop = true,
        .position = TPosition::DesktopCenter,
        .accessibleRole = QAccessible::Dialog,
        .onShow = [this] { FormShow(); },
    });

    Label2 = new TLabel(this, {.name = QStringLiteral("Label2"), .left = 0, .top = 0, .width = 426, .height = 261,
        .caption = QStringLiteral("Label2"), .color = Palette::WindowText, .background = QColor(0, 0, 0)});
    Label3 = new TLabel(this, {.name = QStringLiteral("Label3"), .left = 8, .top = 8, .width = 409, .height = 217,
        .background = QColor(0, 0, 128)});
    SpeedButton1 = new TSpeedButton(this, {.name = QStringLiteral("SpeedButton1"), .left = 160, .top = 235,
        .width = 89, .height = 17, .caption = QStringLiteral("Close"),
        .font = {.family = QStringLiteral("Arial"), .pixelSize = 11, .bold = true},
        .color = QColor(255, 255, 255), .onClick = [this] { SpeedButton1Click(); },
        .accessible = {.role = QAccessible::PushButton, .windowFocus = true}});
    Label1 = new TLabel(this, {.name = QStringLiteral("Label1"), .left = 16, .top = 16, .width = 385, .height = 209,
        .font = {.family = QStringLiteral("Arial"), .pixelSize = 11, .bold = true},
        .color = QColor(255, 255, 255), .wordWrap = true,
        .accessible = {.role = QAccessible::StaticText}});
    // Escape, Enter and Space close the box: the ring marks its one button.
    FocusMark1 = new TFocusMark(this, {.name = QStringLiteral("FocusMark1"), .color = Palette::Progress});
    // Four pixels wider than SpeedButton1 on each side: 160 - 4 = 156, 235 - 4 = 231, 89 + 8 = 97
    // and 17 + 8 = 25. Move the two together.
    FocusMark1->follow(this, {156, 231, 97, 25});

    // The keys go through Click(), so they do nothing while the button is hidden or disabled, just
    // as a press from assistive technology.
    addShortcuts(this, {
        {.keys = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
                  QKeySequence(Qt::Key_Space)},
         .onActivated = [this] { SpeedButton1->Click(); }},
    });
}
