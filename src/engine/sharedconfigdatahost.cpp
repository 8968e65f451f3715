/*
 * Publishes the engine's display and run state in a named shared-memory record. From gathers the
 * device's text and graphic capabilities and resolutions, the vertical-output setting, the
 * controller folder, the current script and whether the frame timer runs. SetSharedConfigData
 * copies that into the mapped record through Fill, but only when the mapping is accessible. The
 * mapping's name comes from an environment variable, or from a built-in default when the variable
 * is empty, and CreateFileMappingHost sizes the region to one record.
 */
#include "engine/sharedconfigdatahost.h"

#include <cstring>

#include "config/configdevice.h"
#include "device/outputdevice.h"

TSharedConfigDataSource TSharedConfigDataSource::From(const TOutputDevice& ADevice,
                                                      const TConfigDevice& AConfig,
                                                      int32_t ACurrentScript,
                                                      bool AFrameTimerRunning) {
  TSharedConfigDataSource source;
  source.TextMode = (ADevice.Capabilities() & dcTextMode) != 0;
  source.TextColumns = ADevice.TextModeResolution().Width;
  source.TextRows = ADevice.TextModeResolution().Height;
  source.GraphicMode = (ADevice.Capabilities() & dcGraphicMode) != 0;
  source.GraphicWidth = ADevice.GraphicModeResolution().Width;
  source.GraphicHeight = ADevice.GraphicModeResolution().Height;
  source.VerticalOutput = AConfig.VerticalOutput();
  source.ControllerWorkingDirectory = AConfig.ControllerWorkingDirectory();
  source.CurrentScript = ACurrentScript;
  source.FrameTimerRunning = AFrameTimerRunning;
  return source;
}

QString TSharedConfigDataHost::SharedConfigDataName() {
  const QString name = qEnvironmentVariable(NameVariable);
  // An unset variable and an empty one both fall back to the default name.
  return name.isEmpty() ? QStringLiteral(PIXMORA_SHARED_CONFIG_DATA_NAME) : name;
}

bool TSharedConfigDataHost::CreateFileMappingHost() {
  return fMemory.Create(SharedConfigDataName(), sizeof(TSharedConfigData));
}

void TSharedConfigDataHost::SetSharedConfigData(const TSharedConfigDataSource& ASource) {
  // Without an accessible mapping the update is dropped without any report.
  if (!CanAccessFileMapping()) return;
  Fill(*static_cast<TSharedConfigData*>(fMemory.Data()), ASource);
}

QString TSharedConfigDataHost::ControllerText(const QString& AWorkingDirectory) {
  QString text = AWorkingDirectory;
  // Backslashes are doubled before the text is cut, so the length limit counts the doubled text:
  // "C:\x" becomes "C:\\x", five characters.
  text.replace(u'\\', QStringLiteral("\\\\"));
  return text.left(PIXMORA_SHARED_CONTROLLER_LENGTH);
}

void TSharedConfigDataHost::Fill(TSharedConfigData& ARecord,
                                 const TSharedConfigDataSource& ASource) {
  ARecord.isTextLCD = ASource.TextMode ? 1 : 0;
  // Sizes are narrowed to 16 bits, so a value above 65535 wraps modulo 65536.
  ARecord.LCDx = static_cast<uint16_t>(ASource.TextColumns);
  ARecord.LCDy = static_cast<uint16_t>(ASource.TextRows);
  ARecord.isGraphicLCD = ASource.GraphicMode ? 1 : 0;
  ARecord.LCDgx = static_cast<uint16_t>(ASource.GraphicWidth);
  ARecord.LCDgy = static_cast<uint16_t>(ASource.GraphicHeight);
  ARecord.VerticalOutput = ASource.VerticalOutput ? 1 : 0;
  // The field is zeroed first so that nothing of an earlier, longer name remains past the new
  // text.
  std::memset(ARecord.Controller, 0, sizeof(ARecord.Controller));
  const QString controller = ControllerText(ASource.ControllerWorkingDirectory);
  // Copies the UTF-16 code units of the text that ControllerText has already cut to the length
  // limit.
  std::memcpy(ARecord.Controller, controller.utf16(), controller.size() * sizeof(char16_t));
  ARecord.Status = ASource.FrameTimerRunning ? 1 : 0;
  ARecord.CurrentScript = ASource.CurrentScript;
}
