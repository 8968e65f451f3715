#include "config/configdevice.h"

TConfigDevice::TConfigDevice(QObject* AParent) : TConfigManager(AParent) { Initialize(); }

void TConfigDevice::SetDefaults() {
  SetControllerWorkingDirectory(QString());
  SetLCDKeyCircuitEnabled(false);
  SetLCDKeyCircuitPort(888);
  SetLCDKeyCircuitDelay(1000);
  SetLCDKeyCircuitDefaultValue(7);
  SetBacklightControlState(dcsOn);
  SetBacklightControlValue(127);
  SetContrastControlState(dcsOn);
  SetContrastControlValue(255);
  SetOutportControlState(dcsOn);
  SetOutportControlValue(0);
  SetDisabledOutput(false);
  SetVerticalOutput(false);
  SetMirroredOutput(false);
  SetFlippedOutput(false);
}

// The folder is kept with exactly one trailing separator (none when empty). Folders
// written on Windows end in "\"; both separators are taken off before "/" is added.
// The old value is compared before this, as the setting always did.
void TConfigDevice::SetControllerWorkingDirectory(const QString& AValue) {
  if (AValue == fControllerWorkingDirectory) return;
  QString value = AValue;
  while (value.endsWith(QLatin1Char('\\')) || value.endsWith(QLatin1Char('/'))) value.chop(1);
  if (!value.isEmpty()) value += QLatin1Char('/');
  fControllerWorkingDirectory = value;
  DoChanged();
}
