// A screen script becomes a frame: blocks, rows, underlines, custom characters,
// graphic rows and what the refresh sends, seen through the in-process display.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/framestate.h"
#include "render/screencomposition.h"
#include "shell/offlinerenderer.h"

namespace {

// Fonts need a GUI application; the offscreen platform serves.
class TGuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_render";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) fApplication = new QGuiApplication(argc, argv);
  }
  QGuiApplication* fApplication = nullptr;
};
const auto* const gGuiEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

TVirtualDisplayGeometry Display(const char* ASpec) {
  TVirtualDisplayGeometry geometry;
  QString error;
  EXPECT_TRUE(TVirtualDisplayGeometry::Parse(QString::fromLatin1(ASpec), geometry, error))
      << error.toStdString();
  return geometry;
}

class Composition : public ::testing::Test {
 protected:
  void Open(const char* AScreen, const char* ADisplay = "text:20x4,cell:5x8,chars:8") {
    fRenderer =
        std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), Display(ADisplay));
    QString error;
    ASSERT_TRUE(
        fRenderer->LoadCollection(QStringLiteral(PIXMORA_FIXTURES) + "/render/render.sd", error))
        << error.toStdString();
    const int index = fRenderer->FindScreen(QString::fromUtf8(AScreen));
    ASSERT_GE(index, 0);
    fRenderer->EnterScreen(index);
  }
  TOfflineRenderer& R() { return *fRenderer; }
  QStringList Rows() { return R().Engine().FrameState().RowList; }

  std::unique_ptr<TOfflineRenderer> fRenderer;
};

TEST_F(Composition, RowsComeOnlyFromTheNewLineBuiltin) {
  Open("Rows");
  R().RunFrame();
  // Script line breaks vanish; two new rows make an empty row between.
  EXPECT_EQ(Rows(), QStringList({"ABCD", "", "EF"}));
  EXPECT_EQ(R().Controller().Rows(), QStringList({"ABCD                ", "                    ",
                                                  "EF                  ", "                    "}));

  Open("Empty");
  R().RunFrame();
  EXPECT_EQ(Rows(), QStringList({""}));  // an empty result is one empty row

  Open("NoText");
  R().RunFrame();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_FALSE(R().Controller().TextSent());  // no text block: text output stays off
}

TEST_F(Composition, UnchangedFramesSendNothing) {
  Open("Rows");
  R().RunFrame();
  EXPECT_TRUE(R().Controller().TextSent());
  R().RunFrame();
  EXPECT_FALSE(R().Controller().TextSent());

  Open("Counter");
  for (int frame = 1; frame <= 3; ++frame) {
    R().RunFrame();
    EXPECT_TRUE(R().Controller().TextSent());
    EXPECT_EQ(R().Controller().Rows().first().trimmed(), QStringLiteral("Frame %1").arg(frame));
  }
}

TEST_F(Composition, TextSwitchedOffIsSentWhenItComesBack) {
  Open("Text off");
  R().RunFrame();
  R().RunFrame();  // frame 2 switches text output off: nothing goes out
  EXPECT_FALSE(R().Controller().TextSent());
  EXPECT_EQ(R().Controller().Rows().first().trimmed(), QStringLiteral("Frame 1"));
  R().RunFrame();
  EXPECT_TRUE(R().Controller().TextSent());
  EXPECT_EQ(R().Controller().Rows().first().trimmed(), QStringLiteral("Frame 3"));
}

