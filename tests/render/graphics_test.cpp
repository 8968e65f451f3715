// The drawing built-ins of graphic screens on in-process graphic displays:
// lines, rectangles, pixels, transforms, rotation, fonts, switches and
// pictures from bitmap files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "../files/bmpbuilder.h"
#include "config/configbase.h"
#include "config/configdevice.h"
#include "files/filecache.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"
#include "shell/offlinerenderer.h"

namespace {

using TPoint = std::pair<int, int>;
using TPoints = std::set<TPoint>;

// Each Open builds a new offline renderer with a graphic geometry, points the engine's screen
// folder at the temporary folder, so bitmap files written there are found by bare name, and puts
// the interpreter into a graphic block. Tests call Open again to change size or colour.
class Graphics : public ::testing::Test {
 protected:
  void Open(uint32_t AWidth = 16, uint32_t AHeight = 16, bool AColor = false) {
    TVirtualDisplayGeometry geometry;
    geometry.GraphicWidth = AWidth;
    geometry.GraphicHeight = AHeight;
    geometry.Color = AColor;
    fRenderer.reset();  // one in-process display at a time
    fRenderer = std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), geometry);
    Engine().SetScreens(nullptr, fFolder.path() + "/");
    GraphicBlock();
  }
  void SetUp() override { Open(); }
  TPixmoraClass& Engine() { return fRenderer->Engine(); }
  TDisplayBuffer& Buffer() { return Engine().DisplayBuffer(); }

  // Built-ins run as in the graphic block of a 16 x 16 display.
  void GraphicBlock() {
    TScriptInterpreter& interpreter = Engine().Interpreter();
    // Only the graphic context is on, so the built-ins act as they would inside a graphic block;
    // BeginBlock takes the buffer's current size, so it has to follow the renderer's construction.
    interpreter.HeaderContext = false;
    interpreter.TextContext = false;
    interpreter.GfxContext = true;
    Engine().RowEffects().BeginBlock(false, false, true, int32_t(Buffer().Width()),
                                     int32_t(Buffer().Height()));
  }
  QString Eval(const QString& AText) { return Engine().DecodeScript(AText, false, false); }
  // The lit raw pixels.
  TPoints Lit() {
    TPoints points;
    for (uint32_t y = 0; y < Buffer().Height(); ++y)
      for (uint32_t x = 0; x < Buffer().Width(); ++x)
        if (PixelValue(*Buffer().GetRawPixel(int32_t(x), int32_t(y))) & 0x00FFFFFF)
          points.insert({int(x), int(y)});
    return points;
  }
  // The full value, top byte included, which the MASK_INVERT case needs.
  uint32_t Raw(int AX, int AY) { return PixelValue(*Buffer().GetRawPixel(AX, AY)); }
  TDisplayAreaTable& Areas() { return Engine().Refresh().RefreshAreas(); }
  QString WriteFile(const QString& AName, const QByteArray& AData) {
    QFile file(fFolder.filePath(AName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
    return file.fileName();
  }

  QTemporaryDir fFolder;
  std::unique_ptr<TOfflineRenderer> fRenderer;
};

TEST_F(Graphics, LinesFillTheGapsOfSteepParts) {
  // A steep line sets one pixel at each third row, (1, 3) and (2, 6); the gaps are filled column
  // by column, so every row from 0 to 9 gets one pixel, ten in all, inside one refresh area.
  Eval("%Gfx.SetPen(0, 0, 1)%Gfx.LineTo(3, 9, 1)");
  EXPECT_EQ(
      Lit(),
      TPoints({{0, 0}, {1, 3}, {2, 6}, {3, 9}, {1, 1}, {1, 2}, {2, 4}, {2, 5}, {3, 7}, {3, 8}}));
  ASSERT_EQ(Areas().Count(), 1);
  EXPECT_EQ(Areas().At(0), (TDisplayBufferArea{0, 0, 3, 9}));
  EXPECT_TRUE(Engine().FrameState().GfxChanged);

  // Drawn the other way round the line is the same; the pen ends where it went.
  Buffer().Clear(false);
  Eval("%Gfx.SetPen(3, 9, 1)%Gfx.LineTo(0, 0, 1)");
  EXPECT_EQ(Lit().size(), 10u);
  EXPECT_EQ(Engine().Graphics().Pen.X, 0);
}

TEST_F(Graphics, LineWidthsBelowOneDrawOnePixel) {
  // A horizontal line from 2 to 9 lights 8 pixels; widths of -2, 0 or a non-number all draw it the
  // same.
  Eval("%Gfx.SetPen(2, 5, 1)%Gfx.LineTo(9, 5, 1)");
  const TPoints one = Lit();
  EXPECT_EQ(one.size(), 8u);
  for (const char* width : {"-2", "0", "x"}) {
    Buffer().Clear(false);
    Eval(QStringLiteral("%Gfx.SetPen(2, 5, 1)%Gfx.LineTo(9, 5, ") + width + ")");
    EXPECT_EQ(Lit(), one) << width;
  }
  Buffer().Clear(false);
  Eval("%Gfx.SetPen(2, 5, 1)%Gfx.LineTo(9, 5, 3)");
  EXPECT_EQ(Lit().size(), 30u);  // squares of 3: three rows, one column more at each end
}

TEST_F(Graphics, HugeCoordinatesDrawOnlyWhatIsVisible) {
  // Coordinates near the int32 limits are drawn only where they cross the 16 x 16 display.
  Eval("%Gfx.SetPen(-2000000000, 4, 1)%Gfx.LineTo(2000000000, 4, 1)");
  Eval("%Gfx.SetPen(7, -2000000000, 1)%Gfx.LineTo(7, 2000000000, 2000000000)");
  Eval("%Gfx.Rect(-2000000000, -2000000000, 2000000000, 2000000000, 1)");
  EXPECT_EQ(Lit().size(), 256u);  // the thick vertical line covers everything
}

TEST_F(Graphics, RectanglesDrawFrameAndFill) {
  // With one colour only the one-pixel frame is drawn: the 16 border pixels of a 5 x 5 square.
  Eval("%Gfx.Rect(0, 0, 4, 4, 1)");
  TPoints border;
  for (int i = 0; i <= 4; ++i) border.insert({{i, 0}, {i, 4}, {0, i}, {4, i}});
  EXPECT_EQ(Lit(), border);
  EXPECT_EQ(Areas().At(0), (TDisplayBufferArea{0, 0, 4, 4}));

  Buffer().Clear(false);
  // Reversed corners; nocolour draws no frame and the fill colour 1 covers the 3 x 3 interior.
  Eval("%Gfx.Rect(4, 4, 0, 0, nocolour, 1)");
  TPoints inside;
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) inside.insert({x, y});
  EXPECT_EQ(Lit(), inside);
}

