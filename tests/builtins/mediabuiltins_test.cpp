// The media player built-ins and the spectrum analyzer against shared blocks
// and a player window this test makes itself.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "../support/mediablocks.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/mediastate.h"
#include "render/displaybuffer.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "shell/offlinerenderer.h"

namespace {

using pixmora::platform::TEntryData;
using pixmora::platform::TWinAmpData;

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the font cache is gone by the time static objects are,
  // and the application would touch it on its way out.
  new QGuiApplication(argc, argv);
}

class Media : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(fTemp.isValid());
    qputenv("XDG_RUNTIME_DIR", fTemp.path().toLocal8Bit());
    TTestMediaBlocks::UsePrivateNames();
    TVirtualDisplayGeometry geometry;
    geometry.GraphicWidth = 128;
    geometry.GraphicHeight = 128;
    fRenderer = std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), geometry);
    MediaState().ResetLevels();
    TextBlock();
  }
  void TearDown() override { fBlocks.Remove(); }

  TPixmoraClass& Engine() { return fRenderer->Engine(); }
  TMediaState& State() { return MediaState(); }
  void Context(bool AText, bool AGfx) {
    TScriptInterpreter& interpreter = Engine().Interpreter();
    interpreter.HeaderContext = false;
    interpreter.TextContext = AText;
    interpreter.GfxContext = AGfx;
    Engine().Composition().Block.CurrentRow = 1;
    Engine().RowEffects().BeginBlock(false, AText, AGfx, 20, 4);
  }
  void TextBlock() { Context(true, false); }
  void GraphicBlock() { Context(false, true); }
  QString Eval(const QString& AText, bool ACheck = false) {
    Engine().Interpreter().ErrorPosition = 1;
    return Engine().DecodeScript(AText, false, ACheck);
  }

  // A player with a current track and a playlist of three entries.
  void StartPlayer(int32_t AEntries = 3) {
    ASSERT_TRUE(fBlocks.Create(AEntries));
    ASSERT_TRUE(fBlocks.OpenWindow());
    TWinAmpData& d = fBlocks.Data();
    d.Status = 1;
    d.tPosition = 61500;
    d.tCount = AEntries;
    d.tNumber = 2;
    TTestMediaBlocks::SetText(d.tData.Title, u"Für Elise – ♪"_qs);
    TTestMediaBlocks::SetText(d.tData.Artist, u"Ludwig van Beethoven"_qs);
    TTestMediaBlocks::SetText(d.tData.Album, u"Bagatellen"_qs);
    TTestMediaBlocks::SetText(d.tData.No, u"25"_qs);
    TTestMediaBlocks::SetBytes(d.tData.Filename, QByteArray("/music/f\xc3\xbcr-elise.flac"));
    TTestMediaBlocks::SetBytes(d.tData.RawTitle, QByteArray("Caf\xe9"));  // Windows-1252
    d.tData.Bitrate = 320;
    d.tData.Channels = 2;
    d.tData.SampleFreq = 44100;
    d.tData.Length = 180000;
    d.tData.tType = 1;
    d.tData.VBR = 1;
    for (int i = 0; i < AEntries; ++i)
      TTestMediaBlocks::SetText(fBlocks.Entry(i).Title, QStringLiteral("Entry %1").arg(i));
  }
  void SetSpectrum(uint8_t (*ALeft)(int), uint8_t (*ARight)(int)) {
    for (int k = 0; k < pixmora::platform::WinAmpSpectrumBins; ++k) {
      fBlocks.Data().Spectrum.Left[k] = ALeft(k);
      fBlocks.Data().Spectrum.Right[k] = ARight(k);
    }
  }

  QTemporaryDir fTemp;
  TTestMediaBlocks fBlocks;
  std::unique_ptr<TOfflineRenderer> fRenderer;
};

