// Screens that play by themselves, frame by frame, as the display receives
// them: scrolling rows and lists, screen changes after a delay and the screen
// transitions, run through `pixmoractl render` and the offline renderer.
#include <gtest/gtest.h>

#include <QDate>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <vector>

#include "engine/framecycle.h"
#include "render/framestate.h"
#include "shell/offlinerenderer.h"

namespace {

constexpr int kColumns = 20;
const QString kOld = QStringLiteral("abcdefghijklmnopqrst");
const QString kNew = QStringLiteral("ABCDEFGHIJKLMNOPQRST");

QString Collection() {
  return QStringLiteral(PIXMORA_FIXTURES) + "/playback/playback.sd";
}

// One frame of `pixmoractl render --format json`.
struct TFrame {
  QStringList Rows;
  bool TextSent = false;
  int Rects = 0;
};

// Runs a screen of the playback collection for AFrames frames.
std::vector<TFrame> Render(const QString& AScreen, int AFrames,
                           const QString& ADisplay = QStringLiteral("text:20x4,cell:5x8,chars:8")) {
  QProcess process;
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl",
                {"render", Collection(), "--screen", AScreen, "--frames", QString::number(AFrames),
                 "--display", ADisplay, "--format", "json"});
  process.waitForFinished();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  std::vector<TFrame> frames;
  const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
  for (const QByteArray& line : lines) {
    if (line.isEmpty()) continue;
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    TFrame frame;
    for (const QJsonValue& row : object["rows"].toArray()) frame.Rows << row.toString();
    frame.TextSent = object["textSent"].toBool();
    frame.Rects = int(object["rects"].toArray().size());
    frames.push_back(frame);
  }
  EXPECT_EQ(int(frames.size()), AFrames);
  return frames;
}

QString Padded(const QString& AText) {
  return AText.leftJustified(kColumns, u' ');
}

TEST(Playback, TickerAndSwingRowsMoveFrameByFrame) {
  const QString text = QStringLiteral("ABCDEFGHIJKLMNOP");  // 16 characters in a 10-column window
  const std::vector<TFrame> frames = Render("Scrolling rows", 40);
  // Swing: out until the last character reaches column 10, back to the start,
  // and after its two turns it stays there.
  const int swing[] = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1};
  for (int i = 0; i < int(frames.size()); ++i) {
    const QStringList& rows = frames[size_t(i)].Rows;
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], Padded("Still"));
    // Ticker: one character per frame, the text following on after its end.
    EXPECT_EQ(rows[1], Padded((text + text).mid(i % 16, 10))) << "frame " << i + 1;
    const int start = i < 13 ? swing[i] : 1;
    EXPECT_EQ(rows[2], Padded(text.mid(start - 1, 10))) << "frame " << i + 1;
    EXPECT_EQ(rows[3], Padded(""));
  }
  EXPECT_EQ(frames[8].Rows[1], Padded("IJKLMNOPAB"));
}

