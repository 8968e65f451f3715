#include "engine/logentrycallback.h"

#include <cstring>

#include "engine/pixmoraclass.h"

namespace {

TPixmoraClass* gLogEntryCallbackEngine = nullptr;

}  // namespace

void SetLogEntryCallbackEngine(TPixmoraClass* AEngine) {
  gLogEntryCallbackEngine = AEngine;
}

TPixmoraClass* LogEntryCallbackEngine() {
  return gLogEntryCallbackEngine;
}

TPixmoraBoolean PIXMORA_CALL StatusLog_AddEntryCallback(const TLogInterfaceEntry* AEntry) {
  if (!AEntry || AEntry->StructureSize < sizeof(TLogInterfaceEntry) || !AEntry->Text) return 0;
  TPixmoraClass* engine = gLogEntryCallbackEngine;
  if (!engine) return 0;
  // No exception may cross back into the library.
  try {
    const QString source = AEntry->Source ? QString::fromUtf16(AEntry->Source) : QString();
    // The kind is read as the number it is: a library may pass one the
    // enumeration does not have, which counts as unknown.
    uint32_t kind = 0;
    std::memcpy(&kind, &AEntry->Kind, sizeof(kind));
    engine->StatusLog_Add(source, QString::fromUtf16(AEntry->Text),
                          kind <= uint32_t(ekError) ? TLogInterfaceEntryKind(kind) : ekUnknown);
    return 1;
  } catch (...) {
    return 0;
  }
}
