// The tray menu, the hot keys and the search as a user drives them: the real
// main window (offscreen, so without a notification area) with the recorder
// controller, whose log shows what reached the display.
#include "ui/traymenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "../support/testapplication.h"
#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configmessaging.h"
#include "config/configscripting.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "engine/statuslog.h"
#include "files/scriptcollection.h"
#include "messaging/messagecenter.h"
#include "shell/applicationlifecycle.h"
#include "ui/mainwindow.h"
#include "ui/scripteditor.h"
#include "ui/scriptpage.h"
#include "ui/shortcuttable.h"
#include "ui/statuspage.h"
#include "ui/textsearch.h"
#include "ui/toolpanel.h"
#include "uitestsupport.h"

namespace {

// Builds the bytes of a collection file: an ID line, then one ScreenDef block per title whose
// text-mode script shows the title. Lines end in CRLF. An empty AName leaves "ID=" with nothing
// after it, and an empty title list leaves only the ID line.
QByteArray CollectionText(const QString& AName, const QStringList& ATitles) {
  QByteArray text = "ID=" + AName.toUtf8() + "\r\n";
  for (const QString& title : ATitles)
    text += "//ScreenDef\r\nTitle=" + title.toUtf8() + "\r\nSpecCharFile=\r\n#TextMode\r\n'" +
            title.toUtf8() + " here'\r\n#EndTextMode\r\n//EndDef\r\n";
  return text;
}

// Creates the parent folders first, and truncates an existing file. Rewriting charlie.sd later
// therefore replaces its screens rather than adding to them.
void WriteFile(const QString& AFilename, const QByteArray& AText) {
  QDir().mkpath(QFileInfo(AFilename).path());
  QFile file(AFilename);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(AText);
}

// Each test gets its own temporary folder, used both as runtime folder and, under "user", as
// config folder. Each test also gets a freshly started main window driven by the recorder
// controller.
class TrayMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fTemp.isValid());
    ASSERT_NO_FATAL_FAILURE(
        StartTestWindow(fWindow, fTemp.path(), "PixmoraTrayTest",
                        {"configpath:" + fTemp.path() + "/user",
                         "scriptfile:" + QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd",
                         "controller:recorder", "welcome:0"}));
    // Start-up runs the screens; the tests begin stopped.
    if (fWindow->Engine().FrameCycle().Running()) fWindow->ToggleRun(false);
  }
  // Shuts down only a window that SetUp managed to create. The window is gone before fTemp removes
  // the folder it works in.
  void TearDown() override {
    if (fWindow) fWindow->Shutdown(false);
    fWindow.reset();
  }
  TTrayMenu& Tray() { return fWindow->Tray(); }
  // Looks the item up by its object name. A missing name is reported as a failure that shows the
  // name, and the null pointer is returned.
  QAction* Item(const char* AName) {
    QAction* item = Tray().Item(QString::fromLatin1(AName));
    EXPECT_NE(item, nullptr) << AName;
    return item;
  }
  QString ScriptFolder() { return fWindow->Engine().Config().Session()->Path.UserSpecific.Script; }
  // Every line the recorder controller wrote so far.
  QString RecorderLog() {
    // Searches the temporary folder recursively for the recorder's log and reads the first one
    // found. It returns an empty string when there is none or it cannot be opened. The file is
    // re-read on every call, so counts taken before and after an action compare current contents.
    QDirIterator it(fTemp.path(), {"recorder.jsonl"}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext()) return QString();
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
  }
  // The captions of the screens submenu's collections and their enabled states.
  QStringList Collections() {
    QStringList result;
    // Only top-level entries of the screens submenu are listed; the screens inside each
    // collection's submenu are not.
    for (QAction* action : Tray().ScreensMenu().actions())
      result << action->text() + (action->isEnabled() ? "" : " (disabled)");
    return result;
  }
  // Returns the first screen with that title under the first top-level entry whose caption matches
  // and that has a submenu. Returns nullptr when none matches.
  QAction* ScreenItem(const QString& ACollection, const QString& ATitle) {
    for (QAction* action : Tray().ScreensMenu().actions())
      if (action->text() == ACollection && action->menu())
        for (QAction* screen : action->menu()->actions())
          if (screen->text() == ATitle) return screen;
    return nullptr;
  }

  QTemporaryDir fTemp;
  std::unique_ptr<TMainWindow> fWindow;
};

}  // namespace

