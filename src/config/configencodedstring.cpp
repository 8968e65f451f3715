/*
 * Registers the two QMetaType converters between TConfigEncodedString and QString once per process
 * through std::call_once, so repeated or concurrent calls add nothing.
 */
#include "config/configencodedstring.h"

#include <mutex>

void RegisterConfigEncodedString() {
  static std::once_flag once;
  std::call_once(once, [] {
    QMetaType::registerConverter<TConfigEncodedString, QString>(
        [](const TConfigEncodedString& AValue) { return QString(AValue); });
    QMetaType::registerConverter<QString, TConfigEncodedString>(
        [](const QString& AValue) { return TConfigEncodedString(AValue); });
  });
}
