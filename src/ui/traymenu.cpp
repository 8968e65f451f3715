/*
 * Runs the system tray icon and its pop-up menu. Start/stop, pause, backlight, script lock, mute,
 * display restart, show and quit items forward to the main window. A screens submenu is rebuilt
 * from the collection files in the user's script folder each time the menu opens. Items are found
 * by object name through Item, and their captions are localized by package keys stored as a
 * property once ApplyTexts has run. TTrayPictures supplies the icons: drawn ones by default,
 * optionally replaced by skin files or session settings. UpdateItems and UpdateIcon keep checks,
 * captions and the tray picture in step with the engine state.
 */
#include "ui/traymenu.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>
#include <functional>

#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configscripting.h"
#include "config/configsessiondata.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "files/packagefile.h"
#include "files/screendefinitionfile.h"
#include "files/scriptcollection.h"
#include "messaging/messagecenter.h"
#include "shell/applicationlifecycle.h"
#include "ui/mainwindow.h"
#include "ui/scriptpage.h"

namespace {

// Each drawn picture is painted on a square pixmap of this many pixels, and all coordinates below
// assume it.
constexpr int PictureSize = 32;

// The package key of a caption, kept on its item until the texts are applied.
const char* const TextKey = "pixmoraTextKey";

// The colours of our own pictures.
const QColor Ink(0x1d, 0x2b, 0x1f);
// Lit fills the display windows, Go and Halt the start and stop symbols, Alert the message badge
// and backlight, and Grey the disabled screens picture.
const QColor Lit(0x9c, 0xe0, 0x6a);
const QColor Go(0x2e, 0x9d, 0x4f);
const QColor Halt(0xc8, 0x3a, 0x32);
const QColor Alert(0xf0, 0xa0, 0x20);
const QColor Grey(0x9a, 0x9a, 0x9a);

// Gives the painter a transparent, antialiased pixmap, so only what ADraw paints is visible in the
// icon.
QIcon Picture(const std::function<void(QPainter&)>& ADraw) {
  QPixmap pixmap(PictureSize, PictureSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  ADraw(painter);
  return QIcon(pixmap);
}

// A small display: a dark frame with a lit window and two rows of text.
void DrawDisplay(QPainter& APainter, const QColor& AWindow) {
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(Ink);
  // The frame spans x 1 to 31 and y 5 to 27, and the window is inset by 3 on each side. The 2 by 5
  // block grid stands for text rows.
  APainter.drawRoundedRect(QRectF(1, 5, 30, 22), 4, 4);
  APainter.setBrush(AWindow);
  APainter.drawRoundedRect(QRectF(4, 8, 24, 16), 2, 2);
  APainter.setBrush(Ink);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 5; ++column)
      APainter.drawRect(QRectF(6 + column * 4.2, 11 + row * 6, 3, 4));
}

QIcon FileIcon(const QString& AFilename, const QIcon& AFallback) {
  // Falls back unless the file exists and is readable, and also when Qt loads no image sizes from
  // it. A broken skin file therefore never blanks an item.
  if (AFilename.isEmpty() || !QFileInfo(AFilename).isReadable()) return AFallback;
  const QIcon icon(AFilename);
  return icon.isNull() || icon.availableSizes().isEmpty() ? AFallback : icon;
}

}  // namespace

