// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

// The file name the save dialog proposes for a name a page offered. No
// window needed.
namespace DownloadName {

// The longest name proposed, in bytes of its UTF-8 form: room is left for
// the suffix the engine adds while the download runs, within the file
// system's 255.
constexpr qsizetype MaxBytes = 200;

// The offered name made safe to accept with one Enter: no leading dot (no
// hidden file such as .bashrc), no folder, and nothing that shows otherwise
// than it is written (controls, direction and zero-width characters, spaces
// other than the plain one become "_"); cut to MaxBytes keeping its
// extension; "download" where nothing is left.
QString proposed(const QString &offered);

} // namespace DownloadName
