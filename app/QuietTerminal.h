#pragma once

// Keeps the terminal quiet: the engine's start-up report, the graphics
// drivers' chatter and pages' console output stay behind logging switches.
// The user's own QT_LOGGING_RULES, driver variables and engine flags win.
void keepTerminalQuiet();
