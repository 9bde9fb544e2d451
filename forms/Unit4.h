// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Controls.h"
#include "platform/FocusMark.h"
#include "platform/Form.h"

// The About box.
class TForm4 : public TForm {
    Q_OBJECT
public:
    TForm4();

    // loadDescription() creates these with the form as parent, so they go when it goes.
    TLabel *Label2, *Label3;
    TSpeedButton *SpeedButton1;
    TLabel *Label1;
    TFocusMark *FocusMark1;

    // Reached through the onShow lambda that loadDescription() sets.
    void FormShow();
    void SpeedButton1Click();

private:
    void loadDescription();
};

extern TForm4 *Form4;

QString aboutText();
