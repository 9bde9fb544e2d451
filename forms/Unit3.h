// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Controls.h"
#include "platform/Form.h"

// The splash window shown for the first five seconds.
class TForm3 : public TForm {
    Q_OBJECT
public:
    TForm3();

    TLabel *Label2;
    TImage *Image1, *Image2;
    TLabel *Label1;

    void FormHide();
    void FormClose();

private:
    void loadDescription();
};

extern TForm3 *Form3;
