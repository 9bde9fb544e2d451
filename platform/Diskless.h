// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

// The program keeps nothing between runs. What the libraries under it would
// store in the user's folders is turned off, or sent to a path where nothing
// can be made.
namespace Diskless {

// A path under which no folder or file can be made: a device file is in the way.
QString nowhere();

// Before the application object: no shader cache of the GL driver unless
// the user asked for one, no settings file for Qt's own dialogs, and no
// folder for a sound server that does not run.
void setUp();

} // namespace Diskless