TEST_F(Media, TrackAndPlayerFieldsReadFromTheBlocks) {
  StartPlayer();
  struct TCase {
    const char* Script;
    QString Expected;
  } cases[] = {
      {"%Player.Title()", u"Für Elise – ♪"_qs},
      {"%Player.Title(1)", "Entry 1"},
      {"%Player.Title(%Math.Add(1, 1))", "Entry 2"},
      {"%Player.Title(5)", u"Für Elise – ♪"_qs},
      {"%Player.Title(-1)", u"Für Elise – ♪"_qs},
      {"%Player.Artist()", "Ludwig van Beethoven"},
      {"%Player.Album()", "Bagatellen"},
      {"%Player.AlbumTrackNumber()", "25"},
      {"%Player.Filename()", u"/music/für-elise.flac"_qs},
      {"%Player.RawTitle()", u"Café"_qs},
      {"%Player.Comment()", ""},
      {"%Player.BitRate()", "320"},
      {"%Player.Channels()", "2"},
      {"%Player.SampleRate()", "44100"},
      {"%Player.TrackLength()", "180000"},
      {"%Player.TrackType()", "1"},
      {"%Player.VBR()", "1"},
      {"%Player.BitRate(0)", "0"},
      {"%Player.TrackPos()", "61500"},
      {"%Player.TrackCount()", "3"},
      {"%Player.TrackNumber()", "2"},
      {"%Player.Status()", "1"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Eval(c.Script), c.Expected) << c.Script;

  // A title that fills its whole field ends there.
  const QString full(256, u'x');
  TTestMediaBlocks::SetText(fBlocks.Data().tData.Title, full);
  EXPECT_EQ(Eval("%Player.Title()"), full);
}

TEST_F(Media, WithoutThePlayerNothingIsAvailableAndArgumentsAreNotEvaluated) {
  // No blocks at all.
  EXPECT_EQ(Eval("[%Player.Status()][%Player.Title()][%Player.VU(1)][%Player.Spectrum(FFT)]"),
            "[-1][][0][]");
  // Blocks, but no player window.
  StartPlayer();
  fBlocks.CloseWindow();
  Engine().Interpreter().ScriptErrorList.clear();
  EXPECT_EQ(Eval("[%Player.Status(%NoSuchFunction(1))][%Player.Title(%NoSuchFunction(2))]", true),
            "[-1][]");
  EXPECT_TRUE(Engine().Interpreter().ScriptErrorList.isEmpty());
  EXPECT_EQ(Eval("%Player.Shuffle()"), "");
  // The window comes back: available again.
  ASSERT_TRUE(fBlocks.OpenWindow());
  EXPECT_EQ(Eval("%Player.Status()"), "1");
}

TEST_F(Media, BlocksShorterThanTheirHeaderReadAsNotAvailable) {
  StartPlayer(3);
  EXPECT_EQ(Eval("%Player.Title(2)"), "Entry 2");
  // The header announces more records than the playlist block holds.
  fBlocks.Data().plSize = 5;
  EXPECT_EQ(Eval("%Player.Status()"), "-1");
  EXPECT_EQ(Eval("%Player.Title(4)"), "");
  // A PlSize past every sensible size is not mapped.
  fBlocks.Data().plSize = 1 << 30;
  EXPECT_EQ(Eval("%Player.Status()"), "-1");
  // The writer grows the playlist: the mapping follows.
  ASSERT_TRUE(fBlocks.ResizePlayList(5));
  fBlocks.Data().plSize = 5;
  TTestMediaBlocks::SetText(fBlocks.Entry(4).Title, u"Fifth"_qs);
  EXPECT_EQ(Eval("%Player.Title(4)"), "Fifth");
  // The blocks are removed and made anew (the companion restarted).
  fBlocks.Remove();
  EXPECT_EQ(Eval("%Player.Status()"), "-1");
  ASSERT_TRUE(fBlocks.Create(0));
  fBlocks.Data().Status = 3;
  EXPECT_EQ(Eval("[%Player.Status()][%Player.Title(0)]"), "[3][]");
}

TEST_F(Media, ShuffleAndRepeatAskAndSwitchThePlayerWindow) {
  StartPlayer();
  EXPECT_EQ(Eval("[%Player.Shuffle()][%Player.Repeat()]"), "[0][0]");
  EXPECT_EQ(Eval("%Player.Shuffle(1)"), "");
  EXPECT_TRUE(fBlocks.Shuffle);
  EXPECT_FALSE(fBlocks.Repeat);
  EXPECT_EQ(Eval("%Player.Repeat(%Math.Add(0, 1))"), "");
  EXPECT_EQ(Eval("[%Player.Shuffle()][%Player.Repeat()]"), "[1][1]");
  EXPECT_EQ(Eval("%Player.Shuffle(2)%Player.Repeat(0)"), "");
  EXPECT_FALSE(fBlocks.Shuffle);
  EXPECT_FALSE(fBlocks.Repeat);
}

uint8_t Left2(int k) {
  return uint8_t(k % 7);
}
uint8_t Right2(int k) {
  return uint8_t((k * 3) % 11);
}

TEST_F(Media, LevelMeterAddsWeightedBands) {
  StartPlayer();
  SetSpectrum(&Left2, &Right2);
  // Figures worked out by hand from the band rule.
  EXPECT_EQ(Eval("%Player.VU(1)"), "29");
  EXPECT_EQ(Eval("%Player.VU(%Math.Add(1, 1), Right)"), "34");
  EXPECT_EQ(Eval("%Player.VU(1, Left)"), "8");
  EXPECT_EQ(Eval("%Player.VU(1, right)"), "8");
  EXPECT_EQ(Eval("%Player.VU(-3, Left)"), "0");
  EXPECT_EQ(Eval("%Player.VU(9)"), "255");
  // One argument is taken as written: a call there is not a gain, so the gain is 1.
  EXPECT_EQ(Eval("%Player.VU(%Math.Add(4, 5))"), "29");
  Engine().FrameCycle().SetChangeInProgress(true);
  EXPECT_EQ(Eval("%Player.VU(9)"), "0");
  Engine().FrameCycle().SetChangeInProgress(false);
}

QByteArray Encoded(const QImage& AImage, const char* AFormat) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  AImage.save(&buffer, AFormat);
  return bytes;
}