TEST_F(TrayMenu, ItemsFollowAndDriveTheEngine) {
  TFrameCycle& cycle = fWindow->Engine().FrameCycle();
  TConfigBase& config = fWindow->Engine().Config();
  ASSERT_FALSE(cycle.Running());
  Tray().UpdateItems();
  // After stopping, the toggle offers "Start", and Pause stays visible but disabled.
  EXPECT_EQ(Item("TrayToggle")->text(), "Start");
  EXPECT_TRUE(Item("TrayPause")->isVisible());
  EXPECT_FALSE(Item("TrayPause")->isEnabled()) << "nothing to pause while stopped";

  Item("TrayToggle")->trigger();
  ASSERT_TRUE(cycle.Running());
  Tray().UpdateItems();
  EXPECT_EQ(Item("TrayToggle")->text(), "Stop");
  EXPECT_TRUE(Item("TrayPause")->isEnabled());
  Item("TrayPause")->trigger();
  ASSERT_TRUE(cycle.Paused());
  Tray().UpdateItems();
  EXPECT_FALSE(Item("TrayPause")->isVisible()) << "hidden while paused";
  // While paused, Pause is hidden and the toggle reads "Start" again, although the cycle still
  // reports Running.
  EXPECT_EQ(Item("TrayToggle")->text(), "Start") << "the frame timer stands while paused";
  // Start while paused resumes.
  Item("TrayToggle")->trigger();
  EXPECT_TRUE(cycle.Running());
  EXPECT_FALSE(cycle.Paused());
  Item("TrayToggle")->trigger();
  EXPECT_FALSE(cycle.Running());

  // The backlight items set the mode, tell the display and show exactly one check.
  Item("TrayLC_Off")->trigger();
  EXPECT_EQ(config.Device()->BacklightControlState(), TConfigDevice::dcsOff);
  EXPECT_TRUE(RecorderLog().contains("HandleBacklightOff"))
      << RecorderLog().right(600).toStdString();
  Item("TrayLC_ByScript")->trigger();
  Tray().UpdateItems();
  EXPECT_EQ(config.Device()->BacklightControlState(), TConfigDevice::dcsControlledByScript);
  EXPECT_FALSE(Item("TrayLC_on")->isChecked());
  EXPECT_FALSE(Item("TrayLC_Off")->isChecked());
  EXPECT_TRUE(Item("TrayLC_ByScript")->isChecked());
  Item("TrayLC_on")->trigger();
  EXPECT_TRUE(RecorderLog().contains("HandleBacklightOn"));
  EXPECT_EQ(config.Device()->BacklightControlState(), TConfigDevice::dcsOn);

  // Lock and mute toggle their settings; the checks show them.
  const bool locked = config.Scripting()->ScriptLocked();
  const bool muted = config.Scripting()->MuteSound();
  Item("TrayScript_Lock")->trigger();
  Item("TrayScript_NoAudio")->trigger();
  Tray().UpdateItems();
  EXPECT_EQ(config.Scripting()->ScriptLocked(), !locked);
  EXPECT_EQ(config.Scripting()->MuteSound(), !muted);
  EXPECT_EQ(Item("TrayScript_Lock")->isChecked(), !locked);
  EXPECT_EQ(Item("TrayScript_NoAudio")->isChecked(), !muted);

  // Re-initialising calls the controller's Init once more.
  const int inits = int(RecorderLog().count("\"call\":\"Init\""));
  Item("TrayInit")->trigger();
  EXPECT_EQ(RecorderLog().count("\"call\":\"Init\""), inits + 1);

  // Quit runs the close path.
  Item("TrayQuit")->trigger();
  // Quit goes through the window's life cycle, which reports its shutdown as done.
  EXPECT_TRUE(fWindow->LifeCycle().ShutDownDone());
}

