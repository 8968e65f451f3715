#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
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
class TSkinSplash;
class TStatusPage;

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

 protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void CreateActions();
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