TEST_F(Graphics, PixelsAreReadAsLitOrAsTheirValue) {
  // An unknown colour name draws nothing. On a monochrome display GetPixel gives 1 or 0, and 0 off
  // the display.
  Eval("%Gfx.SetPixel(3, 4, 1)%Gfx.SetPixel(5, 5, unknown)");
  EXPECT_EQ(Lit(), TPoints({{3, 4}}));
  EXPECT_EQ(Eval("%Gfx.GetPixel(3, 4)"), "1");
  EXPECT_EQ(Eval("%Gfx.GetPixel(4, 4)"), "0");
  EXPECT_EQ(Eval("%Gfx.GetPixel(-1, 4)"), "0");
  EXPECT_EQ(Eval("%Gfx.GetPixel(16, 0)"), "0");

  Open(16, 16, true);
  Eval("%Color.Def(orange = 255, 128, 0)%Gfx.SetPixel(1, 1, orange)");
  // On a colour display GetPixel gives the value itself, in decimal.
  EXPECT_EQ(Eval("%Gfx.GetPixel(1, 1)"), QString::number(0xFF8000));
}

TEST_F(Graphics, TransformMirrorsAndFlipsRegions) {
  // The blue byte serves as a marker 1..5, so the mirror shows as the markers reversed.
  for (int x = 0; x < 5; ++x) Buffer().GetRawPixel(x, 0)->Blue = uint8_t(x + 1);
  Eval("%Gfx.Transform(0, 0, 4, 0, Mirror)");
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Buffer().GetRawPixel(x, 0)->Blue, 5 - x) << x;
  EXPECT_EQ(Areas().At(0), (TDisplayBufferArea{0, 0, 4, 0}));

  Buffer().Clear(false);
  Areas().Clear();
  for (int y = 0; y < 3; ++y) Buffer().GetRawPixel(2, y)->Blue = uint8_t(y + 1);
  // The second transform lies wholly off the display: it changes nothing and adds no refresh area.
  Eval("%Gfx.Transform(2, 0, 2, 2, Flip)%Gfx.Transform(40, 40, 50, 50, Flip)");
  EXPECT_EQ(Buffer().GetRawPixel(2, 0)->Blue, 3);
  EXPECT_EQ(Buffer().GetRawPixel(2, 1)->Blue, 2);
  EXPECT_EQ(Areas().Count(), 1);  // outside the display: nothing, not even an area
}

