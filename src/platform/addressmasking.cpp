#include "platform/addressmasking.h"

#include <QRegularExpression>

namespace pixmora::platform {

QString MaskPasswords(const QString& AText) {
  // Quick way out: no address with user information.
  if (!AText.contains(QStringLiteral("://")) || !AText.contains(u'@')) return AText;
  // scheme "://" user ":" password "@": the password ends at the last "@"
  // before the host's first "/", so a password holding "@" is masked whole.
  static const QRegularExpression address(QStringLiteral(
      "([A-Za-z][A-Za-z0-9+.\\-]*://[^/\\s:@]*):[^/\\s]*@(?=[^/\\s@]*(?:[/\\s]|$))"));
  QString masked = AText;
  masked.replace(address, QStringLiteral("\\1:***@"));
  return masked;
}

}  // namespace pixmora::platform