TEST(Playback, ListScrollingMovesTheWindowOverTheRows) {
  struct TCase {
    const char* Screen;
    std::vector<int> FirstRows;  // the row shown at the top, frame by frame
  };
  for (const TCase& c : {TCase{"List ticker", {1, 2, 3, 4, 5, 6, 1, 2}},
                         TCase{"List swing", {1, 2, 3, 2, 1, 2, 3, 2}}}) {
    const std::vector<TFrame> frames = Render(c.Screen, int(c.FirstRows.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
      QStringList expected;
      for (int row = 0; row < 4; ++row)
        expected << Padded(QStringLiteral("Row%1").arg((c.FirstRows[i] - 1 + row) % 6 + 1));
      EXPECT_EQ(frames[i].Rows, expected) << c.Screen << ", frame " << i + 1;
    }
  }
}

TEST(Playback, ChangeScriptSwitchesOnceItsDelayHasPassed) {
  // 96 ms frames; the wait starts at the first frame, so the twelfth frame
  // (1056 ms later) is the first at which 1000 ms have passed.
  const std::vector<TFrame> frames = Render("Wait", 14);
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(frames[size_t(i)].Rows[0], Padded(QString("Wait %1").arg(i + 1)));
  // The switching frame is not shown: the display keeps what it had.
  EXPECT_EQ(frames[11].Rows[0], Padded("Wait 11"));
  EXPECT_FALSE(frames[11].TextSent);
  EXPECT_EQ(frames[12].Rows[0], Padded("After"));
  EXPECT_TRUE(frames[12].TextSent);
  EXPECT_EQ(frames[13].Rows[0], Padded("After"));
}

TEST(Playback, ATransitionRestartsTheWaitOfTheScreenItLeadsTo) {
  const std::vector<TFrame> frames = Render("Before transition", 16);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frames[size_t(i)].Rows[0], Padded("Before"));
  // "Falling" over four frames; the new screen's script ran once to compose it.
  for (int i = 4; i < 8; ++i) EXPECT_EQ(frames[size_t(i)].Rows[0], Padded("Waiting 1"));
  // Its 500 ms count from the last transition frame: the sixth frame after it
  // switches (not shown), the seventh shows the next screen.
  for (int i = 8; i < 13; ++i)
    EXPECT_EQ(frames[size_t(i)].Rows[0], Padded(QString("Waiting %1").arg(i - 6)));
  EXPECT_EQ(frames[13].Rows[0], Padded("Waiting 6"));
  EXPECT_FALSE(frames[13].TextSent);
  EXPECT_EQ(frames[14].Rows[0], Padded("After"));
}

TEST(Playback, ATransitionStartedInAUserFunctionKeepsTheNewScreensVariables) {
  const std::vector<TFrame> frames = Render("Change in a function", 10);
  EXPECT_EQ(frames[4].Rows[0], Padded("Counting 1"));  // the transition's first frame
  // After the four "Falling" frames the header's counter goes on.
  EXPECT_EQ(frames[8].Rows[0], Padded("Counting 2"));
  EXPECT_EQ(frames[9].Rows[0], Padded("Counting 3"));
}

// The rows a transition frame should show, step AStep (0-based) with its speed.
QStringList TransitionRows(const QString& AKind, int AStep, int ASpeed,
                           const QStringList& ADisplay) {
  const int p = AStep / ASpeed;
  QStringList rows;
  for (int k = 0; k < 4; ++k) {
    if (AKind == "Overlay") {
      rows << kNew.left(p + 1) + kOld.mid(p + 1);
    } else if (AKind == "Falling") {
      rows << (k <= p ? kNew : kOld);
    } else if (AKind == "InsideOut") {
      // A rectangle of the new screen grows from the centre: rows 2 +- r, columns 10 +- p.
      const int r = int((4 / 2.0) / ((10 + 1) / double(AStep + 1)));
      QString row = kOld;
      for (int j = 10 - p; j <= 10 + p; ++j)
        if (k >= 2 - r && k <= 2 + r && j >= 1 && j < kColumns) row[j - 1] = kNew[j - 1];
      rows << row;
    } else {
      rows = ADisplay;  // Noise is random; it is counted below
    }
  }
  return rows;
}

int CountNewCells(const QStringList& ARows) {
  int count = 0;
  for (const QString& row : ARows)
    for (QChar c : row) count += c.isUpper() ? 1 : 0;
  return count;
}

