#include "ui/screenshottour.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "config/configapplication.h"
#include "config/configbase.h"
#include "config/configsessiondata.h"
#include "config/configwindow.h"
#include "engine/pixmoraclass.h"
#include "engine/systemservices.h"
#include "ui/charactergenerator.h"
#include "ui/counterbrowser.h"
#include "ui/mainwindow.h"
#include "ui/optionspage.h"
#include "ui/previewwindow.h"
#include "ui/scripteditor.h"
#include "ui/scriptpage.h"
#include "ui/skinsplash.h"
#include "ui/toolpanel.h"
#include "ui/traymenu.h"

namespace {

// Frames run this long before the first picture, so the preview shows a screen.
constexpr int SettleTime = 2500;
// Time for a page to lay itself out and paint.
constexpr int PageTime = 400;

void Save(QWidget& AWidget, const QString& AFilename) {
  AWidget.grab().save(AFilename, "PNG");
}

// A small character set for the character generator's picture.
const char* const TourCharacters =
    "Smiley#0000000001010000000000001000100001110000000000000000000000000000\r\n"
    "Heart#0000000001010000111110001111100001110000001000000000000000000000\r\n"
    "Bell#0010000001110000011100000111000011111000000000000010000000000000\r\n";

}  // namespace

void StartScreenshotTour(TMainWindow& AWindow, const QString& AFolder) {
  QDir().mkpath(AFolder);
  TConfigPreviewWindow* preview = AWindow.Engine().Config().Window()->Preview();
  // The preview where and as large as a first start opens it.
  if (!preview->Enabled())
    AWindow.TogglePreview();
  else
    AWindow.Preview().ApplySettings();
  QTabWidget& pages = AWindow.Pages();
  auto* steps = new QList<std::function<void()>>;
  *steps << [&, AFolder] {
    // The whole screen: the main window and the preview at its opening place.
    if (QScreen* screen = AWindow.screen())
      screen->grabWindow(0).save(AFolder + QStringLiteral("/desktop.png"), "PNG");
  };
  *steps << [&] {
    pages.setCurrentIndex(0);
    // The editor opens at a script with its parts, the cursor after a bracket.
    AWindow.ScriptPage().Editor().moveCursor(QTextCursor::Start);
  };
  *steps << [&, AFolder] {
    Save(AWindow, AFolder + QStringLiteral("/script.png"));
    // The completion list as typing shows it.
    TScriptEditor& editor = AWindow.ScriptPage().Editor();
    editor.setFocus();
    editor.moveCursor(QTextCursor::Start);
    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::EndOfLine);
    editor.insertPlainText(QStringLiteral("\n%Format"));
    // Typed as a user would, misspelled: the list keeps what is typed and
    // selects nothing once no name begins with it.
    for (const QChar c : QStringLiteral(".Allig")) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(&editor, &press);
    }
  };
  *steps << [&, AFolder] {
    Save(AWindow, AFolder + QStringLiteral("/completion.png"));
    // A mistake, so the check has something to list.
    TScriptEditor& editor = AWindow.ScriptPage().Editor();
    editor.CompletionPopup().hide();
    editor.insertPlainText(QStringLiteral("n('x')"));
    AWindow.ScriptPage().CheckScript();
  };
  *steps << [&, AFolder] {
    Save(AWindow, AFolder + QStringLiteral("/check.png"));
    // The script as it was, so nothing of the tour is kept.
    TScriptEditor& editor = AWindow.ScriptPage().Editor();
    while (editor.document()->isUndoAvailable()) editor.undo();
    // Checked again, so the mistake's line leaves the error list.
    AWindow.ScriptPage().CheckScript();
    // The search panel with a hit selected.
    TToolPanel& tools = AWindow.ScriptPage().ToolPanel();
    tools.OpenSearch();
    if (auto* text = tools.findChild<QLineEdit*>(QStringLiteral("Search_Text")))
      text->setText(QStringLiteral("CreateNewLine"));
    editor.moveCursor(QTextCursor::Start);
    AWindow.ScriptPage().Search();
  };
  *steps << [&, AFolder] {
    Save(AWindow, AFolder + QStringLiteral("/search.png"));
    AWindow.ScriptPage().ToolPanel().LeaveSearch();
    AWindow.ToggleRun(true);
    // The tray menu as the tray icon opens it, its screens submenu open.
    QMenu& menu = AWindow.Tray().Menu();
    menu.popup(AWindow.geometry().topLeft() + QPoint(80, 80));
    if (QAction* screens = AWindow.Tray().Item(QStringLiteral("TrayScreens")))
      menu.setActiveAction(screens);
  };
  *steps << [&] {
    // The configured collection's screens, the shown one checked.
    QMenu& screens = AWindow.Tray().ScreensMenu();
    for (QAction* action : screens.actions())
      if (action->menu() && action->isEnabled()) {
        for (QAction* item : action->menu()->actions())
          if (item->isChecked()) {
            screens.setActiveAction(action);
            return;
          }
      }
  };
  *steps << [&, AFolder] {
    QMenu& menu = AWindow.Tray().Menu();
    QRect area = menu.geometry();
    if (AWindow.Tray().ScreensMenu().isVisible())
      area = area.united(AWindow.Tray().ScreensMenu().geometry());
    for (QAction* action : AWindow.Tray().ScreensMenu().actions())
      if (action->menu() && action->menu()->isVisible())
        area = area.united(action->menu()->geometry());
    area.adjust(-8, -8, 8, 8);
    if (QScreen* screen = AWindow.screen())
      screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
          .save(AFolder + QStringLiteral("/tray-menu.png"), "PNG");
    menu.hide();
    pages.setCurrentIndex(1);
  };
  *steps << [&, AFolder] {
    Save(AWindow, AFolder + QStringLiteral("/status.png"));
    pages.setCurrentIndex(2);
  };
  const int groups = AWindow.OptionsPage().Groups().count();
  for (int group = 0; group < groups; ++group)
    *steps << [&, AFolder, group] {
      AWindow.OptionsPage().Groups().setCurrentRow(group);
      QCoreApplication::processEvents();
      QTimer::singleShot(PageTime / 2, &AWindow, [&, AFolder, group] {
        Save(AWindow, AFolder + QStringLiteral("/options-%1.png").arg(group + 1));
      });
    };
  *steps << [&] {
    // The character generator with a set of drawn characters, the second selected.
    const QString file =
        AWindow.Engine().Config().Session()->Path.UserSpecific.Script + QStringLiteral("/tour.cd");
    QFile characters(file);
    if (characters.open(QIODevice::WriteOnly)) characters.write(TourCharacters);
    characters.close();
    AWindow.ShowCharacterGenerator();
    AWindow.CharacterGenerator().OpenSet(file);
    AWindow.CharacterGenerator().SelectCharacter(1);
  };
  *steps << [&, AFolder] {
    Save(AWindow, AFolder + QStringLiteral("/charactergenerator.png"));
    pages.setCurrentIndex(0);
    // The counter browser at a processor counter, measured.
    const TScriptEngineElement* add =
        AWindow.Engine().ScriptEngineTree().Find(QStringLiteral("Counter.Add"));
    if (!add || !AWindow.Engine().System().CountersAvailable()) return;
    TCounterBrowser& browser = AWindow.CounterBrowser();
    browser.ShowFor(add->As<TScriptBaseFunction>(), add->Name());
    browser.move(AWindow.geometry().left() + 60, AWindow.geometry().top() + 80);
    QTreeWidget& tree = browser.Tree();
    const QList<QTreeWidgetItem*> found =
        tree.findItems(QStringLiteral("% Processor Time"), Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem* item : found)
      if (item->parent() && item->parent()->text(0) == QStringLiteral("_Total")) {
        tree.setCurrentItem(item);
        tree.scrollToItem(item);
        browser.Measure(TCounterBrowser::CounterPath(item));
      }
  };
  *steps << [] {};
  *steps << [] {};
  *steps << [&, AFolder] {
    if (AWindow.CounterBrowser().isVisible()) {
      Save(AWindow.CounterBrowser(), AFolder + QStringLiteral("/counterbrowser.png"));
      AWindow.CounterBrowser().close();
    }
  };
  // Each page in each look: the light skin, the dark skin, skins off; the
  // options open at the group with the skin choice.
  const struct {
    const char* Name;
    const char* Skin;
    bool Enabled;
  } looks[] = {{"light", "Pixmora Light", true},
               {"dark", "Pixmora Dark", true},
               {"off", "Pixmora Light", false}};
  for (const auto& look : looks) {
    const QString prefix = AFolder + QStringLiteral("/skin-") + QString::fromLatin1(look.Name);
    *steps << [&, look] {
      TConfigApplication* application = AWindow.Engine().Config().Application();
      application->SetSkin(QString::fromLatin1(look.Skin));
      application->SetSkinEnabled(look.Enabled);
      AWindow.ApplySkin();
      pages.setCurrentIndex(0);
    };
    *steps << [&, prefix] {
      Save(AWindow, prefix + QStringLiteral("-script.png"));
      pages.setCurrentIndex(1);
    };
    *steps << [&, prefix] {
      Save(AWindow, prefix + QStringLiteral("-status.png"));
      pages.setCurrentIndex(2);
      QListWidget& groups = AWindow.OptionsPage().Groups();
      for (int row = 0; row < groups.count(); ++row)
        if (groups.item(row)->text().startsWith(QStringLiteral("Program")))
          groups.setCurrentRow(row);
    };
    *steps << [&, prefix] { Save(AWindow, prefix + QStringLiteral("-options.png")); };
  }
  *steps << [&, AFolder] {
    // The splash of the light skin with a few start-up lines.
    TConfigApplication* application = AWindow.Engine().Config().Application();
    application->SetSkin(QStringLiteral("Pixmora Light"));
    application->SetSkinEnabled(true);
    AWindow.ApplySkin();
    TSkinSplash splash(AWindow.Skin().Splash(), QStringLiteral("Pixmora"));
    for (const char* line :
         {"Reading the settings", "Loading the script names", "Loading the controller: preview",
          "Initialising the display", "Starting the frame cycle"})
      splash.AddLine(QString::fromLatin1(line));
    Save(splash, AFolder + QStringLiteral("/splash.png"));
  };
  *steps << [&, AFolder] {
    Save(AWindow.Preview(), AFolder + QStringLiteral("/preview.png"));
    AWindow.close();
  };
  // One step per page time, after the frames settled. The tour ends the
  // program, so its two small lists live until then.
  auto* run = new std::function<void(int)>;
  *run = [steps, run, &AWindow](int AIndex) {
    if (AIndex >= steps->size()) return;
    (*steps)[AIndex]();
    QTimer::singleShot(PageTime, &AWindow, [run, AIndex] { (*run)(AIndex + 1); });
  };
  QTimer::singleShot(SettleTime, &AWindow, [run] { (*run)(0); });
}
