#pragma once

class QWebEnginePage;
class QWebEngineProfile;

// What no page of the screen may reach past the handset.
namespace PageLimits {
// A local file's page reads no other file and reaches no network; only a
// click hands an address to the desktop (and then only after asking).
void restrictProfile(QWebEngineProfile *profile);
// Every request for a device or a desktop feature is denied at once.
void restrictPage(QWebEnginePage *page);
} // namespace PageLimits
