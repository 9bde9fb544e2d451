// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "browser/WebBrowser.h"

#include <QString>
#include <QVariant>

// Page accesses as scripts. Each is wrapped so that a thrown error comes back
// as a value: {ok: true, value} or {ok: false, message}.
namespace PageScript {
// Each write goes to the body afresh; the first that throws ends the script.
QString setBodyStylesThenTitle(const QList<BodyStyle> &styles);
// Notes what is at the top of the screen, and scrolls it back to the top
// once the page's viewport changes with the zoom that follows.
QString keepPlaceAcrossZoom();
// By screen pixels, at the page's zoom.
QString scrollBy(int x, int y, double zoom);

// Unpacks a wrapped result; throws Exception with the page's message.
QVariant unwrap(const QVariant &result);
} // namespace PageScript
