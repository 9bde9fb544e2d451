#pragma once

// Settings that must be made before the application object exists: the X11
// platform, the engine's sandbox rule, no shader cache on disk, a quiet terminal.
void prepareProcess();
