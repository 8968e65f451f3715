// The desktop as a user drives it: the real main window (offscreen) with the
// preview controller, a collection opened, typed into, checked and run.
#include "ui/mainwindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "../support/testapplication.h"
#include "config/configbase.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "files/scriptcollection.h"
#include "messaging/messagecenter.h"
#include "shell/applicationlifecycle.h"
#include "ui/optionspage.h"
#include "ui/previewwindow.h"
#include "ui/scripteditor.h"
#include "ui/scriptpage.h"
#include "ui/statuspage.h"
#include "uitestsupport.h"

namespace {

const char* const Collection =
    "ID=Desktop test\r\n"
    "//ScreenDef\r\n"
    "Title=Counter\r\n"
    "SpecCharFile=\r\n"
    "#Header\r\n"
    "%Var.Def(n = 0)\r\n"
    "#EndHeader\r\n"
    "#TextMode\r\n"
    "%Var.Set(n, %Math.Add(%n(), 1))\r\n"
    "'Frame '%n()\r\n"
    "#EndTextMode\r\n"
    "//EndDef\r\n"
    "//ScreenDef\r\n"
    "Title=Faulty\r\n"
    "SpecCharFile=\r\n"
    "#TextMode\r\n"
    "'one'\r\n"
    "%Common.CreateNewLine()\r\n"
    "%Nope.Thing(1)\r\n"
    "#EndTextMode\r\n"
    "//EndDef\r\n";

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fTemp.isValid());
    QFile file(CollectionFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Collection);
    file.close();
    ASSERT_NO_FATAL_FAILURE(
        StartTestWindow(fWindow, fTemp.path(), "PixmoraDesktopTest",
                        {"configpath:" + UserFolder(),
                         "scriptfile:" + QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd",
                         "controller:preview", "welcome:0"}));
  }
  void TearDown() override {
    if (fWindow) fWindow->Shutdown(false);
    fWindow.reset();
  }
  QString UserFolder() const { return fTemp.path() + "/user"; }
  QString CollectionFile() const { return fTemp.path() + "/desktop.sd"; }

  QTemporaryDir fTemp;
  std::unique_ptr<TMainWindow> fWindow;
};

}  // namespace

TEST_F(MainWindow, OpenTypeCompleteCheckAndRun) {
  TScriptPage& page = fWindow->ScriptPage();
  ASSERT_TRUE(page.OpenCollection(CollectionFile()));
  ASSERT_EQ(page.ScreenList().count(), 2);
  EXPECT_EQ(page.ScreenList().item(1)->text(), "Faulty");

  // Typing changes the screen's script; "%Format." offers what lies below Format.
  page.SelectScreen(0);
  TScriptEditor& editor = page.Editor();
  editor.moveCursor(QTextCursor::End);
  QTest::keyClicks(&editor, "%");
  TCompletionPopup& popup = editor.CompletionPopup();
  ASSERT_TRUE(popup.isVisible());
  // Type-ahead in the list picks "Format"; "." takes it and lists what lies below.
  QTest::keyClicks(&popup, "Format");
  QTest::keyClick(&popup, '.');
  ASSERT_TRUE(popup.isVisible());
  QStringList names;
  for (const TCompletionEntry& entry : popup.Entries()) names << entry.Text;
  EXPECT_TRUE(names.contains("AlignRight")) << names.join(",").toStdString();
  EXPECT_FALSE(names.contains("Format"));
  QTest::keyClicks(&popup, "alignr");
  QTest::keyClick(&popup, Qt::Key_Return);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(editor.toPlainText().contains("%Format.AlignRight("))
      << editor.toPlainText().toStdString();
  const TScreenData* counter = fWindow->LifeCycle().Collection().Screens().Screen(0);
  EXPECT_TRUE(counter->cfg.contains("%Format.AlignRight(")) << "the edit reaches the collection";
  EXPECT_TRUE(fWindow->LifeCycle().Collection().Modified());
  editor.undo();
  editor.undo();

  // The faulty screen's check lists its error; clicking it goes to its row.
  page.SelectScreen(1);
  const QStringList errors = page.CheckScript();
  ASSERT_FALSE(errors.isEmpty());
  EXPECT_TRUE(errors.first().startsWith("4,")) << errors.first().toStdString();
  QListWidget& list = page.ErrorList();
  ASSERT_TRUE(list.isVisible());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualItemRect(list.item(0)).center());
  EXPECT_EQ(editor.textCursor().blockNumber(), 3);
  // Another screen hides the list; the good one checks clean with a hint.
  page.SelectScreen(0);
  EXPECT_FALSE(list.isVisible());
  fWindow->Messages.clear();
  EXPECT_TRUE(page.CheckScript().isEmpty());
  EXPECT_EQ(fWindow->Messages.size(), 1);

  // Running the counter changes the preview's picture from frame to frame.
  TConfigPreviewWindow* preview = fWindow->Engine().Config().Window()->Preview();
  if (!preview->Enabled()) fWindow->TogglePreview();
  fWindow->ToggleRun(true);
  ASSERT_TRUE(fWindow->Engine().FrameCycle().Running());
  ASSERT_TRUE(RunEventsUntil([&] { return !fWindow->Preview().Picture().isNull(); }, 5000));
  const QImage first = fWindow->Preview().Picture();
  EXPECT_TRUE(RunEventsUntil([&] { return fWindow->Preview().Picture() != first; }, 5000));
  fWindow->ToggleRun(false);
  EXPECT_FALSE(fWindow->Engine().FrameCycle().Running());
}

