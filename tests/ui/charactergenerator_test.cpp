// The character generator as a user drives it: the real main window
// (offscreen) with the recorder controller, characters added, drawn with the
// mouse, named, moved, saved, read back and written to the display.
#include "ui/charactergenerator.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "config/configapplication.h"
#include "config/configbase.h"
#include "engine/pixmoraclass.h"
#include "ui/mainwindow.h"
#include "uitestsupport.h"

namespace {

// A character with no lit cell: one '0' for each of the 64 board cells, numbered row by row with
// eight to a row, so cell 10 is row 1, column 2 and cell 63 is the last cell of row 7.
const QString Empty(64, u'0');

// Gives "(missing)" instead of an empty array when the file cannot be opened, so a comparison with
// expected content fails visibly rather than matching nothing.
QByteArray ReadAll(const QString& AFilename) {
  QFile file(AFilename);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Each test gets a fresh temporary folder with the user configuration, the recorder controller's
// settings and its call log, and a main window started on them; a derived fixture sets fOptions
// before calling SetUp to add start options.
class CharacterGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fTemp.isValid());
    // The recorder: a 20 × 4 text display with 5 × 8 cells and 8 characters.
    const QString recorder = fTemp.path() + "/user/controller/recorder";
    QDir().mkpath(recorder);
    QFile settings(recorder + "/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The output setting makes the recorder log to CallLog, one JSON object per call and line,
    // which SentCharacters reads back.
    settings.write("text = 20x4\ncell = 5x8\nchars = 8\noutput = " + CallLog().toUtf8() + "\n");
    settings.close();
    ASSERT_NO_FATAL_FAILURE(StartTestWindow(
        fWindow, fTemp.path(), "PixmoraCharacterTest",
        QStringList{"configpath:" + fTemp.path() + "/user", "controller:recorder", "welcome:0"} +
            fOptions));
    // With no extra options nothing else opens the page, so it is shown here; with options the
    // start options decide the page, as CharacterGeneratorStart checks.
    if (fOptions.isEmpty()) fWindow->ShowCharacterGenerator();
    // The file dialogs are replaced: saving gets fSaveAnswer, empty until a test sets it, and
    // opening always gets an empty name.
    Page().ChooseSaveFile = [this](const QString&) { return fSaveAnswer; };
    Page().ChooseOpenFile = [](const QString&) { return QString(); };
    QApplication::processEvents();
  }
  void TearDown() override {
    // The guard covers a SetUp that stopped before the window existed.
    if (fWindow) fWindow->Shutdown(false);
    fWindow.reset();
  }
  TCharacterGeneratorPage& Page() { return fWindow->CharacterGenerator(); }
  QString CallLog() const { return fTemp.path() + "/calls.jsonl"; }
  QStringList Names() {
    QStringList names;
    for (int i = 0; i < Page().List().count(); ++i) names << Page().List().item(i)->text();
    return names;
  }
  // The custom characters the display received after byte AFrom of the log:
  // position and pixel rows.
  QList<QPair<int, QStringList>> SentCharacters(qint64 AFrom) {
    QList<QPair<int, QStringList>> sent;
    // mid(AFrom) skips what earlier actions logged; tests pass the log size taken just before the
    // action. Lines that are not a SendCustomChar call are skipped, including the empty piece
    // after the last newline, which parses to an empty object.
    for (const QByteArray& line : ReadAll(CallLog()).mid(AFrom).split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value("call").toString() != "SendCustomChar") continue;
      QStringList rows;
      for (const QJsonValue& row : call.value("pixel").toArray()) rows << row.toString();
      sent.append({call.value("position").toInt(), rows});
    }
    return sent;
  }
  void Click(const QPoint& APoint, Qt::MouseButton AButton = Qt::LeftButton) {
    // The click lands at a point in the board's own coordinates, with no modifier held.
    QTest::mouseClick(&Page().Board(), AButton, {}, APoint);
  }

  QTemporaryDir fTemp;
  std::unique_ptr<TMainWindow> fWindow;
  QString fSaveAnswer;
  QStringList fOptions;
};

