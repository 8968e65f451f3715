// The terminal controller: draws the virtual display into a terminal with ANSI
// escapes (text cells, custom characters as block characters, graphic frames
// as half blocks). "output" in settings.ini names the terminal device or file;
// the default is the controlling terminal, /dev/tty. After the first picture
// only the cells that changed are written.
#include <algorithm>
#include <cerrno>
#include <cstddef>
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
    fShownBesideText = false;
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
    const size_t count = size_t(ABitmap->Width) * ABitmap->Height;
    if (fPicture.Width != ABitmap->Width || fPicture.Height != ABitmap->Height ||
        fPicture.Pixels.size() != count) {
      fShownBesideText = false;
      fPicture.Width = ABitmap->Width;
      fPicture.Height = ABitmap->Height;
      fPicture.Pixels.assign(ABitmap->Scan, ABitmap->Scan + count);
      Paint();
      return;
    }
    if (count == 0) return;
    // Only the rectangle is new: its rows are compared and copied, and the
    // cells that show it painted again. The same pixels again leave what the
    // terminal shows as it is.
    const uint32_t x1 = std::min(ABitmap->X1, ABitmap->Width - 1);
    const uint32_t x2 = std::min(ABitmap->X2, ABitmap->Width - 1);
    const uint32_t y1 = std::min(ABitmap->Y1, ABitmap->Height - 1);
    const uint32_t y2 = std::min(ABitmap->Y2, ABitmap->Height - 1);
    bool changed = false;
    for (uint32_t y = y1; x1 <= x2 && y <= y2; ++y) {
      const size_t start = size_t(y) * ABitmap->Width + x1;
      const size_t end = size_t(y) * ABitmap->Width + x2 + 1;
      auto shown = fPicture.Pixels.begin() + std::ptrdiff_t(start);
      if (std::equal(ABitmap->Scan + start, ABitmap->Scan + end, shown, SamePixel)) continue;
      changed = true;
      std::copy(ABitmap->Scan + start, ABitmap->Scan + end, shown);
    }
    if (!changed) {
      Paint();
      return;
    }
    if (!PaintBitmapRectangle(x1, y1, x2, y2)) {
      fShownBesideText = false;
      Paint();
    }
  }

  void SendCustomChar(const TControllerInterfaceCustomChar* AChar) override {
    TVirtualDisplay::SendCustomChar(AChar);
    fShownBesideText = false;
    Paint();
  }

 private:
  // What the picture's look depends on beside what was sent.
  void TakeSettings() {
    fPicture.CustomCharCount = fSettings.CustomCharCount;
    fPicture.CustomChars = &fCustomChars;
    fPicture.Color = fSettings.Color;
    fPicture.Inverted = fInvertedOutput;
    fPicture.Dimmed = fSettings.BacklightSteps > 0 && !fBacklightOn;
  }

  // Paints the cells of a rectangle of pixels that changed, when the terminal
  // shows the picture as it was in everything else; false when it does not
  // (the whole picture must be painted).
  bool PaintBitmapRectangle(uint32_t AX1, uint32_t AY1, uint32_t AX2, uint32_t AY2) {
    if (!fFile || !fOutputEnabled) return false;
    TakeSettings();
    if (!fPainted || !fShownBesideText || !(fShownShape == ShapeOf(fPicture)) ||
        fShownBitmapWidth != fPicture.Width || fShownBitmapHeight != fPicture.Height)
      return false;
    std::string out;
    // The text may have changed unseen while the output was off.
    PaintTextChanges(fPicture, fShownText, fShown, out);
    fShownText = fPicture.Text;
    PaintBitmapChanges(fPicture, AX1, AY1, AX2, AY2, fShown, out);
    if (out.empty()) return true;
    std::fputs(out.c_str(), fFile);
    std::fflush(fFile);
    return true;
  }

  void Paint() {
    if (!fFile || !fOutputEnabled) return;
    TakeSettings();
    std::string out;
    if (fPainted && fShownBesideText && fShownShape == ShapeOf(fPicture)) {
      // Only the text can differ: the cells of changed characters are made anew.
      PaintTextChanges(fPicture, fShownText, fShown, out);
    } else {
      TTerminalCells cells = TerminalCells(fPicture);
      if (!fPainted || !PaintTerminalChanges(fShown, cells, out)) {
        out = PaintTerminalPicture(fPicture);
        fPainted = true;
      }
      fShown = std::move(cells);
      fShownBesideText = true;
      const bool bitmap = fPicture.Width > 0 && fPicture.Height > 0 &&
                          fPicture.Pixels.size() == size_t(fPicture.Width) * fPicture.Height;
      fShownBitmapWidth = bitmap ? fPicture.Width : 0;
      fShownBitmapHeight = bitmap ? fPicture.Height : 0;
    }
    fShownText = fPicture.Text;
    fShownShape = ShapeOf(fPicture);
    if (out.empty()) return;
    std::fputs(out.c_str(), fFile);
    std::fflush(fFile);
  }

  // What decides, beside the characters, how the text cells look.
  struct TTextShape {
    uint32_t Columns = 0;
    uint32_t Rows = 0;
    size_t TextSize = 0;
    uint32_t CustomCharCount = 0;
    bool Color = false;
    bool Inverted = false;
    bool Dimmed = false;
    bool operator==(const TTextShape&) const = default;
  };

  static TTextShape ShapeOf(const TTerminalPicture& APicture) {
    return {APicture.Columns, APicture.Rows,     APicture.Text.size(), APicture.CustomCharCount,
            APicture.Color,   APicture.Inverted, APicture.Dimmed};
  }

  static bool SamePixel(const TControllerInterfaceBitmapPixel& A,
                        const TControllerInterfaceBitmapPixel& B) {
    return A.Red == B.Red && A.Green == B.Green && A.Blue == B.Blue && A.Alpha == B.Alpha;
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
  // fShown matches the picture in all but its text, which was fShownText with
  // fShownShape (custom characters and pixels unchanged since).
  bool fShownBesideText = false;
  std::vector<TControllerInterfaceTextCharacter> fShownText;
  TTextShape fShownShape;
  // The size of the graphic frame whose cells end fShown; 0 without one.
  uint32_t fShownBitmapWidth = 0;
  uint32_t fShownBitmapHeight = 0;
  std::FILE* fFile = nullptr;
};

TVirtualDisplay& TheVirtualDisplay() {
  static TTerminalDisplay display;
  return display;
}

}  // namespace pixmora::controller
