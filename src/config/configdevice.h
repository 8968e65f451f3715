/*
 * Declares the device section as Qt properties, each backed by one private field with a getter and
 * a setter, so code that walks the meta-object can read and set them by name. The three circuit
 * states form a Q_ENUM, so their enumerator names are known to the meta-object. SetDefaults in the
 * source file supplies the starting values. The free constants at the end let other code use the
 * states without the class prefix.
 */
#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"

// The output device: controller folder, key circuit, backlight, contrast, outports
// and the orientation of the output.
class TConfigDevice : public TConfigManager {
  Q_OBJECT

 public:
  // Backlight, contrast and outport each hold one of these states, and SetDefaults starts all
  // three at dcsOn.
  enum TConfigDeviceCircuitState { dcsOn, dcsOff, dcsControlledByScript };
  // Makes the enumerator names available through QMetaEnum for the three State properties.
  Q_ENUM(TConfigDeviceCircuitState)

  Q_PROPERTY(QString ControllerWorkingDirectory READ ControllerWorkingDirectory WRITE SetControllerWorkingDirectory)
  Q_PROPERTY(bool LCDKeyCircuitEnabled READ LCDKeyCircuitEnabled WRITE SetLCDKeyCircuitEnabled)
  Q_PROPERTY(uint LCDKeyCircuitPort READ LCDKeyCircuitPort WRITE SetLCDKeyCircuitPort)
  Q_PROPERTY(uint LCDKeyCircuitDelay READ LCDKeyCircuitDelay WRITE SetLCDKeyCircuitDelay)
  Q_PROPERTY(quint8 LCDKeyCircuitDefaultValue READ LCDKeyCircuitDefaultValue WRITE SetLCDKeyCircuitDefaultValue)
  Q_PROPERTY(TConfigDeviceCircuitState BacklightControlState READ BacklightControlState WRITE SetBacklightControlState)
  Q_PROPERTY(uint BacklightControlValue READ BacklightControlValue WRITE SetBacklightControlValue)
  Q_PROPERTY(TConfigDeviceCircuitState ContrastControlState READ ContrastControlState WRITE SetContrastControlState)
  Q_PROPERTY(uint ContrastControlValue READ ContrastControlValue WRITE SetContrastControlValue)
  Q_PROPERTY(TConfigDeviceCircuitState OutportControlState READ OutportControlState WRITE SetOutportControlState)
  Q_PROPERTY(uint OutportControlValue READ OutportControlValue WRITE SetOutportControlValue)
  Q_PROPERTY(bool DisabledOutput READ DisabledOutput WRITE SetDisabledOutput)
  Q_PROPERTY(bool VerticalOutput READ VerticalOutput WRITE SetVerticalOutput)
  Q_PROPERTY(bool MirroredOutput READ MirroredOutput WRITE SetMirroredOutput)
  Q_PROPERTY(bool FlippedOutput READ FlippedOutput WRITE SetFlippedOutput)

 public:
  explicit TConfigDevice(QObject* AParent = nullptr);
  // The name also picks the file: FilenameIn lower-cases it, giving config.device.xml.
  QString GetSectionName() const override { return QStringLiteral("Device"); }
  void SetDefaults() override;