// Started with a character file and on the character generator's page.
class CharacterGeneratorStart : public CharacterGenerator {
 protected:
  void SetUp() override {
    // A set in the file's format: name, '#', the 64 bits, CRLF after each character.
    QFile file(fTemp.filePath("arrows.cd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("Up#" + Empty + "\r\nDown#" + Empty + "\r\n").toUtf8());
    file.close();
    // Both the file and the page come from start options, so the base SetUp does not open the page
    // itself.
    fOptions = {"charfile:" + file.fileName(), "menu:1"};
    CharacterGenerator::SetUp();
  }
};

}  // namespace

TEST_F(CharacterGenerator, AddingTakesTheSmallestFreeNumber) {
  EXPECT_EQ(fWindow->windowTitle(), "Character generator#");
  EXPECT_FALSE(Page().Board().isEnabled()) << "nothing to draw on in an empty set";
  // Three clicks on the add button give numbers 0, 1 and 2, each new row selected.
  for (int i = 0; i < 3; ++i)
    QTest::mouseClick(Page().findChild<QWidget*>("CharGAdd"), Qt::LeftButton);
  EXPECT_EQ(Names(), QStringList({"Unnamed Char 0", "Unnamed Char 1", "Unnamed Char 2"}));
  EXPECT_EQ(Page().Lines().at(2), "Unnamed Char 2#" + Empty);
  EXPECT_EQ(Page().SelectedRow(), 2) << "a new character is selected";
  EXPECT_TRUE(Page().SaveNeeded());

  Page().SelectCharacter(1);
  QTest::mouseClick(Page().findChild<QWidget*>("CharGDel"), Qt::LeftButton);
  EXPECT_EQ(Names(), QStringList({"Unnamed Char 0", "Unnamed Char 2"}));
  EXPECT_EQ(Page().SelectedRow(), 1) << "the selection stays at the deleted row";
  // With "Unnamed Char 1" deleted, 1 is the smallest free number again, so the new character takes
  // it although it is appended at the end of the list.
  Page().AddCharacter();
  EXPECT_EQ(Names(), QStringList({"Unnamed Char 0", "Unnamed Char 2", "Unnamed Char 1"}));
  EXPECT_EQ(Page().TitleBox().text(), "Unnamed Char 1");
}

TEST_F(CharacterGenerator, TheMousePaintsCellsButNotGridLines) {
  Page().AddCharacter();
  TCharacterBoard& board = Page().Board();
  const int cell = board.CellSize();
  // At least 10 pixels, so that points like cell + 3 below fall clearly inside or beside a grid
  // line.
  ASSERT_GE(cell, 10);
  EXPECT_EQ(board.DisplayCellWidth(), 5) << "the dotted frame has the display's cell size";
  EXPECT_EQ(board.DisplayCellHeight(), 8);
  // Saving clears SaveNeeded first, so the check after the clicks shows that the misses changed
  // nothing.
  Page().SaveTo(fTemp.path() + "/one.cd");
  ASSERT_FALSE(Page().SaveNeeded());

  // Grid lines (multiples of the cell size) and the space beside the board take no paint.
  for (const QPoint point : {QPoint(cell, cell + 3), QPoint(cell + 3, 2 * cell), QPoint(0, 5),
                             QPoint(8 * cell + 5, 10)}) {
    // The points lie on the vertical line x = cell, on the horizontal line y = 2 × cell, on the
    // left edge, and 5 pixels right of the eighth column.
    Click(point);
    EXPECT_EQ(Page().Lines().at(0), "Unnamed Char 0#" + Empty) << point.x() << "," << point.y();
  }
  EXPECT_FALSE(Page().SaveNeeded()) << "nothing changed";

  // The left button lights a cell (row 1, column 2 is bit 10), a stroke lights
  // every cell it crosses, the right button puts one out.
  Click(board.CellCentre(10));
  // The stroke presses on cell 16, moves over 17 to 19 with the left button held (the event's own
  // button is NoButton, as for any move) and releases on 19; the right click then puts 17 out
  // again, leaving 10, 16, 18 and 19 lit.
  QTest::mousePress(&board, Qt::LeftButton, {}, board.CellCentre(16));
  for (int cell = 17; cell <= 19; ++cell) {
    QMouseEvent move(QEvent::MouseMove, board.CellCentre(cell),
                     board.mapToGlobal(board.CellCentre(cell)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&board, &move);
  }
  QTest::mouseRelease(&board, Qt::LeftButton, {}, board.CellCentre(19));
  Click(board.CellCentre(17), Qt::RightButton);
  QString expected = Empty;
  expected[10] = u'1';
  expected[16] = expected[18] = expected[19] = u'1';
  EXPECT_EQ(Page().Lines().at(0), "Unnamed Char 0#" + expected);
  EXPECT_EQ(board.Data(), expected);
  EXPECT_TRUE(Page().SaveNeeded());
}

TEST_F(CharacterGenerator, ASavedSetReadsBack) {
  Page().AddCharacter();
  Page().AddCharacter();
  // Add selects the new character, so both clicks light the first and last cells of character 1.
  Click(Page().Board().CellCentre(0));
  Click(Page().Board().CellCentre(63));
  // A name holding '#', the line's separator, is accepted and, as the checks below show, reads
  // back whole.
  ASSERT_TRUE(Page().RenameCharacter("smile#1"));

  // The save dialog's name gets ".cd"; every character is one line.
  fSaveAnswer = fTemp.path() + "/faces";
  QTest::mouseClick(Page().findChild<QWidget*>("CharGSave"), Qt::LeftButton);
  const QString filename = fTemp.path() + "/faces.cd";
  EXPECT_EQ(Page().Filename(), filename);
  EXPECT_EQ(Page().FileBox().text(), filename);
  EXPECT_EQ(fWindow->windowTitle(), "Character generator#" + filename);
  EXPECT_FALSE(Page().SaveNeeded());
  const QString bits = "1" + QString(62, u'0') + "1";
  EXPECT_EQ(ReadAll(filename),
            ("Unnamed Char 0#" + Empty + "\r\nsmile#1#" + bits + "\r\n").toUtf8());

  // A new set after the question (the unattended answer keeps the set), then
  // without it.
  Page().NewSet();
  // The first NewSet only asks: the unattended answer keeps both lines and the question lands in
  // Messages; turning off the security messages lets the second one clear the set and its file
  // name.
  EXPECT_EQ(Page().Lines().size(), 2);
  ASSERT_TRUE(fWindow->Messages.last().contains("Start a new character set"))
      << fWindow->Messages.join("\n").toStdString();
  fWindow->Engine().Config().Application()->SetSkipSecurityMessage(true);
  Page().NewSet();
  EXPECT_TRUE(Page().Lines().isEmpty());
  EXPECT_TRUE(Page().Filename().isEmpty());

  // The log size before opening, so SentCharacters counts only what OpenSet sends.
  const qint64 logged = ReadAll(CallLog()).size();
  ASSERT_TRUE(Page().OpenSet(filename));
  EXPECT_EQ(Page().Lines(), QStringList({"Unnamed Char 0#" + Empty, "smile#1#" + bits}));
  EXPECT_EQ(Names(), QStringList({"Unnamed Char 0", "smile#1"}));
  EXPECT_EQ(Page().SelectedRow(), 0);
  EXPECT_FALSE(Page().SaveNeeded());
  EXPECT_EQ(SentCharacters(logged).size(), 2) << "opening sends the set to the display";
}

TEST_F(CharacterGenerator, AFailedSaveKeepsTheOldFileAndTheSet) {
  const QString filename = fTemp.path() + "/kept.cd";
  Page().AddCharacter();
  ASSERT_TRUE(Page().SaveTo(filename));
  const QByteArray before = ReadAll(filename);
  // Forty more characters make the new content larger than the old file, so the size limit below
  // stops the write part way.
  for (int i = 0; i < 40; ++i) Page().AddCharacter();
  const QStringList lines = Page().Lines();

  // The disk runs full: the file may grow no larger than it is.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit limit = old;
  // Writes past the old size then fail with EFBIG; SIGXFSZ, whose default ends the process, is
  // ignored meanwhile, and both the limit and the handler are restored right after the save.
  limit.rlim_cur = rlim_t(before.size());
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool saved = Page().SaveTo(filename);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadAll(filename), before);
  // Only the target name may match, so a temporary file left beside it would fail the check.
  EXPECT_EQ(QDir(fTemp.path()).entryList({"kept*"}), QStringList{"kept.cd"}) << "no leftovers";
  EXPECT_EQ(Page().Lines(), lines);
  EXPECT_TRUE(Page().SaveNeeded());
  EXPECT_EQ(Page().Filename(), filename);
  ASSERT_FALSE(fWindow->Messages.isEmpty());
  EXPECT_TRUE(fWindow->Messages.last().contains("not saved"))
      << fWindow->Messages.last().toStdString();
  EXPECT_TRUE(fWindow->Messages.last().contains(filename));

  // A folder that is a file: the message names the file.
  EXPECT_FALSE(Page().SaveTo(filename + "/inside.cd"));
  EXPECT_TRUE(fWindow->Messages.last().contains(filename + "/inside.cd"));
  EXPECT_EQ(Page().Filename(), filename);
  EXPECT_TRUE(Page().SaveNeeded());
}

TEST_F(CharacterGenerator, Renaming) {
  Page().AddCharacter();
  Page().AddCharacter();
  Page().SelectCharacter(0);
  struct Case {
    QString Title;
    bool Accepted;
    const char* Message;
  };
  // Renaming to its own name is accepted silently, to a sibling's name or to nothing it is refused
  // with one message, and a new name is accepted; Return in the title box commits each.
  for (const Case& c :
       {Case{"Unnamed Char 0", true, nullptr}, Case{"Unnamed Char 1", false, "exists already"},
        Case{"", false, "needs a name"}, Case{"Arrow", true, nullptr}}) {
    fWindow->Messages.clear();
    Page().TitleBox().setText(c.Title);
    QTest::keyClick(&Page().TitleBox(), Qt::Key_Return);
    EXPECT_EQ(Names().at(0), c.Accepted ? c.Title : "Unnamed Char 0") << c.Title.toStdString();
    if (c.Message) {
      ASSERT_EQ(fWindow->Messages.size(), 1);
      EXPECT_TRUE(fWindow->Messages.first().contains(c.Message));
    } else {
      EXPECT_TRUE(fWindow->Messages.isEmpty()) << fWindow->Messages.join("\n").toStdString();
    }
  }
  EXPECT_EQ(Page().Lines().at(0), "Arrow#" + Empty);
}

TEST_F(CharacterGenerator, CtrlDragMovesACharacter) {
  for (int i = 0; i < 4; ++i) Page().AddCharacter();
  QWidget* viewport = Page().List().viewport();
  const auto centre = [&](int ARow) {
    return Page().List().visualItemRect(Page().List().item(ARow)).center();
  };
  // Without Ctrl a press only selects.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(0));
  EXPECT_EQ(Names().at(0), "Unnamed Char 0");
  // A Ctrl press on row 0 and release on row 2 takes "Unnamed Char 0" out and puts it in at row 2:
  // {1, 2, 0, 3}.
  QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, centre(0));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, centre(2));
  EXPECT_EQ(Names(),
            QStringList({"Unnamed Char 1", "Unnamed Char 2", "Unnamed Char 0", "Unnamed Char 3"}));
  // Released below the last entry: the end.
  QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, centre(1));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier,
                      QPoint(centre(3).x(), viewport->height() - 2));
  EXPECT_EQ(Names(),
            QStringList({"Unnamed Char 1", "Unnamed Char 0", "Unnamed Char 3", "Unnamed Char 2"}));
  EXPECT_EQ(Page().Lines().at(3), "Unnamed Char 2#" + Empty);
  EXPECT_EQ(Page().SelectedRow(), 3);
}

