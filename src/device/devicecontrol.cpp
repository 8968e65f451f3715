/*
 * Implements TDeviceControl: it lists the controllers, switches and loads them, starts the device,
 * and works out which backlight, contrast and outport values apply. Each effective value comes
 * from the stored device configuration unless its state is "controlled by script"; then it comes
 * from the script fields kept here. The script setters change a field only in that state and push
 * the new effective value to the device at once. Steps owned by the rest of the program run
 * through optional hooks, called via Call so that an unset hook is skipped.
 */
#include "device/devicecontrol.h"

#include <QDir>
#include <QFileInfo>

#include "config/configbase.h"
#include "device/keyportlist.h"
#include "device/outputdevice.h"
#include "platform/folders.h"

namespace {

// The highest step of a slider with ACount steps (0 when it has none).
uint32_t HighestStep(uint32_t ACount) {
  // Guards the unsigned subtraction: without it, 0 steps would give 4294967295.
  return ACount > 0 ? ACount - 1 : 0;
}

void Call(const std::function<void()>& AHook) {
  if (AHook) AHook();
}

}  // namespace

TDeviceControl::TDeviceControl(TConfigBase& AConfig, TOutputDevice& ADevice)
    : fConfig(AConfig), fDevice(ADevice) {
  // The application's version is read once and passed to every library load.
  fApplicationVersion.RetrieveApplication();
  // The script defaults depend on the slider counts fDevice reports at construction time.
  ResetScriptValues();
}

TDeviceControl::~TDeviceControl() = default;

// --- Controllers -----------------------------------------------------------

void TDeviceControl::GetAvailLCDDlls(std::function<void(const QString&)> AOnFolder) {
  TControllerListingContext context;
  context.Session = fConfig.Session();
  context.ApplicationVersion = &fApplicationVersion;
  context.AddLogEntryCallback = LogEntryCallback;
  context.MainWindowHandle = MainWindowHandle;
  context.OnFolder = std::move(AOnFolder);
  ::GetAvailLCDDlls(fControllers, context);
}

bool TDeviceControl::SelectController(const QString& ALocation, const QString& AWorkingDirectory,
                                      bool AUpdateHelp) {
  // The help page is shown even when the selection is unchanged or fails to load.
  if (AUpdateHelp && OnShowControllerHelp) OnShowControllerHelp(AWorkingDirectory);
  TConfigDevice& device = *fConfig.Device();
  // This comparison is case-sensitive, unlike the lookup in the controller list.
  if (AWorkingDirectory == device.ControllerWorkingDirectory()) return false;
  // Started for use, with backlight and contrast at their middle steps.
  if (!fDevice.Load(*fConfig.Session(), &device, fApplicationVersion, LogEntryCallback,
                    MainWindowHandle, ALocation, AWorkingDirectory, true, false, true))
    return false;
  // The configuration changes only after a successful load, and vertical output is switched off
  // for the new controller.
  device.SetControllerWorkingDirectory(AWorkingDirectory);
  device.SetVerticalOutput(false);
  Call(OnRefreshUserInterface);
  device.Write();
  Call(OnReallocateDisplayBuffers);
  // During start-up this returns true before LCD_Initialize, so the device has not yet been
  // started at this point.
  if (Starting) return true;
  // LCD_Initialize reallocates the display buffers a second time and calls Init on the device.
  LCD_Initialize(true, true);
  Call(OnRecreatePreview);
  Call(OnSwitchToCurrentScript);
  Call(OnDrawFrame);
  return true;
}

TDeviceControl::TLoadControllerResult TDeviceControl::LoadLCDDriver() {
  TConfigDevice& device = *fConfig.Device();
  TAvailaibleControllerLibrary library;
  // The last flag is false here, so the configured controller starts with the stored backlight and
  // contrast; the preview fallback passes true and starts at the middle steps.
  if (GetAvailaibleControllerLibrary(fControllers, device.ControllerWorkingDirectory(), library) &&
      fDevice.Load(*fConfig.Session(), &device, fApplicationVersion, LogEntryCallback,
                   MainWindowHandle, library.Location, library.WorkingDirectory, true, false,
                   false))
    return lcrConfigured;
  // With no controllers listed the preview is not tried, and the configured working directory is
  // left as it was.
  if (fControllers.isEmpty()) return lcrNoControllers;
  // The directory is set before the load, so the configuration points at the preview even when
  // this load fails.
  device.SetControllerWorkingDirectory(PreviewWorkingDirectory);
  if (fDevice.Load(*fConfig.Session(), &device, fApplicationVersion, LogEntryCallback,
                   MainWindowHandle, PreviewWorkingDirectory + PreviewLibrary,
                   PreviewWorkingDirectory, true, false, true))
    return lcrPreviewFallback;
  return lcrFailed;
}

void TDeviceControl::LCD_Initialize(bool ARefreshBuffers, bool ACallLCDInit) {
  {
    // The inner braces end this scope before the hooks run, so only the device calls happen while
    // the controller folder is the working folder.
    const pixmora::platform::TWorkingFolderScope controllerFolder(
        fConfig.Session()->Path.ApplicationExecutable + '/' +
        fConfig.Device()->ControllerWorkingDirectory());

    fDevice.SetBacklightOn(GetLCDLightOn());
    fDevice.SetBacklightSliderValue(GetLCDBrightness());
    fDevice.SetContrastOn(GetLCDContrastOn());
    fDevice.SetContrastSliderValue(GetLCDContrast());
    fDevice.SetInvertedOutput(fScriptInverted);
    // Queues the outports and sends everything in one batch.
    fDevice.SetOutport(GetLCDOutports());
    // Init comes after every value has been set, so the device starts with the effective states.
    if (ACallLCDInit) fDevice.Init();
  }
  Call(OnResetGraphicText);
  if (ARefreshBuffers) Call(OnReallocateDisplayBuffers);
  Call(OnClearDisplayBuffer);
}