TEST_F(Media, CoverIsFittedIntoItsBox) {
  StartPlayer();
  GraphicBlock();
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::white);
  struct TCase {
    const char* Mime;
    const char* Format;
  } cases[] = {{"image/png", "PNG"}, {"image/jpeg", "JPEG"}, {"image/bmp", "BMP"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mime);
    TEntryData& entry = fBlocks.Data().tData;
    // A 24-bit bitmap of this size does not fit the block: 8 bits do.
    const QByteArray bytes = Encoded(
        c.Format == std::string("BMP") ? picture.convertToFormat(QImage::Format_Indexed8) : picture,
        c.Format);
    ASSERT_LE(size_t(bytes.size()), sizeof(entry.AttachedPictureBinaryData));
    std::memcpy(entry.AttachedPictureBinaryData, bytes.constData(), size_t(bytes.size()));
    entry.AttachedPictureBinaryDataLength = uint32_t(bytes.size());
    TTestMediaBlocks::SetText(entry.AttachedPictureMimeType, QString::fromLatin1(c.Mime));
    Engine().DisplayBuffer().Clear(false);
    EXPECT_EQ(Eval("%Player.Cover(, 2, 3, 100, 100)"), "");
    TDisplayBuffer& buffer = Engine().DisplayBuffer();
    // 400 x 300 in at most 100 x 100: 100 x 75 from (2, 3).
    EXPECT_NE(PixelValue(*buffer.GetRawPixel(2, 3)) & 0xFFFFFF, 0u);
    EXPECT_NE(PixelValue(*buffer.GetRawPixel(101, 77)) & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelValue(*buffer.GetRawPixel(101, 78)) & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelValue(*buffer.GetRawPixel(102, 3)) & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelValue(*buffer.GetRawPixel(1, 3)) & 0xFFFFFF, 0u);
  }
  // An unknown type, broken bytes or an empty box draw nothing.
  TEntryData& entry = fBlocks.Data().tData;
  for (const char* script : {"%Player.Cover(, 0, 0, 100, 0)", "%Player.Cover(, 0, 0, 0, 100)"}) {
    Engine().DisplayBuffer().Clear(false);
    Eval(script);
    EXPECT_EQ(PixelValue(*Engine().DisplayBuffer().GetRawPixel(0, 0)) & 0xFFFFFF, 0u) << script;
  }
  TTestMediaBlocks::SetText(entry.AttachedPictureMimeType, u"image/gif"_qs);
  Engine().DisplayBuffer().Clear(false);
  Eval("%Player.Cover(, 0, 0, 100, 100)");
  EXPECT_EQ(PixelValue(*Engine().DisplayBuffer().GetRawPixel(0, 0)) & 0xFFFFFF, 0u);
  TTestMediaBlocks::SetText(entry.AttachedPictureMimeType, u"image/png"_qs);
  entry.AttachedPictureBinaryDataLength = 0xFFFFFFFF;  // past the field: cut to its size
  std::memset(entry.AttachedPictureBinaryData, 0x55, 64);
  Eval("%Player.Cover(, 0, 0, 100, 100)");
  EXPECT_EQ(PixelValue(*Engine().DisplayBuffer().GetRawPixel(0, 0)) & 0xFFFFFF, 0u);
}

