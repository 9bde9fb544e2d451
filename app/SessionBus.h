// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Where no session bus runs, libdbus would start one of its own for us
// (dbus-launch and a dbus-daemon that outlive the program, a file under
// ~/.dbus, a socket in /tmp). Before the application object: the session bus
// address is set to one that connects to nothing, unless the user has a bus.
void preventBusAutolaunch();