TTrayPictures TTrayPictures::Drawn() {
  // Every field is set here, so the other factories can start from this set and replace single
  // pictures.
  TTrayPictures p;
  p.TrayIcon = Picture([](QPainter& APainter) { DrawDisplay(APainter, Lit); });
  p.TrayMessageIcon = Picture([](QPainter& APainter) {
    DrawDisplay(APainter, Lit);
    APainter.setBrush(Alert);
    APainter.setPen(QPen(Ink, 1.5));
    // A circle in the top right corner with an exclamation mark marks waiting messages over the
    // plain display picture.
    APainter.drawEllipse(QRectF(18, 0, 14, 14));
    APainter.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    APainter.drawLine(QPointF(25, 3.5), QPointF(25, 8));
    APainter.drawPoint(QPointF(25, 11));
  });
  p.Start = Picture([](QPainter& APainter) {
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Go);
    APainter.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(27, 16), QPointF(9, 27)}));
  });
  p.Stop = Picture([](QPainter& APainter) {
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Halt);
    APainter.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
  });
  p.Pause = Picture([](QPainter& APainter) {
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Ink);
    APainter.drawRect(QRectF(8, 6, 6, 20));
    APainter.drawRect(QRectF(18, 6, 6, 20));
  });
  const auto screens = [](const QColor& AColor) {
    return Picture([AColor](QPainter& APainter) {
      APainter.setPen(QPen(AColor, 2));
      APainter.setBrush(Qt::NoBrush);
      APainter.drawRoundedRect(QRectF(9, 4, 19, 13), 2, 2);
      // Both variants draw two overlapping screens. The front one is filled light grey for the
      // disabled look and Lit otherwise.
      APainter.setBrush(AColor == Grey ? QColor(0xe0, 0xe0, 0xe0) : Lit);
      APainter.drawRoundedRect(QRectF(4, 14, 19, 13), 2, 2);
    });
  };
  p.Screens = screens(Ink);
  p.ScreensDisabled = screens(Grey);
  p.Display = Picture([](QPainter& APainter) { DrawDisplay(APainter, Lit); });
  p.Backlight = Picture([](QPainter& APainter) {
    APainter.setPen(QPen(Alert, 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int ray = 0; ray < 8; ++ray) {
      // Eight rays at 45-degree steps, 14 pixels long from the centre. Only their outer 40 percent
      // is drawn, leaving room for the sun disc.
      const QLineF line = QLineF::fromPolar(14, ray * 45).translated(16, 16);
      APainter.drawLine(QLineF(line.pointAt(0.6), line.p2()));
    }
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Alert);
    APainter.drawEllipse(QPointF(16, 16), 6, 6);
  });
  p.Script = Picture([](QPainter& APainter) {
    APainter.setPen(QPen(Ink, 2));
    APainter.setBrush(Qt::white);
    APainter.drawRect(QRectF(7, 3, 18, 26));
    for (int line = 0; line < 4; ++line)
      APainter.drawLine(QPointF(11, 9 + line * 5), QPointF(line % 2 ? 18 : 21, 9 + line * 5));
  });
  p.Init = Picture([](QPainter& APainter) {
    APainter.setPen(QPen(Go, 3, Qt::SolidLine, Qt::RoundCap));
    APainter.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree. The arc starts at 60 degrees and runs 300, leaving
    // a gap where the arrow head sits.
    APainter.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 300 * 16);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Go);
    APainter.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(27, 7), QPointF(19, 12)}));
  });
  p.Show = Picture([](QPainter& APainter) {
    APainter.setPen(QPen(Ink, 2));
    APainter.setBrush(Qt::white);
    APainter.drawRect(QRectF(3, 5, 26, 22));
    APainter.setBrush(Ink);
    APainter.drawRect(QRectF(3, 5, 26, 5));
  });
  p.Quit = Picture([](QPainter& APainter) {
    APainter.setPen(QPen(Halt, 3.5, Qt::SolidLine, Qt::RoundCap));
    APainter.drawLine(QPointF(8, 8), QPointF(24, 24));
    APainter.drawLine(QPointF(24, 8), QPointF(8, 24));
  });
  return p;
}

