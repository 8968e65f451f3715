#pragma once

namespace pixmora::platform {

// Whether the desktop's screen saver runs, as the desktop tells over D-Bus
// (org.freedesktop.ScreenSaver.GetActive on the session bus). False when
// there is no session bus, no screen saver service or no answer in time. The
// answer serves for a second, so a frame never waits on the bus twice.
bool ScreenSaverActive();

}  // namespace pixmora::platform
