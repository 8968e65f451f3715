// The LCDproc bridge: shows Pixmora's text screens on any display an LCDproc
// server (LCDd) drives. It adds one screen with one string widget per row and
// updates only the rows that changed; custom characters, which the protocol
// cannot define, become icon and bar widgets or plain characters. Keys the
// server reports become input codes. A server that is missing, goes away or
// refuses a command is a status-log line and a new attempt after a growing
// pause; no call waits on the network longer than a short time-out.
#include <deque>

#include "glyphmatch.h"
#include "inputcodes.h"
#include "lcdprocconnection.h"
#include "lcdprocpicture.h"
#include "lcdprocsettings.h"
#include "settingsdialog.h"
#include "settingsfile.h"
#include "virtualdisplay.h"

namespace pixmora::controller {

namespace {

// Pauses between attempts to reach the server: the first retry comes soon,
// later ones less often, so a server that is gone costs almost nothing.
constexpr int64_t FirstRetryMilliseconds = 500;
constexpr int64_t LongestRetryMilliseconds = 30000;
// Commands sent but not answered yet; a server that answers none of them is
// not an LCDproc server we can work with.
constexpr size_t MaximumPendingAnswers = 4096;

const char* const ScreenId = "pixmora";

}  // namespace

class TLcdprocDisplay : public TVirtualDisplay {
 public:
  TLcdprocDisplay() : TVirtualDisplay("LCDproc") {}

  void GetProperty(TControllerInterfaceGetProperty* AProperty) override {
    switch (AProperty->Kind) {
      case gpTextModeResolution:
      case gpTextModeCharacterResolution:
        // The size comes from the server when it can be reached now.
        if (!fConnection.IsOpen() && !fTriedAtLoad) {
          fTriedAtLoad = true;
          Connect();
        }
        break;
      case gpReadyToReceive:
        Service();
        break;
      case gpConfigurationDialogSupported:
        if (AProperty->Value) *static_cast<uint8_t*>(AProperty->Value) = 1;
        return;
      default:
        break;
    }
    TVirtualDisplay::GetProperty(AProperty);
    if (AProperty->Kind == gpReadyToReceive && AProperty->Value)
      *static_cast<uint8_t*>(AProperty->Value) = 1;  // frames never wait for the server
  }

  void Init(const TControllerInterfaceInitParameter* AParameter) override {
    TVirtualDisplay::Init(AParameter);
    fRetryPause = FirstRetryMilliseconds;
    if (!fConnection.IsOpen()) Connect();
  }

  void CleanUp(const TControllerInterfaceCleanUpParameter* AParameter) override {
    TVirtualDisplay::CleanUp(AParameter);
    fConnection.Close();  // the server removes our screen with the client
    fTriedAtLoad = false;
  }

  void SendText(const TControllerInterfaceText* AText) override {
    if (!AText->Scan) return;
    fColumns = AText->Width;
    fRows = AText->Height;
    fCells.resize(size_t(fColumns) * fRows);
    for (size_t i = 0; i < fCells.size(); ++i) fCells[i] = AText->Scan[i].Character;
    Service();
    Show();
  }

  void SendCustomChar(const TControllerInterfaceCustomChar* AChar) override {
    TVirtualDisplay::SendCustomChar(AChar);
    auto glyph = fCustomChars.find(AChar->Position);
    if (glyph == fCustomChars.end()) return;
    fGlyphs[AChar->Position] =
        MatchGlyph(glyph->second.Width, glyph->second.Height, glyph->second.Pixel);
    Show();
  }

  TPixmoraBoolean SendCommand(const TControllerInterfaceCommand* ACommand) override {
    switch (ACommand->Kind) {
      case ckHandleBacklightOn:
      case ckHandleBacklightOff:
        fBacklightOn = ACommand->Kind == ckHandleBacklightOn;
        SendBacklight();
        return 1;
      case ckShowConfigurationDialog:
        return ShowDialog();
      default:
        return 1;
    }
  }

  void SetProperty(const TControllerInterfaceSetPropertyList* AList) override {
    bool backlight = fBacklightOn;
    TVirtualDisplay::SetProperty(AList);
    if (backlight != fBacklightOn) SendBacklight();
  }