TEST(Playback, TextTransitionsShowTheirStepsAndLastTheirLength) {
  struct TCase {
    const char* Kind;
    int Speed;
    int Frames;
  };
  const QStringList oldScreen(4, kOld), newScreen(4, kNew);
  for (const TCase& c : {TCase{"Overlay", 1, 20}, TCase{"Falling", 2, 8}, TCase{"Noise", 1, 80},
                         TCase{"InsideOut", 1, 10}}) {
    // Old rows for three frames; the fourth (200 ms after the first) switches
    // and is not shown; then the transition, then the new screen as composed.
    const std::vector<TFrame> frames =
        Render(QStringLiteral("To %1").arg(c.Kind), 4 + c.Frames + 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frames[size_t(i)].Rows, oldScreen) << c.Kind;
    EXPECT_FALSE(frames[3].TextSent) << c.Kind;
    for (int step = 0; step < c.Frames; ++step) {
      const TFrame& frame = frames[size_t(4 + step)];
      EXPECT_EQ(frame.Rows, TransitionRows(c.Kind, step, c.Speed, frame.Rows))
          << c.Kind << ", step " << step;
      if (QByteArray(c.Kind) == "Noise") {
        EXPECT_EQ(CountNewCells(frame.Rows), step + 1) << "step " << step;  // one cell a frame
      }
    }
    EXPECT_EQ(frames[size_t(4 + c.Frames)].Rows, newScreen) << c.Kind;
    EXPECT_EQ(frames[size_t(5 + c.Frames)].Rows, newScreen) << c.Kind;
    EXPECT_FALSE(frames[size_t(5 + c.Frames)].TextSent) << c.Kind;
  }
}

TEST(Playback, TheDemonstrationPlaysItsScreensInTurn) {
  QProcess process;
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl",
                {"render", QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd", "--frames",
                 "440", "--format", "json"});
  process.waitForFinished();
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const std::pair<const char*, const char*> signatures[] = {{"Pixmora clock", "Stopwatch"},
                                                            {"Display summary", "Display"},
                                                            {"Love", "Icons"},
                                                            {"Pixmora news", "News"},
                                                            {"CPU ", "System"}};
  QStringList played;
  QStringList previousNewsRows;
  int tickerMoves = 0;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    if (line.isEmpty()) continue;
    const QJsonArray rows = QJsonDocument::fromJson(line).object()["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    for (const auto& [text, screen] : signatures) {
      if (!rows[0].toString().contains(text)) continue;
      if (played.isEmpty() || played.last() != screen) played << screen;
      if (QByteArray(screen) == "News") {
        if (!previousNewsRows.isEmpty() && rows[1].toString() != previousNewsRows[1]) ++tickerMoves;
        previousNewsRows = {rows[0].toString(), rows[1].toString()};
      }
    }
  }
  EXPECT_EQ(played, (QStringList{"Stopwatch", "Display", "Icons", "News", "System", "Stopwatch"}));
  EXPECT_GT(tickerMoves, 50);
}

TEST(Playback, TheDemonstrationShowsTheRealClockAndMachine) {
  const QString demo = QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd";
  const QString before = QDate::currentDate().toString(Qt::ISODate);
  QProcess process;
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl",
                {"render", demo, "--frames", "1", "--format", "json"});
  process.waitForFinished();
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QString after = QDate::currentDate().toString(Qt::ISODate);
  const QJsonArray clock =
      QJsonDocument::fromJson(process.readAllStandardOutput()).object()["rows"].toArray();
  ASSERT_EQ(clock.size(), 4);
  const QString dateRow = clock[3].toString();
  EXPECT_TRUE(dateRow.startsWith(" " + before) || dateRow.startsWith(" " + after))
      << dateRow.toStdString();

  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl",
                {"render", demo, "--screen", "System", "--frames", "25", "--format", "json"});
  process.waitForFinished();
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 25);
  const QJsonArray rows = QJsonDocument::fromJson(lines.last()).object()["rows"].toArray();
  ASSERT_EQ(rows.size(), 4);
  const QRegularExpression load(QStringLiteral("^CPU \\d{1,3}%  Mem \\d{1,3}% *$"));
  EXPECT_TRUE(load.match(rows[0].toString()).hasMatch()) << rows[0].toString().toStdString();
  EXPECT_TRUE(rows[1].toString().startsWith("IP  ")) << rows[1].toString().toStdString();
  // From the second collection that includes it, the traffic has a value.
  const QRegularExpression traffic(QStringLiteral("^Net (\\d+ KB/s|\\.\\.\\.) *$"));
  EXPECT_TRUE(traffic.match(rows[2].toString()).hasMatch()) << rows[2].toString().toStdString();
  const QRegularExpression disk(QStringLiteral("^Disk \\d+ GB free"));
  EXPECT_TRUE(disk.match(rows[3].toString()).hasMatch()) << rows[3].toString().toStdString();
}

