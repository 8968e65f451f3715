#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "config/configdevice.h"
#include "device/outputdevicesetpropertylist.h"
#include "pixmora/controller.h"
#include "platform/dynamiclibrary.h"
#include "script/scriptlibrarybinding.h"

class TConfigSessionData;
class TVersionInformation;

// The display's abilities, derived from the properties the library reports.
enum TOutputDeviceCapability : uint16_t {
  dcColorMode = 1 << 0,
  dcConfigurationDialog = 1 << 1,
  dcGraphicMode = 1 << 2,
  dcTextMode = 1 << 3,
  dcBacklightSlider = 1 << 4,
  dcContrastSlider = 1 << 5,
  dcOutportCircuit = 1 << 6,
  dcSymbolDisplay = 1 << 7,
  dcCustomChar = 1 << 8,
};
using TOutputDeviceCapabilities = uint16_t;

// The exports of a controller that lives inside this process instead of a
// library file (the offline renderer's virtual display). GetProperty and
// SetProperty are required; the others may be null.
struct TControllerExports {
  TControllerGetPropertyFunction GetProperty = nullptr;
  TControllerSetPropertyFunction SetProperty = nullptr;
  TControllerInitFunction Init = nullptr;
  TControllerCleanUpFunction CleanUp = nullptr;
  TControllerSendCustomCharFunction SendCustomChar = nullptr;
  TControllerSendCommandFunction SendCommand = nullptr;
  TControllerSendTextFunction SendText = nullptr;
  TControllerSendBitmapFunction SendBitmap = nullptr;
  TControllerSendSymbolFunction SendSymbol = nullptr;
};

// The loaded controller library: loads and unloads it, keeps the properties it
// reported, queues property changes and sends them in one batch, and forwards
// text, pixels, custom characters, symbols and commands, but only while a
// library is loaded and the user has not disabled output. No operation lets an
// error reach its caller.
class TOutputDevice : public TScriptFunctionImplementationProvider {
 public:
  using TNotification = std::function<void(TOutputDevice* ASender)>;

  // The largest display a controller may report. Text: the rows a block can
  // produce and the columns of the underline matrix. Character cells and the
  // font pitch: far above any character display. Graphics: far above the
  // small displays the program drives. Custom characters: the positions there
  // are. A library that reports more is refused with a status-log line.
  static constexpr uint32_t MaxTextColumns = 255;
  static constexpr uint32_t MaxTextRows = 80;
  static constexpr uint32_t MaxCellSize = 64;
  static constexpr uint32_t MaxGraphicWidth = 1024;
  static constexpr uint32_t MaxGraphicHeight = 1024;
  static constexpr uint32_t MaxCustomCharCount = 256;

  TOutputDevice() = default;
  ~TOutputDevice() override;
  TOutputDevice(const TOutputDevice&) = delete;
  TOutputDevice& operator=(const TOutputDevice&) = delete;

  // Loads the library ALibraryLocation (relative to the application folder of
  // ASession, or absolute) with ALibraryWorkingDirectory as the current folder.
  // AStartCommunication: start the device for use (configuration path, output
  // state, every property); otherwise only the name is read (listing).
  bool Load(const TConfigSessionData& ASession, TConfigDevice* ADeviceConfig,
            const TVersionInformation& AApplicationVersion,
            TLogInterfaceAddEntryCallback AAddLogEntryCallback, uint32_t AMainWindowHandle,
            const QString& ALibraryLocation, const QString& ALibraryWorkingDirectory,
            bool AStartCommunication, bool AForceSetConfigurationPathProperty,
            bool ASetDefaultBacklightAndContrast);
  // Uses a controller inside this process as Load uses a library for use;
  // false when a required export is missing.
  bool Attach(const TControllerExports& AExports, TConfigDevice* ADeviceConfig);
  // False when nothing was loaded.
  bool Unload(bool ACallCleanUp);

  void FlushPropertyCache();
  void Init();
  void CleanUp();
  void SendText(const TControllerInterfaceText& AText);
  void SendBitmap(const TControllerInterfaceBitmap& ABitmap);
  void SendCustomChar(const TControllerInterfaceCustomChar& ACustomChar);
  void SendSymbol(const TControllerInterfaceSymbol& ASymbol);
  void SendCommand(TControllerInterfaceCommandKind AKind);
  bool ShowConfigurationDialog(uint32_t AParentWindow);
  void SetOutport(uint32_t AIndex, bool AState);
  // Queues bit i of the mask for outports 0 .. min(OutportCount, 32) - 1, then flushes.
  void SetOutport(uint32_t AOutportMask);
  uint32_t TranslateCustomCharPosition(uint32_t APosition);
  bool GetScriptFunctionImplementation(const QString& AImplementationExportName,
                                       TScriptFunctionImplementation& AImplementation);

  // TScriptFunctionImplementationProvider
  TScriptFunctionImplementation GetScriptFunctionImplementation(const QString& AName) override;
  QString LibraryPath() const override { return fLibraryPath; }
  QString Filename() const override { return fFilename; }

