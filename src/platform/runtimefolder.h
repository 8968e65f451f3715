#pragma once

#include <QString>

namespace pixmora::platform {

// The user's runtime folder ($XDG_RUNTIME_DIR) for lock files and sockets.
// Containers and ssh sessions often run without one; then a private folder of
// our own in the temporary folder stands in ("pixmora-runtime-UID", mode 0700,
// owned by the user) and XDG_RUNTIME_DIR is set to it, so that every later
// reader, Qt included, agrees on it and nobody prints a warning. Call once at
// program start, before the Qt application object exists. Returns the folder;
// empty when no safe folder could be had (XDG_RUNTIME_DIR then stays unset).
QString EnsureRuntimeFolder();

}  // namespace pixmora::platform
