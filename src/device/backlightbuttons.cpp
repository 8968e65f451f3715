/*
 * Handles one backlight button press: it checks the range, stores and writes the new state, and
 * for On or Off sends the resulting backlight to the device while the controller's folder is the
 * working folder.
 */
#include "device/backlightbuttons.h"

#include "config/configbase.h"
#include "config/configdevice.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "platform/folders.h"

bool BacklightButton(TConfigBase& AConfig, TOutputDevice& ADevice, TDeviceControl& AControl,
                     int AState) {
  // Only 0 to 2 (dcsOn through dcsControlledByScript) are accepted; any other value changes
  // nothing and refreshes nothing.
  if (AState < TConfigDevice::dcsOn || AState > TConfigDevice::dcsControlledByScript) return false;
  const auto state = TConfigDevice::TConfigDeviceCircuitState(AState);
  AConfig.Device()->SetBacklightControlState(state);
  AConfig.Device()->Write();
  if (!AControl.Starting && state != TConfigDevice::dcsControlledByScript) {
    const pixmora::platform::TWorkingFolderScope controllerFolder(
        AConfig.Session()->Path.ApplicationExecutable + '/' +
        AConfig.Device()->ControllerWorkingDirectory());
    // GetLCDLightOn reads the state stored just above, so On gives true and Off gives false here.
    const bool on = AControl.GetLCDLightOn();
    ADevice.SetBacklightOn(on);
    ADevice.FlushPropertyCache();
    ADevice.SendCommand(on ? ckHandleBacklightOn : ckHandleBacklightOff);
  }
  // The preview refresh runs for every accepted state, also while the program starts.
  if (AControl.OnRefreshPreviewEmulation) AControl.OnRefreshPreviewEmulation();
  return true;
}