TEST_F(TrayMenu, ScreensSubmenuListsTheScriptFolder) {
  const QString folder = ScriptFolder();
  ASSERT_FALSE(folder.isEmpty());
  // Whatever the start-up put there goes: the folder holds only what follows.
  for (const QString& name : QDir(folder).entryList({"*.sd"}, QDir::Files))
    QFile::remove(folder + "/" + name);
  // The folder now holds a named collection, one with an empty ID, a collection and an empty file
  // one folder down, one two folders down, and a non-.sd file that must be ignored.
  WriteFile(folder + "/alpha.sd", CollectionText("Alpha", {"One", "Two"}));
  WriteFile(folder + "/zulu.sd", CollectionText("", {"Lone"}));
  WriteFile(folder + "/sub/bravo.sd", CollectionText("Bravo", {"Clock", "Weather"}));
  WriteFile(folder + "/sub/empty.sd", "ID=Empty\r\n");
  WriteFile(folder + "/sub/deeper/charlie.sd", CollectionText("Charlie", {"Deep"}));
  WriteFile(folder + "/sub/notes.txt", "not a collection");

  // The order shows files before subfolders at each level and names ascending. Hence alpha and
  // zulu come first, then sub's bravo and empty, then sub/deeper's charlie. notes.txt is left out.
  EXPECT_EQ(TTrayMenu::CollectionFiles(folder),
            QStringList({folder + "/alpha.sd", folder + "/zulu.sd", folder + "/sub/bravo.sd",
                         folder + "/sub/empty.sd", folder + "/sub/deeper/charlie.sd"}));
  Tray().ScreenDefsToTrayPopup();
  // Captions come from the ID line. An empty ID shows as "Untitled", and a file without screens
  // appears but is disabled.
  EXPECT_EQ(Collections(),
            QStringList({"Alpha", "Untitled", "Bravo", "Empty (disabled)", "Charlie"}));
  EXPECT_TRUE(Item("TrayScreens")->isEnabled());

  // Choosing a screen loads its collection, remembers it and shows the screen.
  QAction* weather = ScreenItem("Bravo", "Weather");
  ASSERT_NE(weather, nullptr);
  weather->trigger();
  TScriptCollection& collection = fWindow->LifeCycle().Collection();
  EXPECT_EQ(collection.CollectionFilename(), folder + "/sub/bravo.sd");
  EXPECT_TRUE(fWindow->Engine().Config().Scripting()->ScriptCollection().contains("bravo.sd"));
  // Weather is Bravo's second screen, so index 1 in both the frame cycle and the script page.
  EXPECT_EQ(fWindow->Engine().FrameCycle().CurrentScreenIndex(), 1);
  EXPECT_EQ(fWindow->ScriptPage().SelectedScreen(), 1);
  // The menu built afresh checks the screen shown, in the configured collection only.
  Tray().ScreenDefsToTrayPopup();
  EXPECT_TRUE(ScreenItem("Bravo", "Weather")->isChecked());
  EXPECT_FALSE(ScreenItem("Bravo", "Clock")->isChecked());
  // Items of collections other than the configured one are not checkable at all, not merely
  // unchecked.
  EXPECT_FALSE(ScreenItem("Alpha", "Two")->isCheckable());

  // A title removed since the menu was built: the error, then the configured
  // collection's first screen.
  QAction* deep = ScreenItem("Charlie", "Deep");
  ASSERT_NE(deep, nullptr);
  WriteFile(folder + "/sub/deeper/charlie.sd", CollectionText("Charlie", {"Shallow"}));
  // Cleared so that the single message asserted next comes from this trigger alone.
  fWindow->Messages.clear();
  deep->trigger();
  ASSERT_EQ(fWindow->Messages.size(), 1);
  EXPECT_TRUE(fWindow->Messages.first().contains("cannot be found"))
      << fWindow->Messages.first().toStdString();
  // The failed choice leaves bravo.sd loaded and goes to its screen 0.
  EXPECT_EQ(collection.CollectionFilename(), folder + "/sub/bravo.sd");
  EXPECT_EQ(fWindow->Engine().FrameCycle().CurrentScreenIndex(), 0);

  // A folder without collections leaves the submenu disabled.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  Tray().ScreenDefsToTrayPopup();
  EXPECT_TRUE(Collections().isEmpty());
  EXPECT_FALSE(Item("TrayScreens")->isEnabled());
}

TEST_F(TrayMenu, ScanStopsAtItsLimits) {
  const QString folder = fTemp.path() + "/deep";
  QString path = folder;
  // Level n's file sits n folders of "d" below the folder. Levels run from 0 to MaxScanDepth+2,
  // two more than the scan may reach.
  for (int depth = 0; depth <= TTrayMenu::MaxScanDepth + 2; ++depth) {
    WriteFile(path + "/level" + QString::number(depth) + ".sd", CollectionText("L", {"S"}));
    path += "/d";
  }
  bool clamped = false;
  const QStringList files = TTrayMenu::CollectionFiles(folder, &clamped);
  EXPECT_TRUE(clamped);
  // Exactly levels 0 to MaxScanDepth are returned, the deepest found is level MaxScanDepth, and
  // clamped reports that deeper folders were skipped.
  EXPECT_EQ(files.size(), TTrayMenu::MaxScanDepth + 1);
  EXPECT_TRUE(files.last().endsWith("level" + QString::number(TTrayMenu::MaxScanDepth) + ".sd"));
}

