// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Window description of the splash window.
#include "forms/Palette.h"
#include "forms/Unit3.h"

// Builds the splash: a bordered white window, visible at once, with two texts and two pictures. It
// keeps no time itself: Timer1 of the device window ends it, and its hiding starts that window's
// fade-in through FormHide.
void TForm3::loadDescription()
{
    // Blending is on at the full 255, so the splash is opaque from the start. No cut-out colour is
    // given, unlike the handset windows: the whole rectangle shows.
    applyDescription({
        .caption = QStringLiteral("Corvane splash"),
        .clientSize = {279, 167},
        .borderWidth = 1,
        .color = Palette::WindowBackground,
        .alphaBlend = true,
        .alphaBlendValue = 255,
        .stayOnTop = true,
        .position = TPosition::DesktopCenter,
        .visible = true,
        .onHide = [this] { FormHide(); },
        .onClose = [this] { FormClose(); },
    });

    Label2 = new TLabel(this, {.name = QStringLiteral("Label2"), .left = 74, .top = 13, .width = 135, .height = 13,
        .caption = QStringLiteral("Corvane Web Simulator"),
        .font = {.family = QStringLiteral("Verdana"), .pixelSize = 11},
        .color = Palette::WindowText, .background = Palette::WindowBackground});
    Image1 = new TImage(this, {.name = QStringLiteral("Image1"), .left = 56, .top = 40,
        .picture = QStringLiteral(":/assets/maker-logo.svg"), .transparent = true});
    Image2 = new TImage(this, {.name = QStringLiteral("Image2"), .left = 128, .top = 40,
        .picture = QStringLiteral(":/assets/splash-handset.svg"), .transparent = true});
    // The text is wider than the 216 pixels and wraps. With 32 pixels to the left and 31 to the
    // right it sits centred in the width of 279.
    Label1 = new TLabel(this, {.name = QStringLiteral("Label1"), .left = 32, .top = 120, .width = 216, .height = 22,
        .caption = QStringLiteral("Corvane is a trademark of the Corvane team. "
                                  "The handset shown is generic."),
        .font = {.family = QStringLiteral("Small Fonts"), .pixelSize = 9},
        .color = Palette::WindowText, .background = Palette::WindowBackground,
        .autoSize = true, .wordWrap = true, .alignment = Qt::AlignHCenter | Qt::AlignTop});
}