TTrayPictures TTrayPictures::FromPictureFiles(
    const std::function<QString(const QString& AKey)>& APicture) {
  // Starts from the drawn set, so any key with no usable file keeps its drawn picture.
  TTrayPictures p = Drawn();
  const auto take = [&](QIcon& AIcon, const char* AKey) {
    // APicture maps a skin key to a file name, and the current icon is passed on as the fallback.
    AIcon = FileIcon(APicture(QString::fromLatin1(AKey)), AIcon);
  };
  take(p.TrayIcon, "TrayIcon");
  take(p.TrayMessageIcon, "TrayMessageIcon");
  take(p.Start, "TrayGo_Icon");
  take(p.Stop, "TrayStop_Icon");
  take(p.Screens, "TrayScr_Icon");
  take(p.ScreensDisabled, "TrayScr_Disabled_Icon");
  take(p.Display, "TrayLCD_Icon");
  take(p.Backlight, "TrayLC_Icon");
  take(p.Script, "TrayScript_Icon");
  take(p.Init, "TrayInit_Icon");
  take(p.Show, "TrayShow_Icon");
  take(p.Quit, "TrayQuit_Icon");
  // The pause item's greyed picture is a picture of its own in a skin.
  const QString pause = APicture(QStringLiteral("TrayPause_Icon"));
  const QString pauseDisabled = APicture(QStringLiteral("TrayPause_Disabled_Icon"));
  // The pause picture is replaced only when its own file is usable. The disabled file is attached
  // as the Disabled mode of that same icon and is ignored without a usable normal file.
  if (!FileIcon(pause, QIcon()).isNull()) {
    QIcon icon(pause);
    if (!FileIcon(pauseDisabled, QIcon()).isNull())
      icon.addFile(pauseDisabled, QSize(), QIcon::Disabled);
    p.Pause = icon;
  }
  return p;
}

TTrayPictures TTrayPictures::FromSession(const TConfigSessionData& ASession) {
  // Session settings can override only the two tray pictures. The menu items keep their drawn
  // pictures.
  TTrayPictures p = Drawn();
  p.TrayIcon = FileIcon(ASession.TrayIcon, p.TrayIcon);
  p.TrayMessageIcon = FileIcon(ASession.TrayMessageIcon, p.TrayMessageIcon);
  return p;
}

