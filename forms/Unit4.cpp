// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "forms/Unit4.h"

#include <QStringList>

// Supplies the About box's text and behaviour: the constructor builds the controls through
// loadDescription(), the show handler fills the text label, and the close handler hides the form
// without destroying it.
TForm4 *Form4 = nullptr;

QString aboutText()
{
    // Each empty entry becomes a blank line, because the separator is added on both sides of it.
    return QStringList{
        QStringLiteral("Corvane web simulator"),
        QString(),
        QStringLiteral("version: 1.0 beta"),
        QString(),
        QStringLiteral("Author: the Corvane team"),
        QString(),
        QStringLiteral("Made with C++, Qt 6 and Qt WebEngine"),
        QString(),
        QStringLiteral("To support Corvane web simulator please email me at:"),
        QStringLiteral("support@corvane.example"),
        QStringLiteral("In the \"Subject:\" of the message type \"Donate\" to donate a small amount of money to "
                       "get us motivated, or type \"Souce code\" to discuse about source code of the "
                       "application and help us make Corvane web simulator even better."),
    }.join(QStringLiteral("\r\n"));
}

TForm4::TForm4()
{
    loadDescription();
}

void TForm4::FormShow()
{
    // From the second showing on, setCaption() finds the same text and returns without a repaint.
    Label1->setCaption(aboutText());
}

void TForm4::SpeedButton1Click()
{
    Hide();
}
