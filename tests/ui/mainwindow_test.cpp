// The desktop as a user drives it: the real main window (offscreen) with the
// preview controller, a collection opened, typed into, checked and run.
#include "ui/mainwindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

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

// Two screens with CRLF line ends: Counter defines n in its header and adds 1 to it each frame, so
// every frame shows a new text, while Faulty calls an unknown function on the fourth line of its
// script.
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

// The fixture writes Collection to desktop.sd but starts the window on the demo; tests that need
// it open it themselves.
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
  // Typing "%" opens the completion list.
  QTest::keyClicks(&editor, "%");
  TCompletionPopup& popup = editor.CompletionPopup();
  ASSERT_TRUE(popup.isVisible());
  // The name is typed into the editor; "." closes the list and lists what lies below.
  QTest::keyClicks(&editor, "Format.");
  ASSERT_TRUE(popup.isVisible());
  QStringList names;
  for (const TCompletionEntry& entry : popup.Entries()) names << entry.Text;
  EXPECT_TRUE(names.contains("AlignRight")) << names.join(",").toStdString();
  EXPECT_FALSE(names.contains("Format"));
  // The lower-case "alignr" still narrows the list to AlignRight, and Return inserts the call with
  // its opening bracket.
  QTest::keyClicks(&editor, "alignr");
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(editor.toPlainText().contains("%Format.AlignRight("))
      << editor.toPlainText().toStdString();
  // The edit is checked in the collection's screen data too, not only in the editor.
  const TScreenData* counter = fWindow->LifeCycle().Collection().Screens().Screen(0);
  EXPECT_TRUE(counter->cfg.contains("%Format.AlignRight(")) << "the edit reaches the collection";
  EXPECT_TRUE(fWindow->LifeCycle().Collection().Modified());
  while (editor.document()->isUndoAvailable()) editor.undo();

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
  EXPECT_TRUE(fWindow->statusBar()->currentMessage().contains(" error"))
      << fWindow->statusBar()->currentMessage().toStdString();
  // Fixed and checked again: the list is empty before the message says so.
  int rowsAtMessage = -1;
  // The hook runs where a message box would appear and records how many error rows are listed at
  // that moment.
  fWindow->OnUnattendedBox = [&](const QString&) { rowsAtMessage = list.count(); };
  QTextCursor faulty = editor.document()->find("%Nope.Thing(1)");
  ASSERT_FALSE(faulty.isNull());
  // Replacing the unknown call with a plain text leaves the screen without errors.
  faulty.insertText("'two'");
  EXPECT_TRUE(page.CheckScript().isEmpty());
  EXPECT_EQ(rowsAtMessage, 0) << "the previous check's error is gone before the message";
  EXPECT_TRUE(fWindow->statusBar()->currentMessage().contains("No errors found."))
      << fWindow->statusBar()->currentMessage().toStdString();
  // The hook refers to this test's local variables, so it is removed before anything else can call
  // it.
  fWindow->OnUnattendedBox = nullptr;
  while (editor.document()->isUndoAvailable()) editor.undo();
  // Another screen hides the list; the good one checks clean with a hint.
  page.SelectScreen(0);
  EXPECT_FALSE(list.isVisible());
  fWindow->Messages.clear();
  EXPECT_TRUE(page.CheckScript().isEmpty());
  EXPECT_EQ(fWindow->Messages.size(), 1);

  // Running the counter changes the preview's picture from frame to frame.
  TConfigPreviewWindow* preview = fWindow->Engine().Config().Window()->Preview();
  // TogglePreview switches the preview over, so it is called only when the preview is off.
  if (!preview->Enabled()) fWindow->TogglePreview();
  fWindow->ToggleRun(true);
  ASSERT_TRUE(fWindow->Engine().FrameCycle().Running());
  // Waits up to 5 s for a first picture, then up to 5 s for a different one: the counter's text
  // changes every frame.
  ASSERT_TRUE(RunEventsUntil([&] { return !fWindow->Preview().Picture().isNull(); }, 5000));
  const QImage first = fWindow->Preview().Picture();
  EXPECT_TRUE(RunEventsUntil([&] { return fWindow->Preview().Picture() != first; }, 5000));
  fWindow->ToggleRun(false);
  EXPECT_FALSE(fWindow->Engine().FrameCycle().Running());
}

