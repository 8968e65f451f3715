// Custom characters, the new-line and animation built-ins and the rectangle
// tables of the refresh, on the in-process display.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "render/customcharacters.h"
#include "render/displayrefresh.h"
#include "render/screencomposition.h"
#include "shell/offlinerenderer.h"

namespace {

// Each test gets a fresh offline renderer with a 64 by 32 graphic display, loaded from the
// application directory.
class TextModeAndRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    TVirtualDisplayGeometry geometry;
    geometry.GraphicWidth = 64;
    geometry.GraphicHeight = 32;
    fRenderer = std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), geometry);
    // The frame log is cleared after construction so that SentPositions sees only the
    // custom-character sends the test itself causes.
    fRenderer->Controller().ResetFrameLog();
  }
  TPixmoraClass& Engine() { return fRenderer->Engine(); }
  TCustomCharacters& Chars() { return Engine().CustomCharacters(); }
  // Collects the slot numbers of the logged custom-character sends, in the order the log iterates
  // them.
  std::vector<uint32_t> SentPositions() {
    std::vector<uint32_t> positions;
    for (const auto& [position, bits] : fRenderer->Controller().CustomCharsSent())
      positions.push_back(position);
    return positions;
  }
  QString WriteFile(const QString& AName, int ALines, char ABit) {
    QFile file(fFolder.filePath(AName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < ALines; ++i)
      file.write(QByteArray("c") + QByteArray::number(i) + "#" + QByteArray(64, ABit) + "\r\n");
    return file.fileName();
  }
  // Sets the text context first, so text-mode built-ins such as Common.CreateNewLine and
  // Char.Animate are decoded.
  QString Eval(const QString& AText) {
    Engine().Interpreter().TextContext = true;
    return Engine().DecodeScript(AText, false, false);
  }

  std::unique_ptr<TOfflineRenderer> fRenderer;
  QTemporaryDir fFolder;
};

// The split happens at the last '#', so the ID keeps its leading '#'. A line without any '#' has
// an empty ID, and the whole line is the data.
TEST_F(TextModeAndRefresh, DefinitionLinesSplitAtTheLastHash) {
  EXPECT_EQ(TCustomCharacters::GetCCharID("#Smile#0101"), "#Smile");
  EXPECT_EQ(TCustomCharacters::GetCCharData("#Smile#0101"), "0101");
  EXPECT_EQ(TCustomCharacters::GetCCharID("0101"), "");
  EXPECT_EQ(TCustomCharacters::GetCCharData("0101"), "0101");
}

// A send of -1, 0 writes each stored entry from slot 0 and pads the store to eight entries. A
// range of 5 to 5 sends only slot 5, which holds one of the padded blank patterns.
TEST_F(TextModeAndRefresh, AFullSendWritesWhatTheStoreHeld) {
  QStringList store{"a#1", "b#1", "c#1"};
  Chars().WriteCharsToLCD(store, -1, 0);
  EXPECT_EQ(SentPositions(), std::vector<uint32_t>({0, 1, 2}));
  EXPECT_EQ(store.size(), 8);  // padded with blank patterns

  fRenderer->Controller().ResetFrameLog();
  Chars().WriteCharsToLCD(store, 5, 5);
  EXPECT_EQ(SentPositions(), std::vector<uint32_t>({5}));
  // A blank pattern is sent as 40 '0' characters.
  EXPECT_EQ(fRenderer->Controller().CustomCharsSent().at(5), QString(40, '0'));

  fRenderer->Controller().ResetFrameLog();
  QStringList ten;
  for (int i = 0; i < 10; ++i) ten << "#1";
  // Ten entries still produce eight sends, one per slot the display has.
  Chars().WriteCharsToLCD(ten, -1, 0);
  EXPECT_EQ(SentPositions().size(), 8u);  // only the display's eight slots
}

