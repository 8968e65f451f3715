#pragma once

#include <QString>
#include <cstdint>

#include "pixmora/sharedconfigdata.h"
#include "platform/sharedmemory.h"

class TOutputDevice;
class TConfigDevice;

// What the shared record tells other programs, gathered from the output device,
// the configuration and the frame cycle.
struct TSharedConfigDataSource {
  bool TextMode = false;
  uint32_t TextColumns = 0;
  uint32_t TextRows = 0;
  bool GraphicMode = false;
  uint32_t GraphicWidth = 0;
  uint32_t GraphicHeight = 0;
  bool VerticalOutput = false;
  QString ControllerWorkingDirectory;
  int32_t CurrentScript = -1;
  bool FrameTimerRunning = false;

  static TSharedConfigDataSource From(const TOutputDevice& ADevice, const TConfigDevice& AConfig,
                                      int32_t ACurrentScript, bool AFrameTimerRunning);
};

// Keeps the record "PixmoraSharedConfigData" in shared memory from the end of
// start-up to shutdown. Nothing here fails towards the caller: without the
// block SetSharedConfigData does nothing.
class TSharedConfigDataHost {
 public:
  // The environment variable that moves the record to another name, so that
  // test runs do not meet a running Pixmora; pixmoractl honours it as well.
  static constexpr char NameVariable[] = "PIXMORA_SHARED_CONFIG_DATA_NAME";
  // "/PixmoraSharedConfigData", or the name in NameVariable when set.
  static QString SharedConfigDataName();

  TSharedConfigDataHost() = default;
  TSharedConfigDataHost(const TSharedConfigDataHost&) = delete;
  TSharedConfigDataHost& operator=(const TSharedConfigDataHost&) = delete;

  bool CreateFileMappingHost();
  void DestroyFileMapping() { fMemory.Close(); }
  bool CanAccessFileMapping() const { return fMemory.IsOpen(); }
  void SetSharedConfigData(const TSharedConfigDataSource& ASource);

  // Writes ASource into ARecord as the block holds it.
  static void Fill(TSharedConfigData& ARecord, const TSharedConfigDataSource& ASource);
  // The controller folder as the record holds it: every "\" doubled, cut to
  // 256 code units.
  static QString ControllerText(const QString& AWorkingDirectory);

  QString ErrorText() const { return fMemory.ErrorText(); }

 private:
  pixmora::platform::TSharedMemory fMemory;
};
