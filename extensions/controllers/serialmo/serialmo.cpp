// The serial character-display controller: drives displays that speak the
// Matrix Orbital command set on a serial port (USB-serial adapters included),
// writing only the cells that changed since the last frame. Key presses the
// display reports become input codes. A port that goes away (the USB cable
// pulled) is opened again as soon as it is back.
//
// Settings (settings.ini beside the library, then the per-user folder):
//   device = /dev/ttyUSB0   the serial port
//   baud = 19200            1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200
//   keys = yes              ask the display to report key presses
// and the display keys of every controller we ship (text = 20x4, chars = 8,
// backlight = 8, contrast = 8 steps ...).
#include <algorithm>

#include "inputcodes.h"
#include "matrixorbital.h"
#include "serialport.h"
#include "serialsettings.h"
#include "settingsdialog.h"
#include "settingsfile.h"
#include "virtualdisplay.h"

namespace pixmora::controller {

namespace {

// Pauses between attempts to open a port that is missing: short at first, so
// a display plugged in again comes back at once, then a few seconds.
constexpr int64_t FirstRetryMilliseconds = 250;
constexpr int64_t LongestRetryMilliseconds = 4000;

uint8_t StepValue(uint32_t AStep, uint32_t ASteps) {
  if (ASteps < 2) return 255;
  return uint8_t(std::min(AStep, ASteps - 1) * 255 / (ASteps - 1));
}

}  // namespace

class TSerialDisplay : public TVirtualDisplay {
 public:
  TSerialDisplay() : TVirtualDisplay("Matrix Orbital") {}

  void GetProperty(TControllerInterfaceGetProperty* AProperty) override {
    if (AProperty->Kind == gpConfigurationDialogSupported) {
      if (AProperty->Value) *static_cast<uint8_t*>(AProperty->Value) = 1;
      return;
    }
    if (AProperty->Kind == gpReadyToReceive) Service();
    TVirtualDisplay::GetProperty(AProperty);
    if (AProperty->Kind == gpCustomCharCount && AProperty->Value) {
      uint32_t& count = *static_cast<uint32_t*>(AProperty->Value);
      count = std::min(count, TMatrixOrbitalScreen::CustomCharacterSlots);
    }
    if (AProperty->Kind == gpReadyToReceive && AProperty->Value)
      *static_cast<uint8_t*>(AProperty->Value) = 1;  // frames never wait for the port
  }

  void Init(const TControllerInterfaceInitParameter* AParameter) override {
    TVirtualDisplay::Init(AParameter);
    Resize(std::min(fSettings.TextColumns, 255u), std::min(fSettings.TextRows, 255u));
    fRetryPause = FirstRetryMilliseconds;
    Open();
  }

  void CleanUp(const TControllerInterfaceCleanUpParameter* AParameter) override {
    TVirtualDisplay::CleanUp(AParameter);
    fPort.Close();
  }

  void SendText(const TControllerInterfaceText* AText) override {
    // The command set addresses columns and rows with one byte each.
    if (!AText->Scan || AText->Width == 0 || AText->Height == 0 || AText->Width > 255 ||
        AText->Height > 255)
      return;
    if (AText->Width != fColumns || AText->Height != fRows) Resize(AText->Width, AText->Height);
    fHaveText = true;
    for (size_t i = 0; i < fCells.size(); ++i)
      fCells[i] =
          TMatrixOrbitalScreen::DisplayByte(AText->Scan[i].Character, fSettings.CustomCharCount);
    Service();
    Write(fScreen.Frame(fCells));
  }

  void SendCustomChar(const TControllerInterfaceCustomChar* AChar) override {
    TVirtualDisplay::SendCustomChar(AChar);
    DefineCustomCharacter(AChar->Position);
  }

  void SetProperty(const TControllerInterfaceSetPropertyList* AList) override {
    bool backlight = fBacklightOn, contrast = fContrastOn;
    uint32_t brightness = fBacklightStep, contrastStep = fContrastStep;
    TVirtualDisplay::SetProperty(AList);
    if (backlight != fBacklightOn || brightness != fBacklightStep) SendBacklight();
    if (contrast != fContrastOn || contrastStep != fContrastStep) SendContrast();
  }

  TPixmoraBoolean SendCommand(const TControllerInterfaceCommand* ACommand) override {
    switch (ACommand->Kind) {
      case ckHandleBacklightOn:
      case ckHandleBacklightOff:
        fBacklightOn = ACommand->Kind == ckHandleBacklightOn;
        SendBacklight();
        return 1;
      case ckHandleContrastOn:
      case ckHandleContrastOff:
        fContrastOn = ACommand->Kind == ckHandleContrastOn;
        SendContrast();
        return 1;
      case ckShowConfigurationDialog:
        return ShowDialog();
      default:
        return 1;
    }
  }

 protected:
  void SettingsChanged() override {
    fSerial = TSerialSettings();
    ReadControllerSettings({&fLibraryPath, &fConfigurationPath}, fSerial, fReportedErrors,
                           [this](const std::string& ALine) { Log(ekAttention, ALine); });
  }