// The composition keeps a script's blocks between frames: a script changed in
// place (same length) runs anew, and the underlines of one frame do not stay
// for the next.
TEST_F(Composition, EachFrameRunsTheScriptAsItIsNow) {
  Open("Underline");
  R().RunFrame();
  TScreenComposition& c = R().Engine().Composition();
  ASSERT_TRUE(c.Underlined(2, 0));
  QStringList rows, graphicRows;
  QString script = QStringLiteral("#TextMode\r\n'abc'\r\n#EndTextMode");
  c.DecodeScriptToLCDList(script, rows, graphicRows);
  EXPECT_EQ(rows, QStringList({"abc"}));
  EXPECT_FALSE(c.Underlined(2, 0));
  script[12] = u'x';
  c.DecodeScriptToLCDList(script, rows, graphicRows);
  EXPECT_EQ(rows, QStringList({"xbc"}));
  c.DecodeScriptToLCDList(QStringLiteral("#TextMode\r\n%Format.Underline(ab)\r\n#EndTextMode"),
                          rows, graphicRows);
  EXPECT_EQ(rows, QStringList({"ab"}));
  EXPECT_TRUE(c.Underlined(1, 0));
}

// Underline markers switch underlining on and off from their place on, also
// across rows; a lone first half of a marker is text; a frame with fewer rows
// leaves none of the earlier rows underlined.
TEST_F(Composition, UnderlineMarkersAcrossRowsAndFrames) {
  Open("Underline");
  R().RunFrame();
  TScreenComposition& c = R().Engine().Composition();
  const auto underlined = [&c](int ARow) {
    std::vector<int> columns;
    for (int column = 0; column < TScreenComposition::UnderlineSize; ++column)
      if (c.Underlined(column, ARow)) columns.push_back(column);
    return columns;
  };
  QStringList rows, graphicRows;
  c.DecodeScriptToLCDList(
      QStringLiteral("#TextMode\r\n%Format.Underline(ab)'c'%Convert.ToChar(12)'d'"
                     "%Common.CreateNewLine()'x'%Convert.ToChar(12)%Convert.ToChar(10)'yz'"
                     "%Common.CreateNewLine()'w'\r\n#EndTextMode"),
      rows, graphicRows);
  EXPECT_EQ(rows, QStringList({QStringLiteral("abc\x0C"
                                              "d"),
                               "xyz", "w"}));
  EXPECT_EQ(underlined(0), std::vector<int>({0, 1}));
  std::vector<int> fromOne;  // switched on after "x", on to the end of the rows
  for (int column = 1; column < TScreenComposition::UnderlineSize; ++column)
    fromOne.push_back(column);
  EXPECT_EQ(underlined(1), fromOne);
  std::vector<int> all(fromOne);
  all.insert(all.begin(), 0);
  EXPECT_EQ(underlined(2), all);

  c.DecodeScriptToLCDList(QStringLiteral("#TextMode\r\n%Format.Underline(a)\r\n#EndTextMode"), rows,
                          graphicRows);
  EXPECT_EQ(rows, QStringList({"a"}));
  EXPECT_EQ(underlined(0), std::vector<int>({0}));
  EXPECT_TRUE(underlined(1).empty());
  EXPECT_TRUE(underlined(2).empty());
}

TEST_F(Composition, UnderlineMarkersMarkColumns) {
  Open("Underline");
  R().RunFrame();
  EXPECT_EQ(Rows(), QStringList({"abcde", "xy"}));
  const TScreenComposition& c = R().Engine().Composition();
  std::vector<int> row0;
  std::vector<int> row1;
  for (int column = 0; column < 20; ++column) {
    if (c.Underlined(column, 0)) row0.push_back(column);
    if (c.Underlined(column, 1)) row1.push_back(column);
  }
  EXPECT_EQ(row0, std::vector<int>({1, 2, 3}));
  EXPECT_EQ(row1, std::vector<int>({1}));
  EXPECT_TRUE(R().Controller().Underlined(2, 0));
  EXPECT_FALSE(R().Controller().Underlined(4, 0));

  // A marker left open underlines to the end of its row and all of the rows after it.
  Open("Open underline");
  R().RunFrame();
  EXPECT_EQ(Rows(), QStringList({"azbcd", "ef"}));
  const TScreenComposition& open = R().Engine().Composition();
  EXPECT_TRUE(open.Underlined(1, 0));
  EXPECT_FALSE(open.Underlined(2, 0));
  EXPECT_TRUE(open.Underlined(3, 0));
  EXPECT_TRUE(open.Underlined(254, 0));
  EXPECT_TRUE(open.Underlined(0, 1));
}