uint8_t Left1(int k) {
  return uint8_t((k * 37) % 256);
}
uint8_t Right1(int k) {
  return uint8_t((k * 91) % 256);
}
uint8_t Flat10(int) {
  return 10;
}
uint8_t Zero(int) {
  return 0;
}

// The bar table holds a call's levels as they were when the fall is 0.
std::vector<int> BarLevels(TMediaState& AState, int ABands) {
  std::vector<int> levels;
  for (int i = 0; i < ABands; ++i) levels.push_back(int(AState.SpectrumBarLevels[size_t(i)]));
  return levels;
}

TEST_F(Media, SpectrumBandsFollowTheBinRules) {
  StartPlayer();
  SetSpectrum(&Left1, &Right1);
  GraphicBlock();
  // Worked out from the rules: the FFT mode takes the larger of both sums.
  EXPECT_EQ(Eval("%Player.Spectrum(FFT, None, 16, 200, 100, 0, 0, 3, 1, 0, 0)"), "");
  EXPECT_EQ(BarLevels(State(), 16), (std::vector<int>{100, 163, 156, 200, 200, 200, 200, 200, 200,
                                                      200, 200, 200, 200, 200, 200, 200}));
  Engine().FrameCycle().Init_ChangeDisplay();
  EXPECT_EQ(BarLevels(State(), 16), std::vector<int>(16, 0));
  // The mode is compared with its case.
  Eval("%Player.Spectrum(fft, None, 16, 200, 100, 0, 0, 3, 1, 0, 0)");
  EXPECT_EQ(BarLevels(State(), 16),
            (std::vector<int>{47, 52, 56, 54, 52, 56, 55, 53, 52, 50, 54, 52, 56, 38, 53, 52}));
}

TEST_F(Media, SpectrumTextRowsStackLevelCharacters) {
  StartPlayer();
  SetSpectrum(&Flat10, &Zero);
  // All defaults: one row of 16 characters with codes 0 to 6; level 0 shows code 0.
  SetSpectrum(&Zero, &Zero);
  EXPECT_EQ(Eval("%Player.Spectrum(x)"), QString(16, QChar(0)));
  // Band count clamped to 255.
  EXPECT_EQ(Eval("%Player.Spectrum(x, 300, 1, 7, 1, 7)").size(), 255);

  // Level 10 (gain 255 on a flat spectrum of 10), height 2, seven characters.
  SetSpectrum(&Flat10, &Zero);
  Engine().FrameCycle().Init_ChangeDisplay();
  TextBlock();
  EXPECT_EQ(Eval("%Player.Spectrum(x, 1, 2, 255, 1, 7, a, b, c, d, e, f, g)"), "c\r\ng");
  EXPECT_EQ(Engine().Composition().Block.CurrentRow, 2);
  // Height 1 limits the new level to 7, but the table still holds 9: two rows.
  TextBlock();
  EXPECT_EQ(Eval("%Player.Spectrum(x, 1, 1, 255, 1, 7, a, b, c, d, e, f, g)"), "b\r\ng");
  EXPECT_EQ(Engine().Composition().Block.CurrentRow, 2);
  // Omitted characters are the display's custom characters.
  TextBlock();
  SetSpectrum(&Zero, &Zero);
  Engine().FrameCycle().Init_ChangeDisplay();
  const QChar custom(char16_t(Engine().OutputDevice().TranslateCustomCharPosition(0)));
  EXPECT_EQ(Eval("%Player.Spectrum(x, 2, 1, 255, 1, 7)"), QString(2, custom));

  // A screen change in progress: no output and no fall.
  SetSpectrum(&Flat10, &Zero);
  Eval("%Player.Spectrum(x, 1, 2, 255, 1, 7, a, b, c, d, e, f, g)");
  const float bar = State().SpectrumBarLevels[0];
  Engine().FrameCycle().SetChangeInProgress(true);
  EXPECT_EQ(Eval("%Player.Spectrum(x, 1, 2, 255, 1, 7, a, b, c, d, e, f, g)"), "");
  Engine().FrameCycle().SetChangeInProgress(false);
  EXPECT_EQ(State().SpectrumBarLevels[0], bar);
  // Without the player the tables stay too.
  fBlocks.CloseWindow();
  EXPECT_EQ(Eval("%Player.Spectrum(x, 1, 2, 255, 1, 7, a, b, c, d, e, f, g)"), "");
  EXPECT_EQ(State().SpectrumBarLevels[0], bar);
}

