#pragma once

#include <QString>

namespace pixmora::platform {

// The user's runtime folder ($XDG_RUNTIME_DIR) for lock files and sockets.
// Containers and ssh sessions often run without one; then a private folder of
// our own in the temporary folder stands in ("pixmora-runtime-UID"). We make
// it with mode 0700 and use it only while it is a real folder (not a link),
// owned by the user and closed to everybody else: in a shared /tmp another
// user could have made it first to read what is sent to us or to lock us out.
// Empty, with AErrorMessage saying what is wrong and what to do, when no
// safe folder can be had.
QString RuntimeFolder(QString* AErrorMessage = nullptr);

// RuntimeFolder(), and XDG_RUNTIME_DIR set to the stand-in, so that every
// later reader, Qt included, agrees on it and nobody prints a warning. Call
// once at program start, before the Qt application object exists.
QString EnsureRuntimeFolder();

// Makes the folder APath (mode 0700) unless it is there, then checks that it
// is a real folder owned by the user and closed to others. False with the
// reason otherwise.
bool MakePrivateFolder(const QString& APath, QString* AErrorMessage);

}  // namespace pixmora::platform