TEST_F(Graphics, TransformFollowsVerticalOutput) {
  Open(16, 8);
  Engine().Config().Device()->SetVerticalOutput(true);
  // Display row 0 is the buffer's last column; a flip of display rows 0..3 in
  // display column 1 turns buffer row 1 around across columns 12..15.
  for (int x = 12; x < 16; ++x) Buffer().GetRawPixel(x, 1)->Blue = uint8_t(x);
  Eval("%Gfx.Transform(1, 0, 1, 3, Flip)");
  // Buffer columns 12 and 15 swap, and 13 and 14, so each marker becomes 27 - x.
  for (int x = 12; x < 16; ++x) EXPECT_EQ(Buffer().GetRawPixel(x, 1)->Blue, 27 - x) << x;
  // A mirror of display columns 0..2 in display row 0 swaps buffer rows 0 and 2.
  Buffer().Clear(false);
  // Display (0, 0) is buffer (15, 0) under vertical output.
  Buffer().GetRawPixel(15, 0)->Blue = 9;
  Eval("%Gfx.Transform(0, 0, 2, 0, Mirror)");
  EXPECT_EQ(Buffer().GetRawPixel(15, 2)->Blue, 9);
  EXPECT_EQ(Buffer().GetRawPixel(15, 0)->Blue, 0);
}

TEST_F(Graphics, RotationReturnsItsMarkerAndMovesThePen) {
  Eval("%Gfx.SetPen(5, 6, 1)");
  EXPECT_EQ(Eval("%Gfx.Rotate(1)"), "#BDBR#1#BDER#");
  EXPECT_EQ(Buffer().RotationMode(), rm90);
  EXPECT_EQ(Engine().Graphics().Pen.X, 5);  // the centre, unturned as none was in force
  EXPECT_EQ(Eval("%Gfx.Rotate(%Math.Add(1, 1))"), "#BDBR#0#BDER#");  // not evaluated
  EXPECT_EQ(Buffer().RotationMode(), rmNone);

  Eval("%Gfx.SetPen(12, 10, 1)");
  // The y argument x shows as 0 in the marker. Turning (8, -10) by 180 degrees about (10, 0) gives
  // (2*10 - 8, 2*0 + 10) = (12, 10), the pen's earlier place.
  EXPECT_EQ(Eval("%Gfx.Rotate(%Math.Add(1, 1), 10, x)"), "#BDBR#2,10,0#BDER#");
  EXPECT_EQ(Buffer().RotationMode(), rm180);
  // The pen stands where rm180 about (10, 0) takes (12, 10) from.
  EXPECT_EQ(Engine().Graphics().Pen.X, 8);
  EXPECT_EQ(Engine().Graphics().Pen.Y, -10);
}

