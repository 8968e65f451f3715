// The terminal controller: draws the virtual display into a terminal with ANSI
// escapes (text cells, custom characters as block characters, graphic frames
// as half blocks). "output" in settings.ini names the terminal device or file;
// the default is the controlling terminal, /dev/tty. After the first picture
// only the cells that changed are written.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "terminalpainter.h"
#include "virtualdisplay.h"

namespace pixmora::controller {

class TTerminalDisplay : public TVirtualDisplay {
 public:
  TTerminalDisplay() : TVirtualDisplay("Pixmora Terminal") {}
  ~TTerminalDisplay() override { Close(); }

  void Init(const TControllerInterfaceInitParameter* AParameter) override {
    TVirtualDisplay::Init(AParameter);
    Close();
    std::string output = fSettings.Output.empty() ? "/dev/tty" : fSettings.Output;
    fFile = std::fopen(output.c_str(), "w");
    if (!fFile) {
      Log(ekError, "cannot open " + output + ": " + std::strerror(errno));
      return;
    }
    std::fputs("\x1b[2J", fFile);
    fShown.clear();
    fPainted = false;
    Paint();
  }

  void CleanUp(const TControllerInterfaceCleanUpParameter* AParameter) override {
    TVirtualDisplay::CleanUp(AParameter);
    Close();
  }

  void SendText(const TControllerInterfaceText* AText) override {
    if (!AText->Scan) return;
    fPicture.Columns = AText->Width;
    fPicture.Rows = AText->Height;
    fPicture.Text.assign(AText->Scan, AText->Scan + size_t(AText->Width) * AText->Height);
    Paint();
  }

  void SendBitmap(const TControllerInterfaceBitmap* ABitmap) override {
    if (!ABitmap->Scan) return;
    fPicture.Width = ABitmap->Width;
    fPicture.Height = ABitmap->Height;
    fPicture.Pixels.assign(ABitmap->Scan, ABitmap->Scan + size_t(ABitmap->Width) * ABitmap->Height);
    Paint();
  }

  void SendCustomChar(const TControllerInterfaceCustomChar* AChar) override {
    TVirtualDisplay::SendCustomChar(AChar);
    Paint();
  }

 private:
  void Paint() {
    if (!fFile || !fOutputEnabled) return;
    fPicture.CustomCharCount = fSettings.CustomCharCount;
    fPicture.CustomChars = &fCustomChars;
    fPicture.Color = fSettings.Color;
    fPicture.Inverted = fInvertedOutput;
    fPicture.Dimmed = fSettings.BacklightSteps > 0 && !fBacklightOn;
    TTerminalCells cells = TerminalCells(fPicture);
    std::string out;
    if (!fPainted || !PaintTerminalChanges(fShown, cells, out)) {
      out = PaintTerminalPicture(fPicture);
      fPainted = true;
    }
    fShown = std::move(cells);
    if (out.empty()) return;
    std::fputs(out.c_str(), fFile);
    std::fflush(fFile);
  }

  void Close() {
    if (!fFile) return;
    std::fclose(fFile);
    fFile = nullptr;
  }

  TTerminalPicture fPicture;
  // What the terminal shows, once a whole picture was painted.
  TTerminalCells fShown;
  bool fPainted = false;
  std::FILE* fFile = nullptr;
};

TVirtualDisplay& TheVirtualDisplay() {
  static TTerminalDisplay display;
  return display;
}

}  // namespace pixmora::controller
