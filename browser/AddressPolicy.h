// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>
#include <QUrl>

// What the screen may load: a typed address, a page's new window. No window
// needed; the engine is never asked.
namespace AddressPolicy {

// The engine's longest address, counted on its encoded form; a longer one
// loads nothing at all.
constexpr qsizetype MaxLength = 2 * 1024 * 1024;

enum class Typed {
    Load,          // the engine loads it
    NotAnAddress,  // the engine makes nothing of it
    TooLong,
    DebugAddress,  // one of the engine's crash, hang and kill addresses
    External,      // another program would open it
};
struct TypedAddress {
    Typed kind;
    QUrl url; // as the engine reads the text
};
TypedAddress typed(const QString &text);

enum class NewWindow { Load, External, Refuse };
// A new window opens in the one screen with what the page could have loaded
// there itself.
NewWindow newWindow(const QUrl &target, const QUrl &opener);

// Schemes the engine does not load itself but hands to the desktop.
bool isExternal(const QUrl &url);

// An address as the user is shown it: readable, but spaces, direction
// controls and other characters that show nothing or could hide its real
// start stay percent-encoded, so no page can disguise where it is.
QString shown(const QUrl &url);

} // namespace AddressPolicy