TEST_F(Graphics, FontsGiveMarkersAndMeasures) {
  // The marker lists name, size, colour and the styles; with no style a trailing comma remains.
  // The call sets MeasuringFont, which TextWidth and TextHeight use.
  EXPECT_EQ(Eval("%Gfx.SetFont(FixedSys, 12, 1)"), "#BDBF#FixedSys,12,1,#BDEF#");
  EXPECT_EQ(Eval("%Gfx.SetFont(FixedSys, 12, 1, Bold, Italic)"),
            "#BDBF#FixedSys,12,1,Bold,Italic#BDEF#");
  TScreenComposition& composition = Engine().Composition();
  EXPECT_EQ(composition.MeasuringFont.Size, 12);
  EXPECT_NE(composition.GfxFont.Size, 12);  // the block's font changes through its marker only
  const int italic = Eval("%Gfx.TextWidth(AB)").toInt();
  Eval("%Gfx.SetFont(FixedSys, 12, 1)");
  const int plain = Eval("%Gfx.TextWidth(AB)").toInt();
  EXPECT_GT(plain, 0);
  EXPECT_GT(italic, plain);  // the slant adds the width of an "X"
  EXPECT_GT(Eval("%Gfx.TextHeight(AB)").toInt(), 0);

  Engine().Interpreter().HeaderContext = true;
  // In the header context SetFont sets the block's font itself, colour kept as text.
  Eval("%Gfx.SetFont(FixedSys, 14, 2, Bold)");
  EXPECT_EQ(composition.GfxFont.Size, 14);
  EXPECT_EQ(composition.GfxFont.ColorName, "2");

  // Outside graphic blocks a text is as wide as its characters' cells.
  Engine().Interpreter().HeaderContext = false;
  Engine().Interpreter().GfxContext = false;
  Engine().Interpreter().TextContext = true;
  // Three characters at 5 pixels each give 15; the height is one cell row of 8.
  EXPECT_EQ(Eval("%Gfx.TextWidth(ABC)"), "15");
  EXPECT_EQ(Eval("%Gfx.TextHeight(ABC)"), "8");
}

TEST_F(Graphics, SwitchesSetTheFrameFlags) {
  TFrameState& frame = Engine().FrameState();
  // RenderMode sets at most one of FullRender and SimpleRender; Detailed clears both. Mode(0)
  // switches graphic output off.
  Eval("%Gfx.RenderMode(Full)%Gfx.FastWrite(1)%Gfx.Mode(0)");
  EXPECT_TRUE(frame.FullRender);
  EXPECT_FALSE(frame.SimpleRender);
  EXPECT_TRUE(frame.FastPixelAccess);
  EXPECT_FALSE(frame.GfxOutputEnabled);
  Eval("%Gfx.RenderMode(Simple)");
  EXPECT_TRUE(frame.SimpleRender);
  EXPECT_FALSE(frame.FullRender);
  Eval("%Gfx.RenderMode(Detailed)");
  EXPECT_FALSE(frame.SimpleRender || frame.FullRender);

  // Switching inversion registers the whole 16 x 16 display as a refresh area.
  Eval("%Gfx.SetPixel(1, 1, 1)%Gfx.InvertMode(1)");
  EXPECT_TRUE(Engine().OutputDevice().InvertedOutput());
  ASSERT_EQ(Areas().Count(), 1);
  EXPECT_EQ(Areas().At(0), (TDisplayBufferArea{0, 0, 15, 15}));

  // Inversion areas go to their own table, with the corners put in order.
  Eval("%Gfx.Invert(5, 5, 2, 2)");
  ASSERT_EQ(Engine().Refresh().InvertAreas().Count(), 1);
  EXPECT_EQ(Engine().Refresh().InvertAreas().At(0), (TDisplayBufferArea{2, 2, 5, 5}));
}

TEST_F(Graphics, ColourValuesConvertBothWays) {
  // The string lists the lowest byte first: 0x00FF8001 reads 1 128 255. StrToCol rejects a doubled
  // space and a value over 255; ColToRGB takes blue from the 0xFF0000 byte.
  EXPECT_EQ(ColToStr(0x00FF8001), "1 128 255");
  uint32_t value = 0;
  EXPECT_TRUE(StrToCol("1 128 255", value));
  EXPECT_EQ(value, 0x00FF8001u);
  EXPECT_FALSE(StrToCol("1  128 255", value));
  EXPECT_FALSE(StrToCol("1 128 256", value));
  double r = 0, g = 0, b = 0;
  ColToRGB(0x00FF0000, r, g, b);
  EXPECT_DOUBLE_EQ(b, 1.0);
  EXPECT_DOUBLE_EQ(r, 0.0);
}

