// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

class QWebEnginePage;

// The page's markup as it is now, but with its body's own border style,
// overflow and zoom in place of those the handset set to show it: "Save
// page" keeps the page's own.
namespace OwnMarkup {
// Notes each document's body style as it arrives, before the handset's writes.
void install(QWebEnginePage *page);
// A script for the program's own world; its answer is the markup.
QString script();
} // namespace OwnMarkup
