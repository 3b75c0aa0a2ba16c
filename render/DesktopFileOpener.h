#pragma once

#include "TempFileManager.h"

// Opens a file with the application the desktop associates with it (xdg-open on Linux, the
// shell's "open" on Windows); the media hand-off's opener in the station and the viewer.
TFileOpener DesktopFileOpener();