TEST_F(CharacterGenerator, WriteSendsTheSetToTheDisplay) {
  Page().AddCharacter();
  Page().AddCharacter();
  Page().AddCharacter();
  // Row 0 of character 1: the outer columns and column 6, which a 5-pixel cell cuts off.
  Page().SelectCharacter(1);
  // Cells 0, 4 and 6 lie on row 0, 63 on row 7 column 7; a 5-pixel cell keeps columns 0 to 4, so
  // row 0 is sent as "10001" and row 7 stays blank.
  for (int cell : {0, 4, 6, 63}) Click(Page().Board().CellCentre(cell));
  const qint64 logged = ReadAll(CallLog()).size();
  QTest::mouseClick(Page().findChild<QWidget*>("CharGWrite"), Qt::LeftButton);
  const auto sent = SentCharacters(logged);
  // One send per character, at positions 0 to 2; none for the rest of the recorder's 8 slots.
  ASSERT_EQ(sent.size(), 3);
  const QStringList blank(8, "00000");
  QStringList drawn = blank;
  drawn[0] = "10001";
  EXPECT_EQ(sent[0], qMakePair(0, blank));
  EXPECT_EQ(sent[1], qMakePair(1, drawn));
  EXPECT_EQ(sent[2], qMakePair(2, blank));
  EXPECT_EQ(Page().Lines().size(), 3) << "the set is not padded to the display's slots";
}