// The menu has no Qt parent, so the destructor deletes it. Submenus are parented to it or to each
// other and go with it.
TTrayMenu::TTrayMenu(TMainWindow& AWindow) : QObject(&AWindow), fWindow(AWindow) {
  setObjectName(QStringLiteral("TrayIcon"));
  fMenu = new QMenu;
  fMenu->setObjectName(QStringLiteral("traypopup"));
  QAction* toggle =
      AddItem(fMenu, QStringLiteral("TrayToggle"), QStringLiteral("Tray_Start"), tr("Start"));
  connect(toggle, &QAction::triggered, this, [this] {
    // While paused the toggle item resumes. Otherwise it starts or stops the run, matching the
    // Stop/Start caption that UpdateItems sets.
    TFrameCycle& cycle = fWindow.Engine().FrameCycle();
    if (cycle.Paused())
      fWindow.TogglePause();
    else
      fWindow.ToggleRun(!cycle.Running());
  });
  QAction* pause =
      AddItem(fMenu, QStringLiteral("TrayPause"), QStringLiteral("Tray_Pause"), tr("Pause"));
  connect(pause, &QAction::triggered, this, [this] { fWindow.TogglePause(); });
  fMenu->addSeparator();
  fScreens = new QMenu(fMenu);
  fScreens->setObjectName(QStringLiteral("TrayScreens_Menu"));
  QAction* screens = fScreens->menuAction();
  screens->setObjectName(QStringLiteral("TrayScreens"));
  screens->setText(tr("Screens"));
  // The submenu's own caption is keyed, but its items are not, since they come from collection
  // files.
  screens->setProperty(TextKey, QStringLiteral("Tray_Screens"));
  fMenu->addAction(screens);

  auto* display = new QMenu(fMenu);
  display->menuAction()->setObjectName(QStringLiteral("TrayLCD"));
  display->menuAction()->setText(tr("Display"));
  display->menuAction()->setProperty(TextKey, QStringLiteral("Tray_LCD"));
  fMenu->addAction(display->menuAction());
  auto* light = new QMenu(display);
  light->menuAction()->setObjectName(QStringLiteral("TrayLC"));
  light->menuAction()->setText(tr("Backlight"));
  light->menuAction()->setProperty(TextKey, QStringLiteral("Tray_LC"));
  display->addAction(light->menuAction());
  // The group makes the three backlight items mutually exclusive.
  auto* lightGroup = new QActionGroup(light);
  // The index into these arrays is the state passed to BacklightButton and compared with
  // BacklightControlState in UpdateItems, so their order must match the state order.
  const QString lightNames[] = {QStringLiteral("TrayLC_on"), QStringLiteral("TrayLC_Off"),
                                QStringLiteral("TrayLC_ByScript")};
  const QString lightKeys[] = {QStringLiteral("Tray_LC_On"), QStringLiteral("Tray_LC_Off"),
                               QStringLiteral("Tray_LC_ByScript")};
  const QString lightFallbacks[] = {tr("On"), tr("Off"), tr("Controlled by script")};
  for (int state = 0; state < 3; ++state) {
    QAction* item = AddItem(light, lightNames[state], lightKeys[state], lightFallbacks[state]);
    item->setCheckable(true);
    lightGroup->addAction(item);
    connect(item, &QAction::triggered, this, [this, state] { fWindow.BacklightButton(state); });
  }
  auto* script = new QMenu(fMenu);
  script->menuAction()->setObjectName(QStringLiteral("TrayScript"));
  script->menuAction()->setText(tr("Script"));
  script->menuAction()->setProperty(TextKey, QStringLiteral("Tray_Script"));
  fMenu->addAction(script->menuAction());
  QAction* lock = AddItem(script, QStringLiteral("TrayScript_Lock"),
                          QStringLiteral("Tray_Script_Lock"), tr("Lock current script"));
  lock->setCheckable(true);
  connect(lock, &QAction::triggered, this, [this] { fWindow.ToggleScriptLock(); });
  QAction* mute = AddItem(script, QStringLiteral("TrayScript_NoAudio"),
                          QStringLiteral("Tray_Script_NoAudio"), tr("Mute sounds"));
  mute->setCheckable(true);
  connect(mute, &QAction::triggered, this, [this] { fWindow.ToggleMute(); });
  QAction* init = AddItem(fMenu, QStringLiteral("TrayInit"), QStringLiteral("Tray_Init"),
                          tr("Restart display"));
  connect(init, &QAction::triggered, this, [this] { fWindow.InitDisplay(); });
  fMenu->addSeparator();
  QAction* show =
      AddItem(fMenu, QStringLiteral("TrayShow"), QStringLiteral("Tray_Show"), tr("Show Pixmora"));
  connect(show, &QAction::triggered, this, [this] { fWindow.ShowFromTray(); });
  QAction* quit =
      AddItem(fMenu, QStringLiteral("TrayQuit"), QStringLiteral("Tray_Quit"), tr("Quit"));
  // Quitting goes through the window's close, the same as closing it normally.
  connect(quit, &QAction::triggered, this, [this] { fWindow.close(); });
  // Every opening shows the states and screens of the moment.
  connect(fMenu, &QMenu::aboutToShow, this, [this] {
    // The screens submenu is rebuilt before the states are refreshed, on every opening.
    ScreenDefsToTrayPopup();
    UpdateItems();
  });
  // Gives the items their first icons. It also calls UpdateItems, which sets the toggle's caption
  // and picture.
  SetPictures(TTrayPictures::Drawn());
}

TTrayMenu::~TTrayMenu() {
  // The tray icon is created only by ShowIcon and has no parent, so it is deleted here if it
  // exists.
  delete fIcon;
  delete fMenu;
}

QString TTrayMenu::Text(const QString& AKey, const QString& AFallback) const {
  // Before start-up has found the package file every lookup would fail.
  if (!fTextsApplied) return AFallback;
  const QString text = fWindow.LifeCycle().Collection().Text(AKey);
  // An empty text from the collection also falls back, so a missing key never leaves an item
  // blank.
  return text.isEmpty() ? AFallback : text;
}

QAction* TTrayMenu::AddItem(QMenu* AMenu, const QString& AName, const QString& AKey,
                            const QString& AFallback) {
  // The fallback becomes the first caption. The key property lets ApplyTexts swap it later.
  QAction* action = AMenu->addAction(AFallback);
  action->setObjectName(AName);
  action->setProperty(TextKey, AKey);
  return action;
}