  QString ControllerWorkingDirectory() const { return fControllerWorkingDirectory; }
  // Unlike the other setters, this one is defined in the source file because it rewrites the path
  // before storing it.
  void SetControllerWorkingDirectory(const QString& AValue);
  bool LCDKeyCircuitEnabled() const { return fLCDKeyCircuitEnabled; }
  void SetLCDKeyCircuitEnabled(bool AValue) { Assign(fLCDKeyCircuitEnabled, AValue); }
  uint LCDKeyCircuitPort() const { return fLCDKeyCircuitPort; }
  // SetDefaults starts the port at 888, the delay at 1000 and the default value at 7.
  void SetLCDKeyCircuitPort(uint AValue) { Assign(fLCDKeyCircuitPort, AValue); }
  uint LCDKeyCircuitDelay() const { return fLCDKeyCircuitDelay; }
  void SetLCDKeyCircuitDelay(uint AValue) { Assign(fLCDKeyCircuitDelay, AValue); }
  quint8 LCDKeyCircuitDefaultValue() const { return fLCDKeyCircuitDefaultValue; }
  // Because the parameter is quint8, the value is held to 0..255. A wider number wraps during the
  // implicit conversion before Assign sees it, so 300 arrives as 44.
  void SetLCDKeyCircuitDefaultValue(quint8 AValue) { Assign(fLCDKeyCircuitDefaultValue, AValue); }
  TConfigDeviceCircuitState BacklightControlState() const { return fBacklightControlState; }
  void SetBacklightControlState(TConfigDeviceCircuitState AValue) { Assign(fBacklightControlState, AValue); }
  uint BacklightControlValue() const { return fBacklightControlValue; }
  // SetDefaults starts the backlight at 127 and the contrast at 255. The uint type itself sets no
  // upper limit on either.
  void SetBacklightControlValue(uint AValue) { Assign(fBacklightControlValue, AValue); }
  TConfigDeviceCircuitState ContrastControlState() const { return fContrastControlState; }
  void SetContrastControlState(TConfigDeviceCircuitState AValue) { Assign(fContrastControlState, AValue); }
  uint ContrastControlValue() const { return fContrastControlValue; }
  void SetContrastControlValue(uint AValue) { Assign(fContrastControlValue, AValue); }
  TConfigDeviceCircuitState OutportControlState() const { return fOutportControlState; }
  void SetOutportControlState(TConfigDeviceCircuitState AValue) { Assign(fOutportControlState, AValue); }
  uint OutportControlValue() const { return fOutportControlValue; }
  // The outport value starts at 0 in SetDefaults.
  void SetOutportControlValue(uint AValue) { Assign(fOutportControlValue, AValue); }
  bool DisabledOutput() const { return fDisabledOutput; }
  // Disabled, vertical, mirrored and flipped are four independent flags, all false by default. Any
  // combination of them can be stored.
  void SetDisabledOutput(bool AValue) { Assign(fDisabledOutput, AValue); }
  bool VerticalOutput() const { return fVerticalOutput; }
  void SetVerticalOutput(bool AValue) { Assign(fVerticalOutput, AValue); }
  bool MirroredOutput() const { return fMirroredOutput; }
  void SetMirroredOutput(bool AValue) { Assign(fMirroredOutput, AValue); }
  bool FlippedOutput() const { return fFlippedOutput; }
  void SetFlippedOutput(bool AValue) { Assign(fFlippedOutput, AValue); }

 private:
  // Only SetControllerWorkingDirectory writes this field, so it is either empty or ends in exactly
  // one '/'.
  QString fControllerWorkingDirectory;
  // These in-class values hold only until SetDefaults runs. For example, the port is 0 here but
  // 888 afterwards.
  bool fLCDKeyCircuitEnabled = false;
  uint fLCDKeyCircuitPort = 0;
  uint fLCDKeyCircuitDelay = 0;
  quint8 fLCDKeyCircuitDefaultValue = 0;
  TConfigDeviceCircuitState fBacklightControlState = dcsOn;
  uint fBacklightControlValue = 0;
  TConfigDeviceCircuitState fContrastControlState = dcsOn;
  uint fContrastControlValue = 0;
  TConfigDeviceCircuitState fOutportControlState = dcsOn;
  uint fOutportControlValue = 0;
  bool fDisabledOutput = false;
  bool fVerticalOutput = false;
  bool fMirroredOutput = false;
  bool fFlippedOutput = false;
};

using TConfigDeviceCircuitState = TConfigDevice::TConfigDeviceCircuitState;
// These are namespace-level copies of the enumerators, so code outside the class can write dcsOn
// instead of TConfigDevice::dcsOn.
inline constexpr TConfigDeviceCircuitState dcsOn = TConfigDevice::dcsOn;
inline constexpr TConfigDeviceCircuitState dcsOff = TConfigDevice::dcsOff;
inline constexpr TConfigDeviceCircuitState dcsControlledByScript =
    TConfigDevice::dcsControlledByScript;