TEST_F(CharacterGenerator, LeavingThePageOffersToSave) {
  Page().AddCharacter();
  fSaveAnswer = fTemp.path() + "/left.cd";
  // Leaving the page with unsaved changes raises the save question.
  fWindow->Pages().setCurrentIndex(0);
  // The unattended answer is yes: the set is saved on the way out.
  EXPECT_TRUE(QFile::exists(fSaveAnswer));
  EXPECT_FALSE(Page().SaveNeeded());
  EXPECT_EQ(fWindow->Pages().currentIndex(), 0);

  // A save that fails keeps the user on the page.
  fWindow->ShowCharacterGenerator();
  Page().AddCharacter();
  // A name below a file cannot be created, so this save fails.
  fSaveAnswer = fSaveAnswer + "/below-a-file.cd";
  fWindow->Pages().setCurrentIndex(1);
  EXPECT_TRUE(fWindow->CharacterGeneratorShown());
  EXPECT_TRUE(Page().SaveNeeded());
  // Asked once per change: the next attempt leaves.
  fWindow->Pages().setCurrentIndex(1);
  EXPECT_FALSE(fWindow->CharacterGeneratorShown());
}

TEST_F(CharacterGeneratorStart, LoadsTheFileAndShowsThePage) {
  EXPECT_TRUE(fWindow->CharacterGeneratorShown());
  // The start option loads the file and opens the page, and the two names read from it appear in
  // file order.
  EXPECT_EQ(Names(), QStringList({"Up", "Down"}));
  EXPECT_EQ(Page().Filename(), fTemp.filePath("arrows.cd"));
  EXPECT_FALSE(Page().SaveNeeded());
}