  // Writable properties: each setter stores and queues; none flushes.
  bool BacklightOn() const { return fBacklightOn; }
  void SetBacklightOn(bool AValue);
  uint32_t BacklightSliderValue() const { return fBacklightSliderValue; }
  void SetBacklightSliderValue(uint32_t AValue);
  bool ContrastOn() const { return fContrastOn; }
  void SetContrastOn(bool AValue);
  uint32_t ContrastSliderValue() const { return fContrastSliderValue; }
  void SetContrastSliderValue(uint32_t AValue);
  bool InvertedOutput() const { return fInvertedOutput; }
  void SetInvertedOutput(bool AValue);
  bool OutputEnabled() const { return fOutputEnabled; }
  void SetOutputEnabled(bool AValue);

  uint32_t BacklightSliderIntervalCount() const { return fBacklightSliderIntervalCount; }
  uint32_t ContrastSliderIntervalCount() const { return fContrastSliderIntervalCount; }
  QString Name() const { return fName; }
  TControllerInterfaceResolution TextModeResolution() const { return fTextModeResolution; }
  TControllerInterfaceResolution TextModeCharacterResolution() const {
    return fTextModeCharacterResolution;
  }
  TControllerInterfaceResolution GraphicModeResolution() const { return fGraphicModeResolution; }
  uint8_t FontPitch() const { return fFontPitch; }
  bool ColorModeSupported() const { return fColorModeSupported; }
  bool ConfigurationDialogSupported() const { return fConfigurationDialogSupported; }
  uint32_t OutportCount() const { return fOutportCount; }
  uint32_t SymbolCount() const { return fSymbolCount; }
  uint32_t CustomCharCount() const { return fCustomCharCount; }
  // Asks the library each time; false when none is loaded.
  bool ReadyToReceive();
  pixmora::platform::LibraryHandle Handle() const { return fHandle; }
  QString ConfigurationPath() const { return fConfigurationPath; }
  QString Version() const { return fVersion; }
  bool Loaded() const { return fHandle != nullptr || fAttached; }
  bool Initialized() const { return fInitialized; }
  TOutputDeviceCapabilities Capabilities() const { return fCapabilities; }
  static int InterfaceRevision();

  // Fired at the end of every Load, whether it succeeded or not.
  TNotification OnLoaded;
  // Fired during Unload, while the library is still loaded.
  TNotification OnUnload;

  // The version text of a library's four version numbers: "1.2", "1.2.3", "1.2.0.4".
  static QString FormatLibraryVersion(const pixmora::platform::TLibraryVersion& AVersion);

 private:
  bool IsOutputAllowed() const;
  bool ExecuteCommand(const TControllerInterfaceCommand& ACommand);
  // False, with every size and capability cleared, when a size lies beyond
  // the limits above; AReason then says which.
  bool ReadProperties(QString* AReason = nullptr);
  // The GetProperty exchange: the Value after the call, null when the property
  // is not supported or there is no library.
  void* ExchangeProperty(TControllerInterfaceGetPropertyKind AKind, void* ABuffer);
  void ReadResolution(TControllerInterfaceGetPropertyKind AKind,
                      TControllerInterfaceResolution& AResolution);
  template <typename T>
  void ReadValue(TControllerInterfaceGetPropertyKind AKind, T& AField);
  void ClearExports();
  void LogFailure(const QString& AText) const;

  QPointer<TConfigDevice> fConfiguration;
  pixmora::platform::LibraryHandle fHandle = nullptr;
  // An in-process controller is in use (there is no library handle).
  bool fAttached = false;
  QString fLibraryPath;
  QString fConfigurationPath;
  QString fFilename;
  QString fVersion;
  bool fInitialized = false;
  TOutputDeviceSetPropertyList fSetPropertyCache;
  uint32_t fInitCallCount = 0;
  QString fName;
  TControllerInterfaceResolution fTextModeResolution{};
  TControllerInterfaceResolution fTextModeCharacterResolution{};
  uint8_t fFontPitch = 0;
  TControllerInterfaceResolution fGraphicModeResolution{};
  TPixmoraBoolean fColorModeSupported = 0;
  TPixmoraBoolean fConfigurationDialogSupported = 0;
  uint32_t fOutportCount = 0;
  uint32_t fSymbolCount = 0;
  uint32_t fBacklightSliderIntervalCount = 0;
  uint32_t fContrastSliderIntervalCount = 0;
  uint32_t fCustomCharCount = 0;
  bool fBacklightOn = false;
  uint32_t fBacklightSliderValue = 0;
  bool fContrastOn = false;
  uint32_t fContrastSliderValue = 0;
  bool fInvertedOutput = false;
  bool fOutputEnabled = false;
  TOutputDeviceCapabilities fCapabilities = 0;
  TControllerGetPropertyFunction fGetProperty = nullptr;
  TControllerSetPropertyFunction fSetProperty = nullptr;
  TControllerInitFunction fInit = nullptr;
  TControllerCleanUpFunction fCleanUp = nullptr;
  TControllerSendCustomCharFunction fSendCustomChar = nullptr;
  TControllerSendCommandFunction fSendCommand = nullptr;
  TControllerSendTextFunction fSendText = nullptr;
  TControllerSendBitmapFunction fSendBitmap = nullptr;
  TControllerSendSymbolFunction fSendSymbol = nullptr;
  // Where failures of Load are reported: the callback the last Load was given.
  TLogInterfaceAddEntryCallback fLogCallback = nullptr;
};
