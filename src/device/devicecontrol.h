#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "config/versioninformation.h"
#include "device/availablecontrollerlibrary.h"
#include "pixmora/controller.h"
#include "platform/portio.h"

class TConfigBase;
class TOutputDevice;

// The device as the user and the scripts control it: the list of installed
// controllers and the switch between them, the start of the device with the
// stored backlight, contrast, inversion and outport states, the values scripts
// set while a state is "controlled by script", the port driver for the key
// circuit, and the list of key ports.
//
// Steps that belong to parts of the program living elsewhere (display buffers,
// graphic text, preview, screen switch, user interface) are hooks; an unset
// hook is skipped.
class TDeviceControl {
 public:
  TDeviceControl(TConfigBase& AConfig, TOutputDevice& ADevice);
  ~TDeviceControl();
  TDeviceControl(const TDeviceControl&) = delete;
  TDeviceControl& operator=(const TDeviceControl&) = delete;

  // What every load hands the library.
  TLogInterfaceAddEntryCallback LogEntryCallback = nullptr;
  // The main window is the local window of class TPixmoraClass of this
  // process, so its handle is the process id (docs/controllers.md).
  uint32_t MainWindowHandle = uint32_t(QCoreApplication::applicationPid());
  // True until start-up has finished: a switch of controllers then leaves the
  // device start to the start-up.
  bool Starting = true;

  // --- Controllers -------------------------------------------------------
  const TAvailaibleControllerLibraryList& AvailableControllers() const { return fControllers; }
  // Rebuilds the list; AOnFolder gets each folder's name (the splash line).
  void GetAvailLCDDlls(std::function<void(const QString& AFolderName)> AOnFolder = nullptr);
  // Switches the active controller; false when it is the configured one
  // already or when the library does not load (the old one is unloaded then).
  bool SelectController(const QString& ALocation, const QString& AWorkingDirectory,
                        bool AUpdateHelp);
  // The start-up's load of the configured controller, for use with the stored
  // backlight and contrast. When it is not listed or does not load, the
  // preview controller is configured and loaded with middle steps instead.
  enum TLoadControllerResult { lcrConfigured, lcrPreviewFallback, lcrNoControllers, lcrFailed };
  static inline const QString PreviewWorkingDirectory = QStringLiteral("controller/preview/");
  static inline const QString PreviewLibrary = QStringLiteral("libpreview.so");
  TLoadControllerResult LoadLCDDriver();
  // Starts the device with the effective states; ACallLCDInit calls Init.
  void LCD_Initialize(bool ARefreshBuffers, bool ACallLCDInit);

  // --- Effective values --------------------------------------------------
  bool GetLCDLightOn() const;
  uint32_t GetLCDBrightness() const;
  bool GetLCDContrastOn() const;
  uint32_t GetLCDContrast() const;
  uint32_t GetLCDOutports() const;

  // --- Values scripts set ------------------------------------------------
  // Back to backlight and contrast on at their highest steps (screen switch).
  void ResetScriptValues();
  bool ScriptBacklightOn() const { return fScriptBacklightOn; }
  uint32_t ScriptBrightness() const { return fScriptBrightness; }
  bool ScriptContrastOn() const { return fScriptContrastOn; }
  uint32_t ScriptContrast() const { return fScriptContrast; }
  uint32_t ScriptOutports() const { return fScriptOutports; }
  // The inversion flag of the script's inversion function.
  bool ScriptInverted() const { return fScriptInverted; }
  void SetScriptInverted(bool AValue) { fScriptInverted = AValue; }

  // The script functions' effects; each does nothing unless its state is
  // "controlled by script" (brightness and contrast also need their switch on).
  void ScriptLightControl(bool AOn);
  void ScriptBrightnessStep(uint32_t AStep);
  void ScriptContrastControl(bool AOn);
  void ScriptContrastStep(uint32_t AStep);
  void ScriptOutportMask(uint32_t AMask);
  void ScriptSymbol(int64_t AIndex, int64_t AState);

  // --- Port driver and key ports ---------------------------------------
  // Opens the port of LCDKeyCircuitPort; false (the built-in pair reads 0)
  // when there is no access.
  bool InitPortDriver();
  void FreePortDriver();
  const pixmora::platform::TPortIO& PortDriver() const { return fPortDriver; }
  // Where the port driver looks for ports (tests give their own tree).
  QString PortProcRoot = pixmora::platform::TPortIO::DefaultProcRoot;
  QString PortDeviceRoot = pixmora::platform::TPortIO::DefaultDeviceRoot;

  // Reads data/keyports.dat and corrects LCDKeyCircuitPort when it is not listed.
  QStringList GetLCDKeyPorts();

  // --- Hooks of the rest of the program --------------------------------
  // A named start-up step that logs "Processing …".
  std::function<void(const QString& AStepName)> OnProcessingStep;
  // The preview's emulated brightness and contrast (only with the preview on).
  std::function<void()> OnRefreshPreviewEmulation;
  // The options page's information page of a controller folder.
  std::function<void(const QString& AWorkingDirectory)> OnShowControllerHelp;
  std::function<void()> OnRefreshUserInterface;
  // Display buffers sized for the device.
  std::function<void()> OnReallocateDisplayBuffers;
  // The work bitmap of graphic text (4 x the larger graphic side) and the
  // graphic text state.
  std::function<void()> OnResetGraphicText;
  // Clears the display buffer and asks for a full refresh on the next frame.
  std::function<void()> OnClearDisplayBuffer;
  std::function<void()> OnRecreatePreview;
  std::function<void()> OnSwitchToCurrentScript;
  std::function<void()> OnDrawFrame;

 private:
  TConfigBase& fConfig;
  TOutputDevice& fDevice;
  TVersionInformation fApplicationVersion;
  TAvailaibleControllerLibraryList fControllers;
  pixmora::platform::TPortIO fPortDriver;

  bool fScriptBacklightOn = true;
  uint32_t fScriptBrightness = 0;
  bool fScriptContrastOn = true;
  uint32_t fScriptContrast = 0;
  uint32_t fScriptOutports = 0;
  bool fScriptInverted = false;
};