TEST_F(TrayMenu, WithoutNotificationAreaTheWindowMinimisesAndSaysSoOnce) {
  ASSERT_FALSE(Tray().IconShown()) << "offscreen has no notification area";
  // Counts the notice over the whole status log, so the one written at start-up is included.
  const auto notices = [&] {
    int count = 0;
    const TStatusLog& log = fWindow->Engine().StatusLog();
    for (int i = 0; i < log.Count(); ++i)
      if (log.Item(i).Text.contains("no notification area")) ++count;
    return count;
  };
  // Start-up has already said it once; the later minimise and show must not add another.
  EXPECT_EQ(notices(), 1);
  fWindow->Minimize();
  // Both the window's own IsMinimized and Qt's isMinimized are checked. Neither may report a
  // minimised window when there is no tray to go back to.
  EXPECT_FALSE(fWindow->IsMinimized()) << "not hidden to a tray that is not there";
  EXPECT_TRUE(fWindow->isVisible());
  fWindow->ShowApplication();
  EXPECT_FALSE(fWindow->isMinimized());
  EXPECT_EQ(notices(), 1);
}

TEST_F(TrayMenu, IncomingMessageAlertBlinksTheIconAndShowingEndsIt) {
  const QString tip = Tray().ToolTip();
  EXPECT_TRUE(tip.startsWith("Pixmora ")) << tip.toStdString();
  // The icon follows the second argument. The original tooltip returns only once the first
  // argument is false.
  fWindow->IncomingMessageAlert(true, true);
  EXPECT_TRUE(Tray().ShowingMessageIcon());
  EXPECT_EQ(Tray().ToolTip(), "A new message has arrived.");
  fWindow->IncomingMessageAlert(true, false);
  EXPECT_FALSE(Tray().ShowingMessageIcon());
  fWindow->IncomingMessageAlert(false, false);
  EXPECT_EQ(Tray().ToolTip(), tip);

  // A real alert: "show" opens the status page and ends it.
  TConfigMessaging* messaging = fWindow->Engine().Config().Messaging();
  messaging->SetAlertOnIncoming(true);
  messaging->SetEnabled(true);
  messaging->SetWindowMessageEnabled(true);
  TMessageCenter& messages = fWindow->Engine().Messages();
  ASSERT_TRUE(messages.HandleCopyData(TMessageCenter::CopyDataMessage, "hello"));
  ASSERT_TRUE(messages.AlertRunning());
  EXPECT_EQ(Tray().ToolTip(), "A new message has arrived.");
  // "Show" both switches to the status page and ends the running alert.
  Item("TrayShow")->trigger();
  EXPECT_EQ(fWindow->Pages().currentWidget(), &fWindow->StatusPage());
  EXPECT_FALSE(fWindow->Engine().Messages().AlertRunning());
}