void TTrayMenu::ApplyTexts() {
  // The flag is set before the walk, because Text returns the fallback until it is set.
  fTextsApplied = true;
  const std::function<void(QMenu*)> apply = [&](QMenu* AMenu) {
    for (QAction* action : AMenu->actions()) {
      const QString key = action->property(TextKey).toString();
      if (!key.isEmpty()) action->setText(Text(key, action->text()));
      // The screens submenu is skipped because its entries are collection and screen titles,
      // rebuilt on every opening.
      if (action->menu() && action->menu() != fScreens) apply(action->menu());
    }
  };
  apply(fMenu);
  // Refreshes the toggle caption, which depends on the run state and so is never taken from a
  // stored key.
  UpdateItems();
}

QAction* TTrayMenu::Item(const QString& AName) const {
  // Searches depth first through every submenu, fScreens included, and returns the first action
  // with the name, or null.
  const std::function<QAction*(QMenu*)> find = [&](QMenu* AMenu) -> QAction* {
    for (QAction* action : AMenu->actions()) {
      if (action->objectName() == AName) return action;
      if (action->menu())
        if (QAction* found = find(action->menu())) return found;
    }
    return nullptr;
  };
  return find(fMenu);
}

void TTrayMenu::SetPictures(const TTrayPictures& APictures) {
  fPictures = APictures;
  const auto set = [this](const char* AName, const QIcon& AIcon) {
    // Names with no item are skipped. The toggle's icon is not set here: UpdateItems picks Start
    // or Stop by state.
    if (QAction* item = Item(QString::fromLatin1(AName))) item->setIcon(AIcon);
  };
  set("TrayPause", fPictures.Pause);
  set("TrayScreens", fPictures.Screens);
  set("TrayLCD", fPictures.Display);
  set("TrayLC", fPictures.Backlight);
  set("TrayScript", fPictures.Script);
  set("TrayInit", fPictures.Init);
  set("TrayShow", fPictures.Show);
  set("TrayQuit", fPictures.Quit);
  UpdateItems();
  UpdateIcon();
}

bool TTrayMenu::ShowIcon() {
  // Returns false and creates nothing when the platform has no system tray.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  if (!fIcon) {
    fIcon = new QSystemTrayIcon;
    fIcon->setObjectName(QStringLiteral("TrayIcon"));
    connect(fIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason AReason) {
              // Double-click and context requests are handled. Other activation reasons are
              // ignored.
              if (AReason == QSystemTrayIcon::DoubleClick)
                DoubleClicked();
              else if (AReason == QSystemTrayIcon::Context)
                ContextRequested();
            });
  }
  UpdateIcon();
  fIcon->show();
  return true;
}

bool TTrayMenu::IconShown() const {
  return fIcon && fIcon->isVisible();
}

bool TTrayMenu::EventsBlocked() const {
  TApplicationLifeCycle& life = fWindow.LifeCycle();
  // Tray clicks are ignored during start-up, while an event script runs and after shutdown has
  // finished.
  return life.Starting() || life.EventScriptRunning() || life.ShutDownDone();
}

void TTrayMenu::DoubleClicked() {
  if (EventsBlocked()) return;
  fWindow.ShowFromTray();
}

void TTrayMenu::ContextRequested() {
  if (EventsBlocked()) return;
  // Restore a minimised (not hidden) window, so the menu's actions show on it.
  if (!fWindow.IsMinimized() && fWindow.isVisible() && fWindow.isMinimized()) fWindow.showNormal();
  // Lets the window changes above be processed before the menu pops up at the cursor.
  QApplication::processEvents();
  fMenu->popup(QCursor::pos());
}