// A 4 x 4 picture: the left two columns black, the right two white.
QByteArray HalfBlackPicture() {
  TBmpBuilder b;
  b.Width = 4;
  b.Height = 4;
  b.Bpp = 24;
  // At 24 bits each pixel takes 3 bytes: six zero bytes are two black pixels, six 0xFF bytes two
  // white ones.
  const QByteArray row = QByteArray(6, '\0') + QByteArray(6, char(0xFF));
  b.Rows = {row, row, row, row};
  return b.Build();
}

TEST_F(Graphics, BitmapModesCombineWithTheTarget) {
  const QString file = WriteFile("half.bmp", HalfBlackPicture());
  // Target before each mode: columns 0 and 2 lit, 1 and 3 dark (rows 0..3).
  struct TCase {
    const char* Mode;
    const char* Inverted;
    std::array<uint32_t, 4> Row;  // columns 0..3 afterwards (red, green, blue)
  };
  const uint32_t on = 0x00FFFFFF;
  // Checked against target 1, 0, 1, 0 and picture 0, 0, 1, 1: XOR gives 1, 0, 0, 1, AND gives 0,
  // 0, 1, 0, OR gives 1, 0, 1, 1; an unknown mode acts as NONE, and NONE inverted draws 1, 1, 0,
  // 0.
  const TCase cases[] = {
      {"NONE", "0", {0, 0, on, on}},      {"NONE", "1", {on, on, 0, 0}},
      {"OR", "0", {on, 0, on, on}},       {"AND", "0", {0, 0, on, 0}},
      {"XOR", "0", {on, 0, 0, on}},       {"MASK_CLEAR", "0", {0, 0, on, 0}},
      {"MASK_SET", "0", {on, on, on, 0}}, {"MASK_INVERT", "0", {0xFF000000, 0xFFFFFFFF, on, 0}},
      {"unknown", "0", {0, 0, on, on}},
  };
  for (const TCase& c : cases) {
    Buffer().Clear(false);
    for (int y = 0; y < 4; ++y)
      for (int x : {0, 2}) *Buffer().GetRawPixel(x, y) = PixelFromValue(on);
    // Clearing the areas lets each case check that it registers exactly the picture's 4 x 4 area.
    Areas().Clear();
    Eval(QStringLiteral("%Gfx.LoadBitmap(half.bmp, 0, 0, 0, 0, 4, 4, ") + c.Inverted + ", " +
         c.Mode + ")");
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Raw(x, 2), c.Row[size_t(x)]) << c.Mode << " " << x;
    ASSERT_EQ(Areas().Count(), 1) << c.Mode;
    EXPECT_EQ(Areas().At(0), (TDisplayBufferArea{0, 0, 3, 3}));
  }
  EXPECT_EQ(Engine().FileCache().Count(), 1);  // read once, served from the cache
  (void)file;
}

TEST_F(Graphics, BitmapsAreCutToThePartAskedFor) {
  WriteFile("half.bmp", HalfBlackPicture());
  // Picture columns 1 and 2 (black, white), rows 1 and 2, go to (10, 10); inverted, column 10
  // becomes the lit one.
  Eval("%Gfx.LoadBitmap(half.bmp, 10, 10, 1, 1, 2, 2, 1, NONE)");
  EXPECT_EQ(Lit(), TPoints({{10, 10}, {10, 11}}));  // inverted: column 1 is white now
  EXPECT_EQ(Areas().At(0), (TDisplayBufferArea{10, 10, 11, 11}));
}

