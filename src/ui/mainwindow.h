#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/userinterface.h"
#include "shell/commandline.h"
#include "ui/skin.h"

class QAction;
class QLabel;
class QTabWidget;
class TApplicationLifeCycle;
class TCharacterGeneratorPage;
class TConfigManager;
class TCounterBrowser;
class TFunctionTreeLeaf;
class TLCDPreviewPicture;
class TPixmoraClass;
class THelpWindow;
class TOptionsPage;
class TPreviewWindow;
class TScriptPage;
class TShortcutTable;
class TSkinSplash;
class TStatusPage;
class TTrayMenu;

// The desktop front-end: owns the engine object and its life cycle, shows the
// script, status and options pages and the preview window, and is the
// engine's user interface (message boxes, status lines, queue, run state).
// It only turns user actions into engine operations and engine news into
// widgets; every rule stays in the engine, which the headless run shares.
class TMainWindow : public QMainWindow, public TUserInterface {
  Q_OBJECT
 public:
  // AApplicationDirectory holds data/ and controller/ (default: the program's folder).
  explicit TMainWindow(const TCommandLine& ACommandLine,
                       const QString& AApplicationDirectory = QString());
  ~TMainWindow() override;

  // The ordered start-up; false when the program must end (AExitCode says how).
  bool Start(int& AExitCode);
  // The ordered shutdown, once (closing the window runs it too).
  void Shutdown(bool ASessionEnd);

  TPixmoraClass& Engine() { return *fEngine; }
  TApplicationLifeCycle& LifeCycle() { return *fLifeCycle; }
  TScriptPage& ScriptPage() { return *fScriptPage; }
  TStatusPage& StatusPage() { return *fStatusPage; }
  TOptionsPage& OptionsPage() { return *fOptionsPage; }
  TPreviewWindow& Preview() { return *fPreview; }
  THelpWindow& Help() { return *fHelp; }
  TCounterBrowser& CounterBrowser() { return *fCounterBrowser; }
  QTabWidget& Pages() { return *fPages; }
  TTrayMenu& Tray() { return *fTray; }
  TShortcutTable& Shortcuts() { return *fShortcuts; }
  TCharacterGeneratorPage& CharacterGenerator() { return *fCharacterPage; }
  // The character generator is the page shown (Ctrl+S saves its set then).
  bool CharacterGeneratorShown() const;
  // Shows the character-generator page.
  void ShowCharacterGenerator();
  // The engine's preview picture, which the window shows.
  TLCDPreviewPicture& PreviewPicture();

  // --- Skins -----------------------------------------------------------------
  // The skin worn now and the skins found (application and user skins folders).
  const TSkin& Skin() const { return fSkin; }
  const std::vector<TSkinListEntry>& Skins() const { return fSkins; }
  // Lists the skins again and dresses every window in the skin the settings
  // name (the system look when skins are off); a skin that lacks keys or
  // controls is reported once. False when no skin is found.
  bool ApplySkin();
  // A window outside the main window's tree that wears the skin too (the
  // preview and the help window are known already).
  void AddSkinnedWindow(QWidget* AWindow);
  // A picture of the skin (Save_Icon, TrayIcon, ...) as an icon; AFallback
  // when the skin has no such picture.
  QIcon SkinIcon(const QString& AKey, const QIcon& AFallback = QIcon()) const;

  // --- TUserInterface ---------------------------------------------------------
  TMessageBoxResult MessageBox(const QString& ACaption, const QString& AText,
                               TMessageBoxButtons AButtons, TMessageBoxIcon AIcon,
                               TMessageBoxResult ASafeAnswer) override;
  void StatusLog_Add(const QString& ASource, const QString& AMessage,
                     TLogInterfaceEntryKind AKind) override;
  void IncomingMessageAlert(bool AAlertRunning, bool ABlink) override;
  void MessageQueueChanged() override;
  // Shown in the status bar (and kept in the status log).
  void Notice(const QString& AText) override;
  // How long a note stays in the status bar, in milliseconds.
  static constexpr int NoticeTime = 20000;
  // The engine's run state and frame rate (the run button and the status bar),
  // and the remote commands that hide the window and end the program.
  void RunStateChanged(bool ARunning) override;
  void ShowFrameRate(const QString& AText) override;
  void Minimize() override;
  void Quit() override;