 protected:
  void SettingsChanged() override {
    fLcdproc = TLcdprocSettings();
    ReadControllerSettings({&fLibraryPath, &fConfigurationPath}, fLcdproc, fReportedErrors,
                           [this](const std::string& ALine) { Log(ekAttention, ALine); });
  }

 private:
  std::string Address() const { return fLcdproc.Host + ":" + std::to_string(fLcdproc.Port); }

  bool Connect() {
    fNextAttempt = MonotonicMilliseconds() + fRetryPause;
    TLcdprocAnswer hello;
    std::string error;
    if (!fConnection.Open(fLcdproc.Host, fLcdproc.Port, hello, error)) {
      Lost("cannot reach LCDd at " + Address() + ": " + error);
      return false;
    }
    fServerWidth = hello.Width;
    fServerHeight = hello.Height;
    if (hello.CellWidth > 0 && hello.CellHeight > 0) {
      fSettings.CellWidth = hello.CellWidth;
      fSettings.CellHeight = hello.CellHeight;
    }
    if (!fInitialized || fColumns == 0) {
      // Not started yet: the display's size is the server's.
      fSettings.TextColumns = fServerWidth;
      fSettings.TextRows = fServerHeight;
    }
    fPending.clear();
    fShown = TLcdprocPicture();
    std::vector<std::string> setup = {
        "client_set -name Pixmora", std::string("screen_add ") + ScreenId,
        std::string("screen_set ") + ScreenId + " -name Pixmora -priority " + fLcdproc.Priority +
            " -heartbeat off -cursor off"};
    for (const std::string& key : fLcdproc.Keys) setup.push_back("client_add_key " + key);
    setup.push_back(fBacklightOn ? "backlight on" : "backlight off");
    if (!Command(setup)) return false;
    Log(ekInfo, "connected to LCDd at " + Address() + ", display " + std::to_string(fServerWidth) +
                    "x" + std::to_string(fServerHeight));
    if (fInitialized && fColumns > 0 && (fColumns != fServerWidth || fRows != fServerHeight))
      Log(ekAttention, "Pixmora draws " + std::to_string(fColumns) + "x" + std::to_string(fRows) +
                           " characters; what does not fit the server's display is cut off " +
                           "(choose the controller again to take the server's size)");
    fRetryPause = FirstRetryMilliseconds;
    fReportedLoss = false;
    Show();
    return true;
  }

  // One status-log line per outage, then quiet retries with growing pauses.
  void Lost(const std::string& AWhy) {
    fConnection.Close();
    if (!fReportedLoss) Log(ekError, AWhy + "; trying again");
    fReportedLoss = true;
    fNextAttempt = MonotonicMilliseconds() + fRetryPause;
    fRetryPause = std::min(fRetryPause * 2, LongestRetryMilliseconds);
  }

  bool Command(const std::vector<std::string>& ACommands) {
    std::string error;
    if (!fConnection.Send(ACommands, error)) {
      Lost("LCDd at " + Address() + " went away: " + error);
      return false;
    }
    for (const std::string& command : ACommands) fPending.push_back(command);
    if (fPending.size() > MaximumPendingAnswers) {
      Lost("LCDd at " + Address() + " answers no commands");
      return false;
    }
    return true;
  }

  // Reads the server's answers and, while it is away, tries again when due.
  void Service() {
    if (!fInitialized) return;
    if (!fConnection.IsOpen()) {
      if (MonotonicMilliseconds() >= fNextAttempt) Connect();
      return;
    }
    std::vector<TLcdprocAnswer> answers;
    std::string error;
    if (!fConnection.Receive(answers, 0, error)) {
      Lost("LCDd at " + Address() + " went away: " + error);
      return;
    }
    for (const TLcdprocAnswer& answer : answers) {
      if (!Handle(answer)) return;
    }
  }

