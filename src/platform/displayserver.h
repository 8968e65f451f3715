#pragma once

#include <QString>

namespace pixmora::platform {

// Whether a display server answers: the Wayland socket of WAYLAND_DISPLAY, or
// the X server of DISPLAY (its local socket, or its TCP port for a remote
// one). A variable that names no live server counts as none, so a stale
// DISPLAY gives a headless run instead of a failed start.
bool DisplayServerReachable();

}  // namespace pixmora::platform
