// The settings file of the virtual displays we ship (preview, recorder,
// terminal): "settings.ini" in the controller's folder.
#include <string>

#include "../../extensions/controllers/common/displaysettings.h"
#include "fuzzsupport.h"
using pixmora::controller::TDisplaySettings;
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  FuzzFile(AData, ASize, QStringLiteral("settings.ini"));
  TDisplaySettings settings;
  std::string error;
  settings.ReadFromFolder(FuzzFolder().toStdString() + '/', error);
  // Every count and size the file gives stays within the reader's limit.
  for (const uint32_t value :
       {settings.TextColumns, settings.TextRows, settings.CellWidth, settings.CellHeight,
        settings.CustomCharCount, settings.FontPitch, settings.GraphicWidth, settings.GraphicHeight,
        settings.BacklightSteps, settings.ContrastSteps, settings.OutportCount,
        settings.SymbolCount})
    if (value > 4096) __builtin_trap();
  for (const auto kind : settings.NullKinds) pixmora::controller::GetPropertyKindName(kind);
  for (const auto kind : settings.IgnoredKinds) pixmora::controller::GetPropertyKindName(kind);
  return 0;
}