TEST_F(Composition, CustomCharactersAreSentOncePerScreen) {
  Open("Chars");
  R().RunFrame();
  const auto& sent = R().Controller().CustomCharsSent();
  ASSERT_EQ(sent.size(), 2u);  // the file's two entries, not the padding
  EXPECT_EQ(sent.at(0), QString(40, '1'));
  EXPECT_EQ(sent.at(1).mid(15, 5), QStringLiteral("00011"));  // row 3, first 5 columns
  EXPECT_EQ(R().Controller().Rows().first().left(2), QString(QChar(0)) + QChar(1));
  R().RunFrame();
  EXPECT_TRUE(R().Controller().CustomCharsSent().empty());
  EXPECT_EQ(R().Engine().CustomCharacters().CustomCharStore.size(), 8);  // padded
}

TEST_F(Composition, GraphicRowMarkersMoveThePenAndChangeTheFont) {
  Open("Offset and font", "gfx:128x64");
  R().RunFrame();
  TDisplayBuffer& buffer = R().Engine().DisplayBuffer();
  auto lit = [&](int AX1, int AY1, int AX2, int AY2) {
    int count = 0;
    for (int y = AY1; y <= AY2; ++y)
      for (int x = AX1; x <= AX2; ++x)
        count += PixelValue(R().Controller().Pixels()[y * 128 + x]) != 0;
    return count;
  };
  // "AB" at the top, "CD" right after it with its top at y = 20, "E" bold after that.
  // FixedSys 9 pt is the 12-pixel Terminus font: 6 pixels per character.
  EXPECT_GT(lit(0, 0, 11, 11), 20);
  EXPECT_EQ(lit(12, 0, 127, 19), 0);
  EXPECT_GT(lit(12, 20, 23, 31), 20);
  EXPECT_GT(lit(24, 20, 29, 31), 10);
  EXPECT_EQ(lit(30, 20, 127, 31), 0);
  EXPECT_EQ(lit(0, 32, 127, 63), 0);
  // The graphic rows are transient: the buffer returns to its snapshot after sending.
  EXPECT_EQ(PixelValue(buffer.GetPixel(1, 5, true)), 0u);
  // The font marker lasts for the frame only.
  EXPECT_EQ(R().Engine().Composition().GfxFont.Style, TFontStyles());
}

TEST_F(Composition, ARefreshAreaIsSentAgainInTheNextFrame) {
  Open("Refresh once", "gfx:64x32");
  R().RunFrame();  // the first frame of a screen goes whole
  ASSERT_EQ(R().Controller().BitmapsSent().size(), 1u);
  EXPECT_EQ(R().Controller().BitmapsSent().first().X2, 63u);
  R().RunFrame();  // frame 2 registers (0,0)-(9,9)
  ASSERT_EQ(R().Controller().BitmapsSent().size(), 1u);
  EXPECT_EQ(R().Controller().BitmapsSent().first().X2, 9u);
  R().RunFrame();  // frame 3 sends it again as a previous refresh area
  ASSERT_EQ(R().Controller().BitmapsSent().size(), 1u);
  EXPECT_EQ(R().Controller().BitmapsSent().first().Y2, 9u);
  R().RunFrame();
  EXPECT_TRUE(R().Controller().BitmapsSent().isEmpty());
}

TEST_F(Composition, TheCheckListsErrorsWithTheirScriptRows) {
  Open("Broken");
  const QStringList errors = R().Check(R().FindScreen("Broken"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.first().startsWith("6,0#Row 6 - ")) << errors.first().toStdString();
}

}  // namespace
