#pragma once

#include <QIcon>
#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class TConfigSessionData;
class TMainWindow;

// The pictures of the tray icon and of its menu.
struct TTrayPictures {
  QIcon TrayIcon;
  // Alternates with TrayIcon while an incoming message is announced.
  QIcon TrayMessageIcon;
  QIcon Start;
  QIcon Stop;
  QIcon Pause;
  QIcon Screens;
  QIcon ScreensDisabled;
  QIcon Display;
  QIcon Backlight;
  QIcon Script;
  QIcon Init;
  QIcon Show;
  QIcon Quit;

  // Our own pictures, drawn in code.
  static TTrayPictures Drawn();
  // The skin's tray pictures where it names readable files, ours elsewhere.
  // APicture gives the file of a skin picture key ("TrayGo_Icon", …).
  static TTrayPictures FromPictureFiles(
      const std::function<QString(const QString& AKey)>& APicture);
  // The tray icons the session names (the skin sets them), ours elsewhere.
  static TTrayPictures FromSession(const TConfigSessionData& ASession);
};

// The notification-area icon and its menu, through which the program is
// driven while its window is hidden: start and stop, pause, any screen of any
// collection in the user's script folder, the backlight mode, lock, mute,
// re-initialising the display, showing the window and quitting.
//
// The menu and its actions live without the icon, so a desktop without a
// notification area (and the tests) still has them.
class TTrayMenu : public QObject {
  Q_OBJECT
 public:
  // Limits of the scan of the user's script folder for the screens submenu.
  static constexpr int MaxScanDepth = 8;
  static constexpr int MaxScannedFolders = 256;
  static constexpr int MaxListedCollections = 128;
  static constexpr int MaxListedScreens = 256;

  explicit TTrayMenu(TMainWindow& AWindow);
  ~TTrayMenu() override;

  // Shows the icon when the desktop has a notification area; false without one.
  bool ShowIcon();
  bool IconShown() const;
  QSystemTrayIcon* Icon() { return fIcon; }

  QMenu& Menu() { return *fMenu; }
  // The menu item of this object name (also inside submenus), or null.
  QAction* Item(const QString& AName) const;
  QMenu& ScreensMenu() { return *fScreens; }

  // The captions in the user's language (once the package file is known).
  void ApplyTexts();
  void SetPictures(const TTrayPictures& APictures);
  const TTrayPictures& Pictures() const { return fPictures; }

  // The items' captions and states as the menu opens.
  void UpdateItems();
  // Refills the screens submenu from the user's script folder.
  void ScreenDefsToTrayPopup();
  // Every collection file below AFolder: the folder's own files first, then
  // each subfolder's (depth first, names in order), within the scan limits.
  static QStringList CollectionFiles(const QString& AFolder, bool* AClamped = nullptr);
  // Shows screen ATitle of collection ACollection (the screens submenu's items).
  void TrayScreenClick(const QString& ACollection, const QString& ATitle);

  // The incoming-message alert: the blinking icon and the tip.
  void SetAlert(bool AAlertRunning, bool ABlink);
  QString ToolTip() const;
  bool ShowingMessageIcon() const { return fShowingMessageIcon; }

  // Tray events are ignored while the program starts and while a minimize or
  // close event script runs.
  bool EventsBlocked() const;
  // The icon's events: a double-click shows the window; the context button
  // opens the menu.
  void DoubleClicked();
  void ContextRequested();

 private:
  QAction* AddItem(QMenu* AMenu, const QString& AName, const QString& AKey,
                   const QString& AFallback);
  QString Text(const QString& AKey, const QString& AFallback) const;
  void UpdateIcon();

  TMainWindow& fWindow;
  QMenu* fMenu;
  QMenu* fScreens;
  QSystemTrayIcon* fIcon = nullptr;
  TTrayPictures fPictures;
  bool fAlertRunning = false;
  bool fShowingMessageIcon = false;
  bool fClampReported = false;
  bool fTextsApplied = false;
};