 private:
  bool Open() {
    fNextAttempt = MonotonicMilliseconds() + fRetryPause;
    std::string error;
    if (!fPort.Open(fSerial.Device, fSerial.BaudRate, error)) {
      Lost("cannot open " + error);
      return false;
    }
    Log(ekInfo,
        "display on " + fSerial.Device + " at " + std::to_string(fSerial.BaudRate) + " baud");
    fReportedLoss = false;
    fRetryPause = FirstRetryMilliseconds;
    fScreen.Reset(fColumns, fRows);
    std::string start = TMatrixOrbitalScreen::Start(fSerial.Keys);
    for (const auto& glyph : fCustomChars) {
      start += fScreen.CustomCharacter(glyph.first, glyph.second.Width, glyph.second.Height,
                                       glyph.second.Pixel);
    }
    start += BacklightBytes() + ContrastBytes();
    // A display opened again gets its picture back at once.
    if (fHaveText) start += fScreen.Frame(fCells);
    return Write(start);
  }

  void Lost(const std::string& AWhy) {
    fPort.Close();
    if (!fReportedLoss) Log(ekError, AWhy + "; trying again");
    fReportedLoss = true;
    fNextAttempt = MonotonicMilliseconds() + fRetryPause;
    fRetryPause = std::min(fRetryPause * 2, LongestRetryMilliseconds);
  }

  bool Write(const std::string& ABytes) {
    if (ABytes.empty() || !fPort.IsOpen() || !fOutputEnabled) return fPort.IsOpen();
    std::string error;
    if (fPort.Write(ABytes, error)) return true;
    Lost(fSerial.Device + " went away: " + error);
    return false;
  }

  // Reads key presses and, while the port is away, opens it again when due.
  void Service() {
    if (!fInitialized) return;
    if (!fPort.IsOpen()) {
      if (MonotonicMilliseconds() >= fNextAttempt) Open();
      return;
    }
    std::string bytes, error;
    if (!fPort.Read(bytes, error)) {
      Lost(fSerial.Device + " went away: " + error);
      return;
    }
    for (uint32_t key : TMatrixOrbitalKeys::Read(bytes)) {
      std::string why;
      if (!PostInputCode(fMainWindowHandle, MakeInputCode(idLCDKeys, key), why))
        Log(ekAttention, "key " + std::to_string(key) + " lost: " + why);
    }
  }

  void Resize(uint32_t AColumns, uint32_t ARows) {
    fColumns = AColumns;
    fRows = ARows;
    fCells.assign(size_t(AColumns) * ARows, ' ');
    fScreen.Reset(AColumns, ARows);
  }

  void DefineCustomCharacter(uint32_t ASlot) {
    auto glyph = fCustomChars.find(ASlot);
    if (glyph == fCustomChars.end() || !fPort.IsOpen()) return;
    Write(fScreen.CustomCharacter(ASlot, glyph->second.Width, glyph->second.Height,
                                  glyph->second.Pixel));
  }

  std::string BacklightBytes() const {
    std::string bytes = TMatrixOrbitalScreen::Backlight(fBacklightOn);
    if (fBacklightOn && fSettings.BacklightSteps >= 2)
      bytes +=
          TMatrixOrbitalScreen::Brightness(StepValue(fBacklightStep, fSettings.BacklightSteps));
    return bytes;
  }

  std::string ContrastBytes() const {
    if (!fContrastOn || fSettings.ContrastSteps < 2) return {};
    return TMatrixOrbitalScreen::Contrast(StepValue(fContrastStep, fSettings.ContrastSteps));
  }

  void SendBacklight() { Write(BacklightBytes()); }
  void SendContrast() { Write(ContrastBytes()); }

  TPixmoraBoolean ShowDialog() {
    std::vector<TSettingsField> fields = {
        {"device", "Serial port", fSerial.Device, {}},
        {"baud",
         "Baud rate",
         std::to_string(fSerial.BaudRate),
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
        {"text",
         "Characters x rows",
         std::to_string(fSettings.TextColumns) + "x" + std::to_string(fSettings.TextRows),
         {}},
        {"keys", "Report key presses", fSerial.Keys ? "yes" : "no", {"yes", "no"}}};
    bool changed =
        ShowSettingsDialog("Matrix Orbital serial display", fConfigurationPath + "settings.ini",
                           fields, [this](const std::string& ALine) { Log(ekError, ALine); });
    fReportedErrors.Clear();  // the user looks at the settings again
    ReadSettings();
    if (changed) {
      fPort.Close();
      fNextAttempt = 0;
    }
    return changed ? 1 : 0;
  }

  TSerialSettings fSerial;
  TReportedSettingsErrors fReportedErrors;
  TSerialPort fPort;
  TMatrixOrbitalScreen fScreen;
  uint32_t fColumns = 0;
  uint32_t fRows = 0;
  std::vector<uint8_t> fCells;
  bool fHaveText = false;
  bool fReportedLoss = false;
  int64_t fNextAttempt = 0;
  int64_t fRetryPause = FirstRetryMilliseconds;
};

TVirtualDisplay& TheVirtualDisplay() {
  static TSerialDisplay display;
  return display;
}

}  // namespace pixmora::controller
