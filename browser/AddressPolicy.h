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
    ToolsAddress,  // the developer tools, which open beside the handset only
};
struct TypedAddress {
    Typed kind;
    QUrl url; // as the engine reads the text
};
TypedAddress typed(const QString &text);

// The text as a browser reads an address typed or given to it. A plain local
// path (absolute, or relative to the working directory when one is given)
// names its file up to a '?' or '#', which start its query and fragment, as
// in a file: address; a file whose own name holds them is still found.
QUrl fromUserInput(const QString &text, const QString &workingDirectory = {});

enum class NewWindow { Load, External, Refuse };
// A new window opens in the one screen with what the page could have loaded
// there itself.
NewWindow newWindow(const QUrl &target, const QUrl &opener);

// The developer tools' own pages: they load in the tools' window, never in the screen.
bool isToolsAddress(const QUrl &url);

// Schemes the engine does not load itself but hands to the desktop.
bool isExternal(const QUrl &url);

// Characters that draw nothing, draw as blank, or reorder what follows them.
bool hides(char32_t c);

// An address as the user is shown it: readable, but spaces, direction
// controls and other characters that show nothing or could hide its real
// start stay percent-encoded, so no page can disguise where it is.
QString shown(const QUrl &url);

} // namespace AddressPolicy