// --- Effective values --------------------------------------------------------

bool TDeviceControl::GetLCDLightOn() const {
  // Any state other than "controlled by script" or on counts as off.
  switch (fConfig.Device()->BacklightControlState()) {
    case dcsControlledByScript:
      return fScriptBacklightOn;
    case dcsOn:
      return true;
    default:
      return false;
  }
}

uint32_t TDeviceControl::GetLCDBrightness() const {
  const TConfigDevice& device = *fConfig.Device();
  // Outside script control the stored value applies even when the backlight is switched off.
  return device.BacklightControlState() == dcsControlledByScript ? fScriptBrightness
                                                                 : device.BacklightControlValue();
}

bool TDeviceControl::GetLCDContrastOn() const {
  switch (fConfig.Device()->ContrastControlState()) {
    case dcsControlledByScript:
      return fScriptContrastOn;
    case dcsOn:
      return true;
    default:
      return false;
  }
}

uint32_t TDeviceControl::GetLCDContrast() const {
  const TConfigDevice& device = *fConfig.Device();
  return device.ContrastControlState() == dcsControlledByScript ? fScriptContrast
                                                                : device.ContrastControlValue();
}

uint32_t TDeviceControl::GetLCDOutports() const {
  const TConfigDevice& device = *fConfig.Device();
  return device.OutportControlState() == dcsControlledByScript ? fScriptOutports
                                                               : device.OutportControlValue();
}

// --- Values scripts set --------------------------------------------------------

void TDeviceControl::ResetScriptValues() {
  fScriptBacklightOn = true;
  // Example: a device reporting 8 backlight intervals starts scripts at step 7.
  fScriptBrightness = HighestStep(fDevice.BacklightSliderIntervalCount());
  fScriptContrastOn = true;
  fScriptContrast = HighestStep(fDevice.ContrastSliderIntervalCount());
}

void TDeviceControl::ScriptLightControl(bool AOn) {
  if (fConfig.Device()->BacklightControlState() != dcsControlledByScript) return;
  fScriptBacklightOn = AOn;
  fDevice.SetBacklightOn(GetLCDLightOn());
  // Flushing after each single setter sends the change to the device at once.
  fDevice.FlushPropertyCache();
  Call(OnRefreshPreviewEmulation);
}

void TDeviceControl::ScriptBrightnessStep(uint32_t AStep) {
  // While the script has the backlight off, a step is dropped and not remembered, so switching
  // back on keeps the earlier step.
  if (fConfig.Device()->BacklightControlState() != dcsControlledByScript || !fScriptBacklightOn)
    return;
  fScriptBrightness = AStep;
  // The device clamps the step to its range.
  fDevice.SetBacklightSliderValue(GetLCDBrightness());
  fDevice.FlushPropertyCache();
  Call(OnRefreshPreviewEmulation);
}

void TDeviceControl::ScriptContrastControl(bool AOn) {
  if (fConfig.Device()->ContrastControlState() != dcsControlledByScript) return;
  fScriptContrastOn = AOn;
  fDevice.SetContrastOn(GetLCDContrastOn());
  fDevice.FlushPropertyCache();
  Call(OnRefreshPreviewEmulation);
}

void TDeviceControl::ScriptContrastStep(uint32_t AStep) {
  // Same rule as brightness: steps are ignored while the script has the contrast off.
  if (fConfig.Device()->ContrastControlState() != dcsControlledByScript || !fScriptContrastOn)
    return;
  fScriptContrast = AStep;
  fDevice.SetContrastSliderValue(GetLCDContrast());
  fDevice.FlushPropertyCache();
  Call(OnRefreshPreviewEmulation);
}

void TDeviceControl::ScriptOutportMask(uint32_t AMask) {
  if (fConfig.Device()->OutportControlState() != dcsControlledByScript) return;
  fScriptOutports = AMask;
  // Unlike the other script setters, no flush and no preview refresh follow here.
  fDevice.SetOutport(AMask);
}

void TDeviceControl::ScriptSymbol(int64_t AIndex, int64_t AState) {
  // Negative indices are dropped. The state keeps only its low 8 bits, so 257 becomes 1 and -1
  // becomes 255.
  if (AIndex < 0) return;
  TControllerInterfaceSymbol symbol{};
  // The structure carries its own size, filled before the index and state.
  symbol.StructureSize = sizeof(symbol);
  symbol.Index = static_cast<uint32_t>(AIndex);
  symbol.State = static_cast<uint8_t>(AState & 0xFF);
  fDevice.SendSymbol(symbol);
}

// --- Port driver -------------------------------------------------------------------

bool TDeviceControl::InitPortDriver() {
  if (OnProcessingStep) OnProcessingStep(QStringLiteral("InitializePortDriver()"));
  // Closing first means a repeated call reopens the port with the current LCDKeyCircuitPort.
  FreePortDriver();
  return fPortDriver.Open(fConfig.Device()->LCDKeyCircuitPort(), PortProcRoot, PortDeviceRoot);
}

void TDeviceControl::FreePortDriver() {
  fPortDriver.Close();
}

QStringList TDeviceControl::GetLCDKeyPorts() {
  return TKeyPortList::GetLCDKeyPorts(fConfig.Session()->Path.ApplicationExecutable,
                                      *fConfig.Device());
}
