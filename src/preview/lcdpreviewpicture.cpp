/*
 * Keeps two display buffers sized like the environment's display buffer: the preview buffer, which
 * receives a copy of the display each frame, and the finalized buffer, which receives the preview
 * with text-mode character patterns XORed in and is what OnDraw sees and what gets saved.
 * DrawLCDPreviewScreen takes a snapshot of the preview buffer, draws the patterns, copies the
 * result out and restores the snapshot, so patterns never build up over frames. SetPreviewColors
 * turns the packed colour settings into channels from 0 to 1 and corrects them for contrast and
 * brightness, and SaveLCDPreviewToFile packs them again. The copy and draw methods call Allocate
 * themselves when the sizes differ.
 */
#include "preview/lcdpreviewpicture.h"

#include <cmath>
#include <cstdlib>

#include "config/configbase.h"
#include "config/configftp.h"
#include "config/configwindow.h"
#include "device/devicecontrol.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/framestate.h"
#include "render/renderenvironment.h"
#include "script/scriptenginetree.h"

namespace {

// Patterns hold 8 × 8 bits, row by row.
constexpr int PatternSide = TCustomCharacters::PatternSide;
// The smallest cell height the preview draws characters in.
constexpr int MinimumCellHeight = 8;

// Red is the low byte, then green, then blue; for example 0x00FF8000 gives red 0, green 128/255 ≈
// 0.502 and blue 1.0.
TLCDPreviewPicture::TColorF ColorFromValue(int AValue) {
  const auto value = uint32_t(AValue);
  return {double(value & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
          double((value >> 16) & 0xFF) / 255.0};
}

// Scales 0..1 to 0..255; 0.5 gives 127.5, which rounds to 128.
uint32_t RoundChannel(double AValue) {
  return uint32_t(std::nearbyint(AValue * 255.0)) & 0xFF;  // the default mode: half to even
}

}  // namespace

TLCDPreviewPicture::TLCDPreviewPicture(TRenderEnvironment& AEnvironment,
                                       TDeviceControl& ADeviceControl)
    : fEnvironment(AEnvironment),
      fDeviceControl(ADeviceControl),
      FPreviewBuffer(std::make_unique<TDisplayBuffer>()),
      FFinalizedPreviewBuffer(std::make_unique<TDisplayBuffer>()) {}

TLCDPreviewPicture::~TLCDPreviewPicture() = default;

// Both buffers are allocated from the same device settings; without a configuration a null device
// is passed.
void TLCDPreviewPicture::Allocate() {
  TConfigBase* config = fEnvironment.Configuration();
  const TConfigDevice* device = config ? config->Device() : nullptr;
  FPreviewBuffer->Allocate(device, &fEnvironment.OutputDevice(), true);
  FFinalizedPreviewBuffer->Allocate(device, &fEnvironment.OutputDevice(), true);
}

void TLCDPreviewPicture::CopyToPreviewBuffer() {
  TDisplayBuffer& display = fEnvironment.DisplayBuffer();
  // Reallocation happens only when the sizes differ, which keeps the copy below within the
  // buffer's scan memory.
  if (FPreviewBuffer->Size() != display.Size()) Allocate();
  display.CopyTo(FPreviewBuffer->Scan(), FPreviewBuffer->Size());
}

void TLCDPreviewPicture::DrawLCDPreviewScreen(TOutputDeviceCapabilities ACapabilities) {
  uint32_t width = 0, height = 0;
  fEnvironment.DisplayBuffer().GetResolution(width, height, false);
  // With a zero resolution nothing is finalized and OnDraw is not called.
  if (width == 0 || height == 0) return;
  if (FPreviewBuffer->Size() != fEnvironment.DisplayBuffer().Size()) Allocate();
  // The character patterns are drawn into the preview buffer and taken out
  // again; without them the buffer is only copied.
  const bool patterns = fEnvironment.FrameState().TextOutputEnabled && (ACapabilities & dcTextMode);
  if (patterns) {
    // The snapshot must be taken before ApplyTextModePatterns writes into the pixels, so that
    // RestoreSnapShot can undo exactly those changes.
    FPreviewBuffer->TakeSnapShot();
    ApplyTextModePatterns();
  }
  FPreviewBuffer->CopyTo(FFinalizedPreviewBuffer->Scan(), FFinalizedPreviewBuffer->Size());
  if (OnDraw) OnDraw(*FFinalizedPreviewBuffer);
  if (patterns) FPreviewBuffer->RestoreSnapShot();
}

void TLCDPreviewPicture::ApplyTextModePatterns() {
  TOutputDevice& device = fEnvironment.OutputDevice();
  const TConfigBase* config = fEnvironment.Configuration();
  const int pitch = device.FontPitch();
  // A configured width of 0 falls back to the font pitch; the height is raised to at least 8.
  int cellWidth = config ? config->Session()->CustomCharWidth : 0;
  if (cellWidth == 0) cellWidth = pitch;
  int cellHeight = config ? config->Session()->CustomCharHeight : 0;
  if (cellHeight < MinimumCellHeight) cellHeight = MinimumCellHeight;

  // Without custom-character support, slots is 0 and no code is treated as a custom slot.
  const uint32_t slots = (device.Capabilities() & dcCustomChar) ? device.CustomCharCount() : 0;
  int64_t first = device.TranslateCustomCharPosition(0);
  int64_t last = slots > 0 ? device.TranslateCustomCharPosition(slots - 1) : 0;
  // The device may map slots to falling codes. After the swap first ≤ last, and swapped records
  // this so the slot can be counted from the code of slot 0. For example, slots 0..7 mapped to
  // codes 7..0 give code 5 slot |5 − 7| = 2.
  const bool swapped = last < first;
  if (swapped) std::swap(first, last);

  const TCustomCharacters& characters = fEnvironment.CustomCharacters();
  const bool color = device.Capabilities() & dcColorMode;
  const int columns = int(device.TextModeResolution().Width);
  const QStringList& rows = fEnvironment.FrameState().RowList;
  for (int r = 0; r < rows.size(); ++r) {
    const QString& row = rows.at(r);
    for (int c = 0; c < columns && c < row.size(); ++c) {
      const char16_t k = row.at(c).unicode();
      QString pattern;
      const qsizetype known = characters.CharSetNames.indexOf(QString(QChar(k)));
      // Named character-set patterns apply only outside the custom code range, so a code inside
      // that range always takes the custom store's pattern.
      if (known >= 0 && known < characters.CharSetPatterns.size() && (k < first || k > last)) {
        pattern = characters.CharSetPatterns.at(known);
      } else if (slots > 0 && k >= first && k < first + int64_t(slots)) {
        const int64_t slot = std::llabs(int64_t(k) - (swapped ? last : first));
        // Slots beyond what the store holds give no pattern.
        if (slot < characters.CustomCharStore.size())
          pattern = TCustomCharacters::GetCCharData(characters.CustomCharStore.at(slot));
      }
      // Characters without a pattern leave the copied pixels as they are.
      if (pattern.isEmpty()) continue;
      // Each column advances by the cell width plus |cellWidth − pitch|, and characters other than
      // a space are shifted by |5 − pitch|. For example, with a width and pitch of 6, column 3
      // holding 'A' starts at x = 3 × 6 + 1 = 19.
      const int32_t x =
          c * (cellWidth + std::abs(cellWidth - pitch)) + (k != u' ' ? std::abs(5 - pitch) : 0);
      ApplyPattern(pattern, x, r * cellHeight, cellWidth, cellHeight, color);
    }
  }
}

void TLCDPreviewPicture::ApplyPattern(const QString& APattern, int32_t AX, int32_t AY,
                                      int32_t AWidth, int32_t AHeight, bool AColor) {
  const TScriptEngineTreePredefinedElement& predefined =
      fEnvironment.ScriptEngineTree().PredefinedElement();
  // Without predefined colours, white is used for set bits and black for clear ones.
  const TControllerInterfaceBitmapPixel foreground =
      predefined.ForegroundColor ? predefined.ForegroundColor->Data
                                 : TControllerInterfaceBitmapPixel{255, 255, 255, 0};
  const TControllerInterfaceBitmapPixel background =
      predefined.BackgroundColor ? predefined.BackgroundColor->Data
                                 : TControllerInterfaceBitmapPixel{0, 0, 0, 0};
  // At most the 8 × 8 pattern is drawn, even in larger cells; smaller cells cut it off.
  for (int32_t py = 0; py < AHeight && py < PatternSide; ++py)
    for (int32_t px = 0; px < AWidth && px < PatternSide; ++px) {
      // Row-major bit index: row 2, column 3 is bit 19.
      const qsizetype bit = py * PatternSide + px;
      if (bit >= APattern.size()) continue;
      TControllerInterfaceBitmapPixel* pixel = FPreviewBuffer->GetRawPixel(AX + px, AY + py);
      // Pixels outside the buffer come back null and are skipped.
      if (!pixel) continue;
      const bool on = APattern.at(bit) == QLatin1Char('1');
      // In colour mode only set bits change: their RGB is inverted and alpha is left as it is.
      if (AColor) {
        if (on) {
          pixel->Red = ~pixel->Red;
          pixel->Green = ~pixel->Green;
          pixel->Blue = ~pixel->Blue;
        }
        continue;
      }
      // XOR with the colour of the bit; with the default black, clear bits leave the pixel
      // unchanged, and white inverts each channel of set bits.
      const TControllerInterfaceBitmapPixel& with = on ? foreground : background;
      pixel->Red ^= with.Red;
      pixel->Green ^= with.Green;
      pixel->Blue ^= with.Blue;
      pixel->Alpha ^= with.Alpha;
    }
}

void TLCDPreviewPicture::SetPreviewColors() {
  const TConfigBase* config = fEnvironment.Configuration();
  if (!config) return;
  const TConfigPreviewWindow& settings = *config->Window()->Preview();
  Background = ColorFromValue(settings.BackColor());
  Foreground = ColorFromValue(settings.ForeColor());
  Selection = ColorFromValue(settings.SelectionColor());
  // The colours are taken from the settings even when the buffer is empty, but the corrections
  // wait until it has a size.
  if (FPreviewBuffer->Size() == 0) return;
  const TOutputDevice* device = &fEnvironment.OutputDevice();
  // Contrast corrects both colours in one call, while brightness corrects foreground and
  // background in two calls with the same settings; Selection gets neither correction.
  FPreviewBuffer->AdjustColorToContrast(
      device, settings.EmulateContrast(), fDeviceControl.GetLCDContrastOn(),
      fDeviceControl.GetLCDContrast(), Background.Red, Background.Green, Background.Blue,
      Foreground.Red, Foreground.Green, Foreground.Blue);
  const bool lightOn = fDeviceControl.GetLCDLightOn();
  const uint32_t brightness = fDeviceControl.GetLCDBrightness();
  FPreviewBuffer->AdjustColorToBrightness(device, settings.EmulateBrightness(), lightOn, brightness,
                                          Foreground.Red, Foreground.Green, Foreground.Blue);
  FPreviewBuffer->AdjustColorToBrightness(device, settings.EmulateBrightness(), lightOn, brightness,
                                          Background.Red, Background.Green, Background.Blue);
}

// ConvertToColor(1.0, 0.5, 0) gives 0 + 128 × 256 + 255 × 65536 = 0xFF8000, which ColorFromValue
// reads back as blue 1.0, green ≈ 0.502 and red 0.
uint32_t TLCDPreviewPicture::ConvertToColor(double ABlue, double AGreen, double ARed) {
  return RoundChannel(ARed) + RoundChannel(AGreen) * 256 + RoundChannel(ABlue) * 65536;
}

bool TLCDPreviewPicture::SaveLCDPreviewToFile(const QString& AFilename, int AFileType,
                                              bool ANoCompress) {
  const TConfigBase* config = fEnvironment.Configuration();
  // Without a configuration nothing is written, and the result is false.
  if (!config) return false;
  const TConfigPreviewWindow& settings = *config->Window()->Preview();
  const uint32_t background = ConvertToColor(Background.Blue, Background.Green, Background.Red);
  const uint32_t foreground = ConvertToColor(Foreground.Blue, Foreground.Green, Foreground.Red);
  // Any file type other than 1 means JPEG, and ANoCompress passes −1 in place of the upload's
  // compression value.
  return FFinalizedPreviewBuffer->SaveToFile(
      AFilename, AFileType == 1 ? ffBitmap : ffJPEG, background, foreground, settings.Zoom(),
      settings.Inverted(), fDeviceControl.ScriptInverted(),
      ANoCompress ? -1 : config->FTP()->UploadPictureCompressionValue(), settings.EmulateContrast(),
      fDeviceControl.GetLCDContrastOn(), fDeviceControl.GetLCDContrast(),
      settings.EmulateBrightness(), fDeviceControl.GetLCDLightOn(),
      fDeviceControl.GetLCDBrightness());
}
