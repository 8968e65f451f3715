#pragma once

#include <QString>

namespace pixmora::platform {

// Lets the desktop pick up changed file associations below a data folder
// ($XDG_DATA_HOME): rebuilds its MIME cache and desktop-entry cache with the
// freedesktop tools when they are installed. Missing tools are no error: the
// desktop then notices the files at its next scan.
void RefreshDesktopDatabases(const QString& ADataHome);

}  // namespace pixmora::platform
