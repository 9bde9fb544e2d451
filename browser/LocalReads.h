// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

class QWebEnginePage;

// The engine of Qt 6.4 counts what a scheme handler serves as the page's own,
// so a local page's script could read a local picture's pixels off a canvas.
// This script, run in each local document before the page's own, takes that
// away again: a canvas that got a local file's pixels hands none back. A
// script can be got round (a blank frame the engine has not yet run it in),
// so this is a second line, not the rule.
namespace LocalReads {
QString script();
// The page runs the script in every local document from now on.
void install(QWebEnginePage *page);
} // namespace LocalReads