  bool Handle(const TLcdprocAnswer& AAnswer) {
    switch (AAnswer.Kind) {
      case TLcdprocAnswer::akSuccess:
        if (!fPending.empty()) fPending.pop_front();
        return true;
      case TLcdprocAnswer::akHuh: {
        std::string command = fPending.empty() ? std::string("?") : fPending.front();
        if (!fPending.empty()) fPending.pop_front();
        if (command.rfind("client_add_key ", 0) == 0) {
          // Another client holds the key: the display works without it.
          Log(ekAttention, "LCDd refused \"" + command + "\": " + AAnswer.Text);
          return true;
        }
        Lost("LCDd refused \"" + command + "\": " + AAnswer.Text);
        return false;
      }
      case TLcdprocAnswer::akKey:
        PostKey(AAnswer.Text);
        return true;
      default:
        return true;
    }
  }

  void PostKey(const std::string& AName) {
    for (size_t i = 0; i < fLcdproc.Keys.size(); ++i) {
      if (fLcdproc.Keys[i] != AName) continue;
      std::string error;
      if (!PostInputCode(fMainWindowHandle, MakeInputCode(idLCDKeys, uint32_t(i + 1)), error))
        Log(ekAttention, "key " + AName + " lost: " + error);
      return;
    }
  }

  void Show() {
    if (!fConnection.IsOpen() || !fOutputEnabled) return;
    TLcdprocPictureInput input;
    input.Cells = fCells.empty() ? nullptr : fCells.data();
    input.Columns = fColumns;
    input.Rows = fRows;
    input.DisplayWidth = fServerWidth;
    input.DisplayHeight = fServerHeight;
    input.CellWidth = fSettings.CellWidth;
    input.CustomCharCount = fSettings.CustomCharCount;
    input.Glyphs = &fGlyphs;
    input.Icons = fLcdproc.Icons;
    TLcdprocPicture wanted = TLcdprocPicturePainter::Paint(input);
    std::vector<std::string> commands = LcdprocPictureCommands(ScreenId, fShown, wanted);
    if (commands.empty()) return;
    if (Command(commands)) fShown = std::move(wanted);
  }

  void SendBacklight() {
    if (fConnection.IsOpen()) Command({fBacklightOn ? "backlight on" : "backlight off"});
  }

  TPixmoraBoolean ShowDialog() {
    std::vector<TSettingsField> fields = {
        {"host", "Server", fLcdproc.Host, {}},
        {"port", "Port", std::to_string(fLcdproc.Port), {}},
        {"priority",
         "Screen priority",
         fLcdproc.Priority,
         {"hidden", "background", "info", "foreground", "alert", "input"}},
        {"keys", "Keys (comma-separated)", Join(fLcdproc.Keys), {}},
        {"icons",
         "Icons and bars for custom characters",
         fLcdproc.Icons ? "yes" : "no",
         {"yes", "no"}}};
    bool changed = ShowSettingsDialog("LCDproc", fConfigurationPath + "settings.ini", fields,
                                      [this](const std::string& ALine) { Log(ekError, ALine); });
    fReportedErrors.Clear();  // the user looks at the settings again
    ReadSettings();
    if (changed) {
      fConnection.Close();
      fTriedAtLoad = false;
      fNextAttempt = 0;
    }
    return changed ? 1 : 0;
  }

  static std::string Join(const std::vector<std::string>& AItems) {
    std::string joined;
    for (const std::string& item : AItems) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
  }

  TLcdprocSettings fLcdproc;
  TReportedSettingsErrors fReportedErrors;
  TLcdprocConnection fConnection;
  bool fTriedAtLoad = false;
  bool fReportedLoss = false;
  int64_t fNextAttempt = 0;
  int64_t fRetryPause = FirstRetryMilliseconds;
  uint32_t fServerWidth = 0;
  uint32_t fServerHeight = 0;
  std::deque<std::string> fPending;
  uint32_t fColumns = 0;
  uint32_t fRows = 0;
  std::vector<char16_t> fCells;
  std::map<uint32_t, TGlyphMatch> fGlyphs;
  TLcdprocPicture fShown;
};

TVirtualDisplay& TheVirtualDisplay() {
  static TLcdprocDisplay display;
  return display;
}

}  // namespace pixmora::controller