// Fonts need a GUI application; the offscreen platform serves.
class TGuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_playback";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
};
const auto* const gGuiEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

// The lit pixels of the display and the columns they span.
struct TLit {
  int Count = 0;
  int Left = 1 << 30;
  int Right = -1;
};
TLit LitPixels(TVirtualController& AController) {
  TLit lit;
  const uint32_t width = AController.Geometry().GraphicWidth;
  const auto& pixels = AController.Pixels();
  for (size_t i = 0; i < pixels.size(); ++i) {
    const auto& p = pixels[i];
    if (p.Red == 0 && p.Green == 0 && p.Blue == 0) continue;
    ++lit.Count;
    lit.Left = std::min(lit.Left, int(i % width));
    lit.Right = std::max(lit.Right, int(i % width));
  }
  return lit;
}

TEST(Playback, HorizontalFlipTurnsToTheNextScreenHalfWay) {
  TVirtualDisplayGeometry geometry;
  QString error;
  ASSERT_TRUE(TVirtualDisplayGeometry::Parse("gfx:64x16", geometry, error));
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
  ASSERT_TRUE(renderer.LoadCollection(Collection(), error)) << error.toStdString();
  const int from = renderer.FindScreen("Flip from"), to = renderer.FindScreen("Flip to");
  renderer.EnterScreen(from);
  TFrameCycle& cycle = renderer.Engine().FrameCycle();
  std::vector<TLit> shown;
  for (int frame = 0; frame < 3; ++frame) {
    renderer.RunFrame();
    shown.push_back(LitPixels(renderer.Controller()));
  }
  const TLit fromScreen = shown.back();
  ASSERT_GT(fromScreen.Count, 0);
  renderer.RunFrame();  // 200 ms: the flip starts; the screen stays until half way
  ASSERT_TRUE(cycle.Transition().Running());
  EXPECT_EQ(cycle.CurrentScreenIndex(), from);

  int frames = 0, switchedAt = 0;
  std::vector<TLit> flip;
  while (cycle.Transition().Running() && frames < 100) {
    renderer.RunFrame();
    ++frames;
    if (!switchedAt && cycle.CurrentScreenIndex() == to) switchedAt = frames;
    flip.push_back(LitPixels(renderer.Controller()));
    EXPECT_EQ(renderer.Controller().BitmapsSent().size(), 1) << "frame " << frames;  // whole
  }
  EXPECT_EQ(switchedAt, 10);                   // angles 0, 10, .. 90
  EXPECT_EQ(frames, 18);                       // 180 / 10
  EXPECT_EQ(flip[0].Count, fromScreen.Count);  // 0 degrees: unchanged
  // Turned sideways the picture is squeezed into the middle columns.
  EXPECT_GT(flip[8].Left, fromScreen.Left);
  EXPECT_LT(flip[8].Right - flip[8].Left, fromScreen.Right - fromScreen.Left);

  // The new screen as it is composed, sent whole while the flip's full render stays on.
  renderer.RunFrame();
  const TLit toScreen = LitPixels(renderer.Controller());
  EXPECT_GT(toScreen.Count, 0);
  EXPECT_NE(toScreen.Count, fromScreen.Count);
  EXPECT_TRUE(renderer.Engine().FrameState().FullRender);
  EXPECT_FALSE(cycle.ChangeInProgress());
}

}  // namespace