// The lit raw pixels of column AX from the top.
std::vector<int> LitRows(TDisplayBuffer& ABuffer, int AX) {
  std::vector<int> rows;
  for (int y = 0; y < int(ABuffer.Height()); ++y)
    if (PixelValue(*ABuffer.GetRawPixel(AX, y)) & 0xFFFFFF) rows.push_back(y);
  return rows;
}

TEST_F(Media, SpectrumGraphicStyles) {
  StartPlayer();
  SetSpectrum(&Flat10, &Zero);
  GraphicBlock();
  TDisplayBuffer& buffer = Engine().DisplayBuffer();
  // Two bands at level 10 in a 20-pixel box from (0, 0): bars from row 19 up to row 9.
  Eval("%Player.Spectrum(x, BarsFilled, 2, 20, 255, 1, 0.3, 3, 2, 0, 0)");
  EXPECT_EQ(LitRows(buffer, 1).size(), 11u);
  EXPECT_EQ(LitRows(buffer, 1).front(), 9);
  EXPECT_TRUE(LitRows(buffer, 3).empty());    // the gap
  EXPECT_EQ(LitRows(buffer, 5).size(), 11u);  // second bar from x 5
  // Unfilled bars: only the outline; the middle column of a bar is lit only at its ends.
  Engine().FrameCycle().Init_ChangeDisplay();
  buffer.Clear(false);
  Eval("%Player.Spectrum(x, Bars, 2, 20, 255, 1, 0.3, 3, 2, 0, 0)");
  EXPECT_EQ(LitRows(buffer, 1), (std::vector<int>{9, 19}));
  // Peaked bars: the bar two lower (level 8, drawn to row 11 + 2 = 13), the peak
  // line at row 19 - 8 = 11.
  Engine().FrameCycle().Init_ChangeDisplay();
  buffer.Clear(false);
  Eval("%Player.Spectrum(x, PeakedBarsFilled, 2, 20, 255, 1, 0.3, 3, 2, 0, 0)");
  EXPECT_EQ(LitRows(buffer, 1), (std::vector<int>{11, 13, 14, 15, 16, 17, 18, 19}));
  Engine().FrameCycle().Init_ChangeDisplay();
  buffer.Clear(false);
  Eval("%Player.Spectrum(x, PeakedBars, 2, 20, 255, 1, 0.3, 3, 2, 0, 0)");
  EXPECT_EQ(LitRows(buffer, 1), (std::vector<int>{11, 13, 19}));
  // The graph joins the band levels at the bar width's steps; the gap is not used.
  Engine().FrameCycle().Init_ChangeDisplay();
  buffer.Clear(false);
  Eval("%Player.Spectrum(x, Graph, 2, 20, 255, 1, 0.3, 3, 9, 0, 0)");
  EXPECT_EQ(LitRows(buffer, 0), (std::vector<int>{9}));
  EXPECT_EQ(LitRows(buffer, 3), (std::vector<int>{9}));
  EXPECT_TRUE(LitRows(buffer, 4).empty());
}

}  // namespace