TEST_F(TrayMenu, ShortcutTable) {
  TScriptPage& page = fWindow->ScriptPage();
  TScriptEditor& editor = page.Editor();
  TFrameCycle& cycle = fWindow->Engine().FrameCycle();
  TConfigScripting* scripting = fWindow->Engine().Config().Scripting();
  fWindow->Pages().setCurrentWidget(&page);
  page.SelectScreen(0);
  editor.setFocus();
  struct TCase {
    const char* Name;
    QKeyCombination Key;
    std::function<void()> Before;
    std::function<bool()> Expected;
  };
  // These hold the settings as read in each case's Before step, so each expectation checks a flip
  // relative to the state just before the key.
  bool locked = false, muted = false, completion = false;
  // The cases run in order and build on each other. The cycle is started, paused, resumed and
  // stopped in turn, and the search panel opened by Ctrl+F is what the later Esc closes.
  const std::vector<TCase> cases = {
      {"Ctrl+P while stopped does nothing", QKeyCombination(Qt::ControlModifier, Qt::Key_P),
       [&] { ASSERT_FALSE(cycle.Running()); }, [&] { return !cycle.Running() && !cycle.Paused(); }},
      {"Ctrl+G starts",
       QKeyCombination(Qt::ControlModifier, Qt::Key_G),
       {},
       [&] { return cycle.Running(); }},
      {"Ctrl+P pauses",
       QKeyCombination(Qt::ControlModifier, Qt::Key_P),
       {},
       [&] { return cycle.Paused(); }},
      {"Ctrl+P resumes",
       QKeyCombination(Qt::ControlModifier, Qt::Key_P),
       {},
       [&] { return cycle.Running() && !cycle.Paused(); }},
      {"Ctrl+G stops",
       QKeyCombination(Qt::ControlModifier, Qt::Key_G),
       {},
       [&] { return !cycle.Running(); }},
      {"Ctrl+L locks", QKeyCombination(Qt::ControlModifier, Qt::Key_L),
       [&] { locked = scripting->ScriptLocked(); },
       [&] { return scripting->ScriptLocked() != locked; }},
      {"Ctrl+O mutes", QKeyCombination(Qt::ControlModifier, Qt::Key_O),
       [&] { muted = scripting->MuteSound(); }, [&] { return scripting->MuteSound() != muted; }},
      {"Ctrl+I toggles completion", QKeyCombination(Qt::ControlModifier, Qt::Key_I),
       [&] { completion = scripting->IntelliSense(); },
       [&] { return scripting->IntelliSense() != completion; }},
      {"Ctrl+A selects the whole script",
       QKeyCombination(Qt::ControlModifier, Qt::Key_A),
       {},
       [&] {
         const QTextCursor cursor = editor.textCursor();
         return cursor.selectionStart() == 0 &&
                cursor.selectionEnd() == editor.document()->characterCount() - 1 &&
                cursor.hasSelection();
       }},
      {"Esc without the search panel passes on", QKeyCombination(Qt::Key_Escape),
       [&] { ASSERT_EQ(fWindow->Shortcuts().Match(QKeyCombination(Qt::Key_Escape)), nullptr); },
       [&] { return !page.ToolPanel().SearchVisible(); }},
      {"Ctrl+F opens the search",
       QKeyCombination(Qt::ControlModifier, Qt::Key_F),
       {},
       [&] { return page.ToolPanel().SearchVisible(); }},
      {"Esc goes back to the function tree", QKeyCombination(Qt::Key_Escape),
       [&] { editor.setFocus(); },
       [&] { return page.ToolPanel().Panel() == TToolPanel::tpFunctionTree; }},
      {"F2 checks the script", QKeyCombination(Qt::Key_F2), [&] { fWindow->Messages.clear(); },
       [&] { return fWindow->Messages.size() == 1; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Before) c.Before();
    // The key goes to the focused widget, such as the search field after Ctrl+F. When nothing in
    // the main window has focus, it goes to the editor.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &editor;
    if (target->window() != fWindow.get()) target = &editor;
    QTest::keyClick(target, c.Key.key(), c.Key.keyboardModifiers());
    EXPECT_TRUE(c.Expected());
  }
  // Ctrl+Shift+S is not Ctrl+S; F2 away from the script page passes on.
  EXPECT_EQ(fWindow->Shortcuts().Match(
                QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S)),
            nullptr);
  fWindow->Pages().setCurrentWidget(&fWindow->StatusPage());
  EXPECT_EQ(fWindow->Shortcuts().Match(QKeyCombination(Qt::Key_F2)), nullptr);
}

