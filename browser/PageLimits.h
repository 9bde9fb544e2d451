// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

class QWebEnginePage;
class QWebEngineProfile;

// What no page of the screen may reach past the handset.
namespace PageLimits {
// A local page loads other files and the web as in a browser, but its
// scripts read no other local file; a web page reaches no local file. Only a
// click hands an address to the desktop (and then only after asking).
void restrictProfile(QWebEngineProfile *profile);
// Every request for a device or a desktop feature is denied at once, and a
// local page's canvas hands back no pixels.
void restrictPage(QWebEnginePage *page);
} // namespace PageLimits