void TTrayMenu::UpdateItems() {
  const TFrameCycle& cycle = fWindow.Engine().FrameCycle();
  TConfigBase& config = fWindow.Engine().Config();
  if (QAction* toggle = Item(QStringLiteral("TrayToggle"))) {
    // The caption follows TimerActive, while the toggle action itself tests Paused and Running.
    const bool running = cycle.TimerActive();
    toggle->setText(running ? Text(QStringLiteral("Tray_Stop"), tr("Stop"))
                            : Text(QStringLiteral("Tray_Start"), tr("Start")));
    toggle->setIcon(running ? fPictures.Stop : fPictures.Start);
  }
  if (QAction* pause = Item(QStringLiteral("TrayPause"))) {
    // While paused the pause item is hidden, because the toggle item then resumes. It can only be
    // used while running.
    pause->setVisible(!cycle.Paused());
    pause->setEnabled(cycle.Running());
  }
  if (QAction* lock = Item(QStringLiteral("TrayScript_Lock")))
    lock->setChecked(config.Scripting()->ScriptLocked());
  if (QAction* mute = Item(QStringLiteral("TrayScript_NoAudio")))
    mute->setChecked(config.Scripting()->MuteSound());
  // The state is matched to the item by index, for example state 2 checks the item at index 2 of
  // the names below and unchecks the others.
  const int state = int(config.Device()->BacklightControlState());
  const QString lightNames[] = {QStringLiteral("TrayLC_on"), QStringLiteral("TrayLC_Off"),
                                QStringLiteral("TrayLC_ByScript")};
  for (int i = 0; i < 3; ++i)
    if (QAction* item = Item(lightNames[i])) item->setChecked(i == state);
}

// Collects .sd files depth first, each folder's files by case-insensitive name before its
// subfolders. It stops at MaxScannedFolders folders, the root included, at MaxListedCollections
// files, or where subfolders lie deeper than MaxScanDepth. On stopping it reports clamped through
// AClamped, which may be null. An empty or non-folder path gives an empty list without clamping.
QStringList TTrayMenu::CollectionFiles(const QString& AFolder, bool* AClamped) {
  QStringList files;
  int folders = 0;
  bool clamped = false;
  const std::function<void(const QString&, int)> scan = [&](const QString& AFolderPath,
                                                            int ADepth) {
    // Once a limit is hit every later call returns at once, so the result is the prefix of the
    // full scan order.
    if (clamped) return;
    if (++folders > MaxScannedFolders) {
      clamped = true;
      return;
    }
    const QDir dir(AFolderPath);
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral("*.sd")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
      if (files.size() >= MaxListedCollections) {
        clamped = true;
        return;
      }
      files << entry.absoluteFilePath();
    }
    // Links to folders are not followed: one could point back up the tree.
    const QFileInfoList subfolders = dir.entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    if (subfolders.isEmpty()) return;
    // The root is depth 0. A folder at MaxScanDepth keeps its own files, but its subfolders are
    // skipped and counted as clamping.
    if (ADepth >= MaxScanDepth) {
      clamped = true;
      return;
    }
    for (const QFileInfo& subfolder : subfolders) scan(subfolder.absoluteFilePath(), ADepth + 1);
  };
  if (!AFolder.isEmpty() && QFileInfo(AFolder).isDir()) scan(AFolder, 0);
  if (AClamped) *AClamped = clamped;
  return files;
}

void TTrayMenu::ScreenDefsToTrayPopup() {
  TPixmoraClass& engine = fWindow.Engine();
  TScriptCollection& collection = fWindow.LifeCycle().Collection();
  const QString folder = engine.Config().Session()->Path.UserSpecific.Script;
  bool clamped = false;
  const QStringList files = CollectionFiles(folder, &clamped);
  // The status log entry is written at most once in the menu's lifetime, however often the menu is
  // opened.
  if (clamped && !fClampReported)
    engine.StatusLog_Add(QStringLiteral("Pixmora"),
                         tr("The script folder holds more collections or folders than the tray "
                            "menu lists; only the first are shown."),
                         ekAttention);
  fClampReported = fClampReported || clamped;
  fScreens->clear();
  // Paths are compared in absolute form, so a relative configured name still matches the listed
  // file.
  const QString configured = QFileInfo(collection.CollectionFilename()).absoluteFilePath();
  const int shown = engine.FrameCycle().CurrentScreenIndex();
  for (const QString& file : files) {
    TScreenConfig screens;
    LoadScreenDefinitions(file, screens, folder);
    // A collection with no name is listed as Untitled. The tooltip gives its file path.
    QMenu* menu = fScreens->addMenu(screens.screenconfigname.isEmpty()
                                        ? Text(QStringLiteral("Common_Untitled"), tr("Untitled"))
                                        : screens.screenconfigname);
    menu->setToolTip(file);
    const bool current = QFileInfo(file).absoluteFilePath() == configured;
    for (int i = 0; i < screens.Count() && i < MaxListedScreens; ++i) {
      const QString title = screens.Screen(i)->title;
      QAction* item = menu->addAction(title);
      // The item carries its target: the collection's path and the title.
      item->setData(QStringList{file, title});
      item->setStatusTip(file + u'#' + title);
      // Check marks appear only in the configured collection, on the screen the frame cycle
      // currently shows.
      if (current) {
        item->setCheckable(true);
        item->setChecked(i == shown);
      }
      connect(item, &QAction::triggered, this,
              [this, file, title] { TrayScreenClick(file, title); });
    }
    // A collection without screens stays listed but disabled, with the grey picture.
    menu->menuAction()->setEnabled(screens.Count() > 0);
    menu->menuAction()->setIcon(screens.Count() > 0 ? fPictures.Screens
                                                    : fPictures.ScreensDisabled);
  }
  fScreens->menuAction()->setEnabled(!files.isEmpty());
}