// Without a scriptfile option the first start copies the demo into the user's script folder and
// opens that copy.
TEST(MainWindowFirstStart, OpensTheDemoCopiedForTheUserAndItsPreviewMoves) {
  QTemporaryDir temp;
  const QString user = temp.path() + "/user";
  std::unique_ptr<TMainWindow> window;
  ASSERT_NO_FATAL_FAILURE(
      StartTestWindow(window, temp.path(), "PixmoraFirstStartTest",
                      {"configpath:" + user, "controller:preview", "welcome:0"}));
  const QString scripts = user + "/script";
  EXPECT_EQ(window->LifeCycle().Collection().CollectionFilename(), scripts + "/demo.sd");
  EXPECT_TRUE(window->windowTitle().contains("demo.sd")) << window->windowTitle().toStdString();
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("First start"))
      << window->statusBar()->currentMessage().toStdString();
  // The demo runs at once in the preview.
  TConfigPreviewWindow* preview = window->Engine().Config().Window()->Preview();
  if (!preview->Enabled()) window->TogglePreview();
  if (!window->Engine().FrameCycle().Running()) window->ToggleRun(true);
  ASSERT_TRUE(RunEventsUntil([&] { return !window->Preview().Picture().isNull(); }, 5000));
  const QImage first = window->Preview().Picture();
  EXPECT_TRUE(RunEventsUntil([&] { return window->Preview().Picture() != first; }, 5000));
  // The Open dialog starts beside the demo and offers the shipped examples.
  QString folder;
  QList<QUrl> places;
  // The hook records the dialog's folder and side bar, then rejects it from a zero timer once
  // events are processed, so ChooseCollection returns an empty name.
  window->ScriptPage().OnChooseCollection = [&](QFileDialog& ADialog) {
    folder = ADialog.directory().absolutePath();
    places = ADialog.sidebarUrls();
    QTimer::singleShot(0, &ADialog, [&ADialog] { ADialog.reject(); });
  };
  EXPECT_TRUE(window->ScriptPage().ChooseCollection().isEmpty());
  EXPECT_EQ(folder, QDir(scripts).absolutePath());
  EXPECT_TRUE(
      places.contains(QUrl::fromLocalFile(QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts")))
      << "the examples that come with the program";
  window->Shutdown(false);
}

TEST_F(MainWindow, ChangedOptionIsWrittenAtOnce) {
  TConfigBase& config = fWindow->Engine().Config();
  const bool before = config.Scripting()->CodeToolTip();
  auto* box = fWindow->OptionsPage().findChild<QCheckBox*>("Opt_Scripting_CodeToolTip");
  ASSERT_NE(box, nullptr);
  box->click();
  // A fresh configuration read from the user's file shows that the click was written to disk at
  // once.
  TConfigBase stored;
  QString message;
  ASSERT_TRUE(stored.Scripting()->Read(config.Session()->Path.UserSpecific.Configuration, message))
      << message.toStdString();
  EXPECT_EQ(stored.Scripting()->CodeToolTip(), !before);
}

// The settings' internal names: joined property names ("IntelliSense",
// "TCPPort") and enumeration keys ("dcsOn"), from every section and below.
void CollectInternalNames(const QObject* AObject, QSet<QString>& ANames) {
  // Walks the properties declared below QObject, starting at QObject's own count; a name with a
  // lower-case letter followed by a capital ("IntelliSense") or two capitals before a lower-case
  // letter ("TCPPort") is kept, every enumeration key is kept, and a property holding an object is
  // walked in turn.
  const QMetaObject* meta = AObject->metaObject();
  static const QRegularExpression joined("[a-z][A-Z]|[A-Z]{2}[a-z]");
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const QString name = QString::fromLatin1(property.name());
    if (joined.match(name).hasMatch()) ANames.insert(name);
    if (property.isEnumType())
      for (int k = 0; k < property.enumerator().keyCount(); ++k)
        ANames.insert(QString::fromLatin1(property.enumerator().key(k)));
    if (const QObject* child = property.read(AObject).value<QObject*>())
      CollectInternalNames(child, ANames);
  }
}

// Every options page is visited; its visible texts, tool tips, combo entries and spin box suffixes
// must show no internal name as a whole word and none of the automatic splits, each setting
// control needs a tool tip, and each page at least three settings.
TEST_F(MainWindow, OptionsPagesSpeakInWordsNotSettingNames) {
  TConfigBase& config = fWindow->Engine().Config();
  QSet<QString> internal;
  for (const auto& section : config.ManagerList()) CollectInternalNames(section.get(), internal);
  ASSERT_TRUE(internal.contains("dcsControlledByScript"));
  ASSERT_TRUE(internal.contains("AntiHangUpProtectionDelay"));
  // What an automatic split of those names reads like.
  const QStringList splitNames{
      "Intelli sense", "Anti hang up", "Fore color", "Back color", "Controlled by script enabled",
      "L c d"};

  // A fixed window size gives the pages a real layout for the visibility and width checks.
  fWindow->resize(1000, 700);
  fWindow->Pages().setCurrentWidget(&fWindow->OptionsPage());
  QListWidget& groups = fWindow->OptionsPage().Groups();
  auto* pages = fWindow->OptionsPage().findChild<QStackedWidget*>();
  ASSERT_NE(pages, nullptr);
  for (int row = 0; row < groups.count(); ++row) {
    groups.setCurrentRow(row);
    // Lets the stack switch to the chosen page before visibility is read.
    QCoreApplication::processEvents();
    const std::string page = groups.item(row)->text().toStdString();
    QStringList texts{groups.item(row)->text()};
    int settings = 0;
    for (QWidget* widget : pages->currentWidget()->findChildren<QWidget*>()) {
      if (!widget->isVisible()) continue;
      if (!widget->toolTip().isEmpty()) texts << widget->toolTip();
      if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
      if (auto* box = qobject_cast<QGroupBox*>(widget)) texts << box->title();
      if (auto* combo = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
      if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        texts << spin->suffix();
        EXPECT_LE(spin->width(), 200) << page << ": " << widget->objectName().toStdString()
                                      << " is a number, not a page-wide field";
      }
      // Every control of a setting says what it does.
      const bool setting =
          widget->objectName().startsWith("Opt_") &&
          (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget));
      if (setting) {
        ++settings;
        EXPECT_FALSE(widget->toolTip().isEmpty())
            << page << ": " << widget->objectName().toStdString() << " has no tool tip";
      }
    }
    EXPECT_GE(settings, 3) << page << " is nearly empty";
    for (const QString& text : texts) {
      for (const QString& name : internal)
        EXPECT_FALSE(QRegularExpression("\\b" + name + "\\b").match(text).hasMatch())
            << page << ": \"" << text.toStdString() << "\" shows the setting name "
            << name.toStdString();
      for (const QString& split : splitNames)
        EXPECT_FALSE(text.contains(split, Qt::CaseInsensitive))
            << page << ": \"" << text.toStdString() << "\"";
    }
  }
}