TEST_F(MainWindow, ChangedOptionIsWrittenAtOnce) {
  TConfigBase& config = fWindow->Engine().Config();
  const bool before = config.Scripting()->CodeToolTip();
  auto* box = fWindow->OptionsPage().findChild<QCheckBox*>("Opt_Scripting_CodeToolTip");
  ASSERT_NE(box, nullptr);
  box->click();
  TConfigBase stored;
  QString message;
  ASSERT_TRUE(stored.Scripting()->Read(config.Session()->Path.UserSpecific.Configuration, message))
      << message.toStdString();
  EXPECT_EQ(stored.Scripting()->CodeToolTip(), !before);
}

TEST_F(MainWindow, StatusPageShowsTheLogAndTheQueue) {
  TStatusPage& status = fWindow->StatusPage();
  const int lines = status.LogList().count();
  EXPECT_GT(lines, 0) << "the start-up's lines";
  fWindow->Engine().StatusLog_Add("Test", "a line for the page", ekError);
  ASSERT_EQ(status.LogList().count(), lines + 1);
  EXPECT_TRUE(status.LogList().item(lines)->text().endsWith("a line for the page"));

  TMessageCenter& messages = fWindow->Engine().Messages();
  ASSERT_TRUE(messages.ProcessMessage("first", QString()));
  ASSERT_TRUE(messages.ProcessMessage("second", QString()));
  ASSERT_EQ(status.QueueList().count(), 2);
  status.QueueList().setCurrentRow(0);
  auto* remove = status.findChild<QPushButton*>("Status_DeleteMessage");
  ASSERT_NE(remove, nullptr);
  remove->click();
  ASSERT_EQ(status.QueueList().count(), 1);
  EXPECT_EQ(status.QueueList().item(0)->text(), "second");
}

TEST_F(MainWindow, WearsTheSkinTheOptionsChoose) {
  // The shipped skin dresses every control without a complaint.
  for (const QString& message : fWindow->Messages)
    EXPECT_FALSE(message.contains("skin")) << message.toStdString();
  TConfigBase& config = fWindow->Engine().Config();
  EXPECT_EQ(config.Application()->Skin(), "Pixmora Light");
  EXPECT_EQ(config.Session()->TrayIcon, fWindow->Skin().SkinPath() + "/tray.png");
  auto* logo = fWindow->findChild<QLabel*>("Img_Logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(logo->isVisible());
  const QColor light = fWindow->palette().color(QPalette::Window);

  // Another skin from the drop-down is worn at once and kept.
  fWindow->Pages().setCurrentWidget(&fWindow->OptionsPage());
  auto* skins = fWindow->OptionsPage().findChild<QComboBox*>("Opt_skins");
  ASSERT_NE(skins, nullptr);
  ASSERT_GE(skins->findText("Pixmora Dark"), 0);
  skins->setCurrentText("Pixmora Dark");
  EXPECT_EQ(fWindow->Skin().Name(), "Pixmora Dark");
  EXPECT_EQ(config.Application()->Skin(), "Pixmora Dark");
  EXPECT_LT(fWindow->palette().color(QPalette::Window).lightness(), light.lightness());

  // Skins off: the system's colours, no pictures.
  auto* enabled = fWindow->OptionsPage().findChild<QCheckBox*>("Opt_Application_SkinEnabled");
  ASSERT_NE(enabled, nullptr);
  enabled->click();
  EXPECT_FALSE(config.Application()->SkinEnabled());
  EXPECT_EQ(fWindow->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
  EXPECT_FALSE(logo->isVisible());
  for (const QString& message : fWindow->Messages)
    EXPECT_FALSE(message.contains("skin")) << message.toStdString();
}