TEST_F(Graphics, MaskSetWithAWhitePictureLeavesTheTarget) {
  TBmpBuilder b;
  b.Bpp = 24;
  b.Rows = QVector<QByteArray>(4, QByteArray(12, char(0xFF)));
  WriteFile("white.bmp", b.Build());
  *Buffer().GetRawPixel(1, 1) = PixelFromValue(0x123456);
  // (1, 1) keeps its exact value and no dark pixel lights.
  Eval("%Gfx.LoadBitmap(white.bmp, 0, 0, 0, 0, 4, 4, 0, MASK_SET)");
  EXPECT_EQ(Raw(1, 1), 0x123456u);
  EXPECT_EQ(Lit().size(), 1u);
}

TEST_F(Graphics, BrokenOrMissingBitmapsDrawNothing) {
  // The file is cut to 60 bytes; neither it nor the missing file draws anything or registers an
  // area.
  WriteFile("broken.bmp", HalfBlackPicture().left(60));
  Eval("%Gfx.LoadBitmap(broken.bmp, 0, 0, 0, 0, 4, 4, 0, NONE)");
  Eval("%Gfx.LoadBitmap(missing.bmp, 0, 0, 0, 0, 4, 4, 0, NONE)");
  EXPECT_TRUE(Lit().empty());
  EXPECT_EQ(Areas().Count(), 0);

  // A missing file that appears is read at its next use.
  WriteFile("missing.bmp", HalfBlackPicture());
  Eval("%Gfx.LoadBitmap(missing.bmp, 0, 0, 0, 0, 4, 4, 0, NONE)");
  // The two white columns of four rows give 8 pixels.
  EXPECT_EQ(Lit().size(), 8u);
}

TEST_F(Graphics, AChangedBitmapFileIsReadAgain) {
  const QString file = WriteFile("half.bmp", HalfBlackPicture());
  Eval("%Gfx.LoadBitmap(half.bmp, 0, 0, 0, 0, 4, 4, 0, NONE)");
  EXPECT_EQ(Lit().size(), 8u);
  TBmpBuilder b;
  b.Bpp = 24;
  b.Rows = QVector<QByteArray>(4, QByteArray(12, char(0xFF)));
  WriteFile("half.bmp", b.Build());
  // The change notice arrives through the event loop.
  for (int i = 0; i < 50 && Lit().size() != 16u; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Buffer().Clear(false);
    Eval("%Gfx.LoadBitmap(half.bmp, 0, 0, 0, 0, 4, 4, 0, NONE)");
  }
  EXPECT_EQ(Lit().size(), 16u);
  EXPECT_EQ(Engine().FileCache().Count(), 1);
}

// The dial of the graphic demonstration sends its hand, bar and text rows in
// the frame the second changes and repairs them in the next; frames between
// send nothing at all.
TEST(GraphicDemo, FramesThatChangeNothingSendNothing) {
  // A 240 x 128 graphic display without text rows, running the first screen of the shipped
  // graphics script.
  TVirtualDisplayGeometry geometry;
  geometry.Columns = geometry.Rows = 0;
  geometry.GraphicWidth = 240;
  geometry.GraphicHeight = 128;
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
  QString error;
  ASSERT_TRUE(renderer.LoadCollection(QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/graphics.sd",
                                      error));
  renderer.EnterScreen(0);
  renderer.RunFrame();
  ASSERT_EQ(renderer.Controller().BitmapsSent().size(), 1);  // the first frame, whole
  int quiet = 0;
  int busy = 0;
  // Every area sent after the first frame must cover less than half the display, 15360 pixels;
  // over 40 frames more than 25 must send nothing and more than 4 must send something.
  for (int frame = 0; frame < 40; ++frame) {
    renderer.RunFrame();
    const auto& sent = renderer.Controller().BitmapsSent();
    (sent.isEmpty() ? quiet : busy) += 1;
    for (const TControllerInterfaceBitmap& area : sent)
      EXPECT_LT((area.X2 - area.X1 + 1) * (area.Y2 - area.Y1 + 1), 240 * 128 / 2);
  }
  EXPECT_GT(quiet, 25);
  EXPECT_GT(busy, 4);
}

}  // namespace
