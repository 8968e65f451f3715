#pragma once

#include <QString>

namespace pixmora::platform {

// AText with the password of every address in it ("ftp://user:secret@host")
// replaced by "***", so that an address a script or a setting holds can be
// shown and logged without giving its password away. The user name, host
// and path stay for the reader to recognise the address.
QString MaskPasswords(const QString& AText);

}  // namespace pixmora::platform