  // Without a user at the screen (tests, scripted screenshots) boxes are not
  // shown: the safe answer is taken and the box is kept in Messages.
  bool Unattended = false;
  QStringList Messages;
  // Called with each box kept while unattended, as it would be shown (tests).
  std::function<void(const QString&)> OnUnattendedBox;

  // The About box's text: version, licence, Qt versions.
  QString AboutText() const;
  // Opens the help page of a script name (F1 in the editor).
  void ShowCommandHelp(const QString& AName);
  // Starts or stops script processing, or pauses it.
  void ToggleRun(bool ARun);
  void TogglePause();
  // Shows the previous or next screen.
  void StepScreen(int ADelta);
  void TogglePreview();
  // Opens the counter browser for the function of a function-tree leaf.
  void ShowCounterBrowser(TFunctionTreeLeaf* ALeaf);

  // The backlight's "On", "Off" and "Script" buttons (0, 1, 2).
  void BacklightButton(int AState);
  void ToggleScriptLock();
  void ToggleMute();
  void ToggleCompletion();
  // Starts the display afresh (the stored states, then the controller's Init).
  void InitDisplay();
  // Shows the selected screen on the display at once.
  void UpdateDisplay();
  // Ctrl+S: the character set on its page, else the collection.
  void SaveShortcut();

  // Hides the program to the tray (the minimise button and the remote
  // command); without a notification area the window is minimised instead.
  void HideApplication();
  void ShowApplication();
  // The tray's "show" (and double-click): the status page first while an
  // incoming message is announced, which the showing ends.
  void ShowFromTray();
  // Hidden to the tray.
  bool IsMinimized() const { return fIsMinimized; }
  // The window shows the engine's state afresh (screen list, run buttons, status bar).
  void RefreshWindow();

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void CreateActions();
  void CreateShortcuts();
  void CreatePages();
  void ConnectEngine();
  void SectionChanged(TConfigManager* ASection);
  void ControllerChanged();
  void UpdateRunActions();
  void UpdateStatusBar();
  void ScheduleRedraw();
  QString Text(const QString& AKey, const QString& AFallback) const;
  // The start-up step of the skin: the list, the skin, the splash.
  bool PrepareSkin();
  // Dresses one window's tree; the controls that lack a scheme go to AMissing.
  void WearSkin(QWidget* ARoot, QStringList& AMissing);
  void UpdateSkinIcons();

  TCommandLine fCommandLine;
  std::unique_ptr<TPixmoraClass> fEngine;
  std::unique_ptr<TApplicationLifeCycle> fLifeCycle;
  std::unique_ptr<TPreviewWindow> fPreview;
  THelpWindow* fHelp = nullptr;
  TCounterBrowser* fCounterBrowser = nullptr;
  TSkinSplash* fSplash = nullptr;
  QTabWidget* fPages = nullptr;
  TScriptPage* fScriptPage = nullptr;
  TStatusPage* fStatusPage = nullptr;
  TOptionsPage* fOptionsPage = nullptr;
  TCharacterGeneratorPage* fCharacterPage = nullptr;
  // The page shown before the last page change.
  QWidget* fShownPage = nullptr;
  QAction* fCharGeneratorAction = nullptr;
  QAction* fRunAction = nullptr;
  QAction* fPauseAction = nullptr;
  QAction* fPreviewAction = nullptr;
  QAction* fLockAction = nullptr;
  QAction* fMuteAction = nullptr;
  QAction* fBacklightActions[3] = {};
  TTrayMenu* fTray = nullptr;
  TShortcutTable* fShortcuts = nullptr;
  bool fIsMinimized = false;
  // The help window was open when the program went to the tray.
  bool fHelpWasVisible = false;
  QLabel* fFrameRate = nullptr;
  QLabel* fScreenLabel = nullptr;
  QLabel* fControllerLabel = nullptr;
  // Redraws the edited screen on the preview while scripts do not run.
  QTimer fRedrawTimer;
  bool fStarted = false;
  TSkin fSkin;
  std::vector<TSkinListEntry> fSkins;
  QList<QPointer<QWidget>> fSkinnedWindows;
  // The skin setting applied last (a change of another setting does not redress).
  QString fWornSkin;
  bool fWornSkinEnabled = false;
  // The run button's width while it is not pressed.
  int fRunButtonWidth = -1;
};
