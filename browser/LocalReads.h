// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

class QWebEnginePage;

// Once local files may load each other, the engine gives them all one origin,
// so a local page's script could read a local picture's pixels off a canvas.
// This script, run in each local document before the page's own, takes that
// away again: a local page's canvas never hands its pixels back.
namespace LocalReads {
QString script();
// The page runs the script in every local document from now on.
void install(QWebEnginePage *page);
} // namespace LocalReads