// The first load fills eight slots with '0' patterns. The reload with slot 3 locked replaces the
// other slots with '1' patterns and appends the two extra lines. Slot 3 keeps its '0' pattern.
TEST_F(TextModeAndRefresh, ReloadingReplacesAppendsAndKeepsLockedPositions) {
  QStringList store;
  Chars().LoadSpecChars(WriteFile("eight.cd", 8, '0'), store, false, QString(), nullptr, true);
  ASSERT_EQ(store.size(), 8);
  const QStringList locked{"3"};
  Chars().LoadSpecChars(WriteFile("ten.cd", 10, '1'), store, false, QString(), &locked, false);
  ASSERT_EQ(store.size(), 10);
  EXPECT_TRUE(store[0].endsWith(QString(64, '1')));
  EXPECT_TRUE(store[3].endsWith(QString(64, '0')));  // locked
  EXPECT_TRUE(store[9].endsWith(QString(64, '1')));
  // A missing file leaves the store as the clear left it.
  Chars().LoadSpecChars(fFolder.filePath("none.cd"), store, true, QString(), nullptr, true);
  EXPECT_TRUE(store.isEmpty());
  EXPECT_TRUE(SentPositions().empty());
}

// From row 70, a request for 100 new lines writes only 10 CR LF pairs and leaves the current row
// at 80.
TEST_F(TextModeAndRefresh, NewLineStopsAtTheEightiethRow) {
  Engine().Composition().Block.CurrentRow = 70;
  EXPECT_EQ(Eval("%Common.CreateNewLine(100)").count("\r\n"), 10);
  EXPECT_EQ(Engine().Composition().Block.CurrentRow, 80);
  Engine().Composition().Block.CurrentRow = 1;
  // A count of 0 writes nothing, and an unreadable count writes one line, as the expected "x\r\n"
  // shows.
  EXPECT_EQ(Eval("%Common.CreateNewLine(0)x%Common.CreateNewLine(abc)"), "x\r\n");
}

// ResetForFrame before each call makes every loop pass a new frame. The recorded pattern index
// steps once every second frame and wraps after the third pattern, and slot 4 is left locked.
TEST_F(TextModeAndRefresh, AnimationStepsEveryDelayFrames) {
  const QString file = WriteFile("anim.cd", 3, '1');
  QStringList shown;
  for (int frame = 0; frame < 7; ++frame) {
    Chars().ResetForFrame();
    Eval("%Char.Animate('" + file + "', 3, 2, 4)");
    shown << Chars().AnimState.value(1);  // the frame sent last
  }
  EXPECT_EQ(shown, QStringList({"0", "0", "1", "1", "2", "2", "0"}));
  EXPECT_EQ(Chars().LockedPositions, QStringList({"4"}));
}

// Corners are put in order and widened by half the pen width, rounded down. {10,5,2,20} with pen 3
// spans x 2..10 and y 5..20, and widening by 1 gives {1,4,11,21}. The second area is clamped to
// the 64 by 32 display: x 0..63 and y 30..31.
TEST_F(TextModeAndRefresh, RefreshAreasAreWidenedByHalfThePenAndClamped) {
  TDisplayRefresh& refresh = Engine().Refresh();
  refresh.AddRefreshArea(TDisplayBufferArea{10, 5, 2, 20}, 3);
  EXPECT_EQ(refresh.RefreshAreas().At(0), (TDisplayBufferArea{1, 4, 11, 21}));
  refresh.AddRefreshArea(TDisplayBufferArea{-5, 30, 70, 40}, 0);
  EXPECT_EQ(refresh.RefreshAreas().At(1), (TDisplayBufferArea{0, 30, 63, 31}));
}

TEST_F(TextModeAndRefresh, CleaningUpAnIndexMovesTheLaterAreasUp) {
  TDisplayRefresh& refresh = Engine().Refresh();
  // The graphic context must be set for the Gfx built-ins to be decoded.
  Engine().Interpreter().GfxContext = true;
  Engine().DecodeScript(
      u"%Gfx.TextArea(0,0,1,1)%Gfx.TextArea(2,2,3,3)%Gfx.TextArea(4,4,5,5)%Gfx.CleanUpTextArea(1)",
      false, false);
  // Removing index 1 drops the second area, so the third moves up to index 1. "Last" then removes
  // the final area, and "All" removes the rest.
  ASSERT_EQ(refresh.TextAreas().Count(), 2);
  EXPECT_EQ(refresh.TextAreas().At(1), (TDisplayBufferArea{4, 4, 5, 5}));
  Engine().DecodeScript(u"%Gfx.CleanUpTextArea(Last)", false, false);
  EXPECT_EQ(refresh.TextAreas().Count(), 1);
  Engine().DecodeScript(u"%Gfx.CleanUpTextArea(All)", false, false);
  EXPECT_EQ(refresh.TextAreas().Count(), 0);
}

}  // namespace