void TTrayMenu::TrayScreenClick(const QString& ACollection, const QString& ATitle) {
  TPixmoraClass& engine = fWindow.Engine();
  TScriptPage& page = fWindow.ScriptPage();
  TScriptCollection& collection = fWindow.LifeCycle().Collection();
  // Another collection replaces the open one: unsaved edits are asked about first.
  if (!page.ConfirmDiscard()) return;
  const QString configured = collection.CollectionFilename();
  int index = -1;
  // The screen is found by title in the loaded collection. A failed load or an unknown title
  // leaves index at -1.
  if (page.LoadCollectionFile(ACollection)) index = collection.Screens().IndexOf(ATitle);
  if (index < 0) {
    fWindow.MessageBox(
        QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")),
        Text(QStringLiteral("Message_CannotFindScript"), tr("The script cannot be found.")), mbbOK,
        mbiError, mbrOK);
    // The fallback is the first screen of the collection that was configured before the click.
    // Failing that, it is the last screen of the first collection in the script folder.
    if (!configured.isEmpty() && page.LoadCollectionFile(configured) &&
        collection.Screens().Count() > 0) {
      index = 0;
    } else {
      const QStringList files =
          CollectionFiles(engine.Config().Session()->Path.UserSpecific.Script);
      if (!files.isEmpty() && page.LoadCollectionFile(files.first()))
        index = collection.Screens().Count() - 1;
    }
  }
  // Returns without changing the display when every fallback failed, for example when the last
  // collection found has no screens, so Count() - 1 is -1.
  if (index < 0) return;
  TFrameCycle& cycle = engine.FrameCycle();
  page.SelectScreen(index);
  // The displayed screen is switched after the page selection, then the status and window are
  // redrawn.
  cycle.ChangeDisplay(index, false, true, false);
  cycle.DrawDisplayStatus();
  fWindow.RefreshWindow();
}

void TTrayMenu::SetAlert(bool AAlertRunning, bool ABlink) {
  fAlertRunning = AAlertRunning;
  // The message picture is shown only in the blink phase of a running alert, so callers blink by
  // toggling ABlink. The tooltip follows AAlertRunning alone.
  fShowingMessageIcon = AAlertRunning && ABlink;
  UpdateIcon();
}

QString TTrayMenu::ToolTip() const {
  if (fAlertRunning) {
    QString hint;
    // A missing or empty hint in the package falls back to the English sentence.
    if (!Package().Find(QStringLiteral("Hints"), QStringLiteral("Hint_IncomingMessage"), hint) ||
        hint.isEmpty())
      hint = tr("A new message has arrived.");
    return hint;
  }
  return QStringLiteral("Pixmora ") + QStringLiteral(PIXMORA_VERSION);
}

void TTrayMenu::UpdateIcon() {
  // Does nothing before ShowIcon has created the tray icon. ShowIcon calls this again after
  // creating it.
  if (!fIcon) return;
  fIcon->setIcon(fShowingMessageIcon ? fPictures.TrayMessageIcon : fPictures.TrayIcon);
  fIcon->setToolTip(ToolTip());
}