TEST_F(MainWindow, TheWheelScrollsTheOptionsPageOverFieldsWithoutFocus) {
  fWindow->resize(1000, 600);
  fWindow->Pages().setCurrentWidget(&fWindow->OptionsPage());
  QListWidget& groups = fWindow->OptionsPage().Groups();
  auto* pages = fWindow->OptionsPage().findChild<QStackedWidget*>();
  ASSERT_NE(pages, nullptr);
  // The editor colours are the longest page.
  const QList<QListWidgetItem*> found = groups.findItems("Editor colours", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  groups.setCurrentItem(found.first());
  QCoreApplication::processEvents();
  auto* scroll = qobject_cast<QScrollArea*>(pages->currentWidget());
  ASSERT_NE(scroll, nullptr);
  QSpinBox* size = scroll->findChild<QSpinBox*>();
  ASSERT_NE(size, nullptr);
  ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page is long enough to scroll";
  const int value = size->value();
  // One notch down (an angle delta of -120), sent straight to the spin box at its centre.
  const auto wheel = [&] {
    const QPointF at = QPointF(size->rect().center());
    QWheelEvent event(at, size->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(size, &event);
  };
  size->clearFocus();
  wheel();
  EXPECT_EQ(size->value(), value) << "a field without focus keeps its value";
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the page scrolled";
  // An offscreen window may not grant focus, so the focused half runs only when it did.
  size->setFocus();
  if (size->hasFocus()) {
    wheel();
    EXPECT_NE(size->value(), value) << "the focused field takes the wheel";
    // Puts the size back so the setting ends as it started.
    size->setValue(value);
  }
}

TEST_F(MainWindow, ANewPreviewOpensOffTheMenuAsADotMatrix) {
  TPreviewWindow& preview = fWindow->Preview();
  TConfigPreviewWindow* settings = fWindow->Engine().Config().Window()->Preview();
  if (!settings->Enabled()) fWindow->TogglePreview();
  ASSERT_TRUE(preview.isVisible());
  // Never placed before: not at the screen's corner over the title and menu.
  EXPECT_NE(preview.pos(), QPoint(0, 0));
  EXPECT_GE(settings->Zoom(), 2) << "a zoom that reads";
  // The band is the top 80 pixels of the main window's frame, over its title and menu.
  EXPECT_FALSE(preview.geometry().intersects(
      QRect(fWindow->frameGeometry().topLeft(), QSize(fWindow->frameGeometry().width(), 80))));
  EXPECT_FALSE(preview.toolTip().isEmpty());
  // Cells with gaps: the line after each cell differs from the cell.
  settings->SetZoom(3);
  preview.ApplySettings();
  const QImage shot = preview.grab().toImage();
  ASSERT_GE(shot.width(), 10);
  EXPECT_NE(shot.pixel(1, 1), shot.pixel(3, 1)) << "a gap between two pixel cells";
  EXPECT_EQ(shot.pixel(1, 1), shot.pixel(2, 1)) << "one cell is two screen pixels wide";
}

TEST_F(MainWindow, StatusPageShowsTheLogAndTheQueue) {
  TStatusPage& status = fWindow->StatusPage();
  const int lines = status.LogList().count();
  EXPECT_GT(lines, 0) << "the start-up's lines";
  // A new status log line appears at the end of the log list.
  fWindow->Engine().StatusLog_Add("Test", "a line for the page", ekError);
  ASSERT_EQ(status.LogList().count(), lines + 1);
  EXPECT_TRUE(status.LogList().item(lines)->text().endsWith("a line for the page"));

  TMessageCenter& messages = fWindow->Engine().Messages();
  // Two queued messages; removing the selected first row leaves only "second".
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
  // The dark skin's window colour is darker than the light skin's colour taken above.
  EXPECT_LT(fWindow->palette().color(QPalette::Window).lightness(), light.lightness());

  // Skins off: the system's colours, no pictures.
  auto* enabled = fWindow->OptionsPage().findChild<QCheckBox*>("Opt_Application_SkinEnabled");
  ASSERT_NE(enabled, nullptr);
  enabled->click();
  EXPECT_FALSE(config.Application()->SkinEnabled());
  // With skins off the window takes the application's palette and the logo is hidden.
  EXPECT_EQ(fWindow->palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Window));
  EXPECT_FALSE(logo->isVisible());
  for (const QString& message : fWindow->Messages)
    EXPECT_FALSE(message.contains("skin")) << message.toStdString();
}