TEST(TextSearch, FindsFromTheCursorAndWraps) {
  const QString text = "Alpha beta ALPHA gamma alpha";
  struct TCase {
    const char* Name;
    const char* Needle;
    int From, Before;
    bool Case, Up;
    int Expected;
  };
  // Hits lie at 0 ("Alpha"), 11 ("ALPHA") and 23 ("alpha"). Downwards, the search starts at From;
  // upwards, it looks before Before. "Up before the last" therefore skips 23 despite From 28 and
  // finds 11. A case-sensitive "Alpha" has only the hit at 0, which the upward wrap from 0 reaches
  // again.
  const TCase cases[] = {
      {"down from the start", "alpha", 0, 0, false, false, 0},
      {"down after the first", "alpha", 1, 1, false, false, 11},
      {"down, case sensitive", "alpha", 1, 1, true, false, 23},
      {"down wraps", "alpha", 24, 24, false, false, 0},
      {"up before the last", "alpha", 28, 23, false, true, 11},
      {"up wraps", "alpha", 0, 0, false, true, 23},
      {"up, case sensitive, wraps", "alpha", 0, 0, true, true, 23},
      {"up, case sensitive, wraps to the only one", "Alpha", 0, 0, true, true, 0},
      {"nowhere", "delta", 5, 5, false, false, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSearchOptions options;
    options.CaseSensitive = c.Case;
    options.Up = c.Up;
    EXPECT_EQ(FindInScript(text, c.Needle, c.From, c.Before, options), c.Expected);
  }
  // Across scripts: from the cursor in the selected one, from the start in the others, no wrapping.
  TSearchOptions all;
  all.InScripts = true;
  const QStringList scripts = {"x needle", "needle one", "none"};
  // Selected is script 1 with cursor 3. "needle one" has its hit at 0, before the cursor. Script 2
  // has none, so the search goes round to script 0.
  EXPECT_EQ(FindText(scripts, 1, "needle", 3, 3, all).Screen, 0);
  // The script after the selected one is searched before the first, so screen 2 wins over nothing
  // earlier.
  EXPECT_EQ(FindText({"none", "needle one", "needle"}, 1, "needle", 3, 3, all).Screen, 2);
  // The selected script's own hit before the cursor is not revisited, so the result is -1. An
  // empty needle also finds nothing.
  EXPECT_EQ(FindText({"none", "needle one"}, 1, "needle", 3, 3, all).Screen, -1);
  EXPECT_EQ(FindText(scripts, 0, "", 0, 0, all).Screen, -1);
}

TEST_F(TrayMenu, SearchPanelSelectsTheHitOrSaysNotFound) {
  TScriptPage& page = fWindow->ScriptPage();
  ASSERT_GE(page.ScreenList().count(), 2);
  page.SelectScreen(0);
  page.ToolPanel().OpenSearch();
  auto* text = page.findChild<QLineEdit*>("Search_Text");
  auto* inScripts = page.findChild<QCheckBox*>("Search_Options_InScripts");
  ASSERT_TRUE(text && inScripts);
  // Only the second screen holds the text: not found in the selected screen
  // alone, found when every script is searched.
  const QString word = "WORD_ONLY_IN_TWO";
  page.SelectScreen(1);
  page.Editor().moveCursor(QTextCursor::End);
  // Only the lower-case form goes into screen 1, while the search text is upper case. The hits
  // below therefore rely on the search ignoring case by default.
  page.Editor().insertPlainText("\n'" + word.toLower() + "'");
  page.SelectScreen(0);
  text->setText(word);
  fWindow->Messages.clear();
  EXPECT_FALSE(page.Search());
  ASSERT_EQ(fWindow->Messages.size(), 1);
  EXPECT_TRUE(fWindow->Messages.first().contains("not found"));
  inScripts->setChecked(true);
  EXPECT_TRUE(page.Search());
  EXPECT_EQ(page.SelectedScreen(), 1);
  EXPECT_EQ(page.Editor().textCursor().selectedText(), word.toLower());
  // Case sensitive, the lower-case text does not match.
  page.findChild<QCheckBox*>("Search_Options_CaseSensitive")->setChecked(true);
  page.SelectScreen(0);
  // "Every script" is still checked, so -1 here means no screen has the upper-case text.
  EXPECT_FALSE(page.Search());
}

TEST(TrayPictures, SkinFilesReplaceOursWhereReadable) {
  EnsureWidgetApplication();
  QTemporaryDir folder;
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(folder.path() + "/go.png"));
  QFile broken(folder.path() + "/broken.png");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  // The lookup maps each picture key to a file name; keys it does not know get an empty name.
  const TTrayPictures pictures = TTrayPictures::FromPictureFiles([&](const QString& AKey) {
    if (AKey == "TrayGo_Icon") return folder.path() + "/go.png";
    if (AKey == "TrayStop_Icon") return folder.path() + "/broken.png";
    if (AKey == "TrayQuit_Icon") return folder.path() + "/missing.png";
    return QString();
  });
  // Samples the centre pixel of a 16×16 rendering. Two icons count as the same when their centre
  // colours match.
  const auto pixel = [](const QIcon& AIcon) {
    return AIcon.pixmap(16, 16).toImage().pixelColor(8, 8);
  };
  EXPECT_EQ(pixel(pictures.Start), QColor(Qt::red));
  // A broken or missing file keeps our own picture.
  const TTrayPictures drawn = TTrayPictures::Drawn();
  EXPECT_EQ(pixel(pictures.Stop), pixel(drawn.Stop));
  // A missing file still leaves an icon, the drawn one.
  EXPECT_FALSE(pictures.Quit.isNull());
  EXPECT_EQ(pixel(pictures.Quit), pixel(drawn.Quit));
}
