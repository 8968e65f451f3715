#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "shell/commandline.h"

class QEventLoop;
class TPixmoraClass;
class TScriptCollection;
class TUserInterface;
namespace pixmora::platform {
class TInstanceLock;
}

// The program's life around the frame cycle: the ordered start-up (settings,
// languages, script names, collection, port driver, controller, display,
// welcome script, shared record), the event scripts, the write veto of the
// settings, and the ordered shutdown. Every named step logs a line.
// Steps that show windows are the front-end's; a headless run logs them only.
class TApplicationLifeCycle {
 public:
  TApplicationLifeCycle(TPixmoraClass& AEngine, TUserInterface& AUserInterface,
                        const TCommandLine& ACommandLine);
  ~TApplicationLifeCycle();

  // Runs the start-up. False when the program must end now (a second
  // instance, no languages, no controller, "shutdown:1"); AExitCode tells how.
  bool StartUp(int& AExitCode);
  // The shutdown; ASessionEnd is the short form of a session ending (or a
  // signal). Runs once.
  void SaveOnClose(bool ASessionEnd);
  // A close request: the close event script, then the shutdown.
  void Close();
  // SIGTERM or SIGINT: asks for the ordered shutdown. During start-up it only
  // ends a running wait (the welcome script's); start-up sees the request,
  // runs the shutdown and returns false. Afterwards the shutdown runs at once.
  // True when the caller should leave the event loop now.
  bool RequestShutdown();
  bool ShutdownRequested() const { return fShutdownRequested; }
  // The minimize event script (the front-end hides the window first).
  void Minimize();

  bool Starting() const { return fStarting; }
  // A minimize or close event script is running.
  bool EventScriptRunning() const { return fEventScriptRunning || fCloseScriptRunning; }
  bool ShutDownDone() const { return fShutDownDone; }
  TScriptCollection& Collection() { return *fCollection; }
  int StartScriptIndex() const { return fStartScriptIndex; }

  // The note beside status.txt that names a library call in progress.
  static inline const QString UnfinishedCallFilename = QStringLiteral("unfinished-call.txt");
  // After SIGTERM or SIGINT, the program ends within this many seconds even
  // when the ordered shutdown cannot run (a library call that never returns).
  static constexpr unsigned HardExitDeadline = 8;

  // Whether a headless run starts script processing on its own (it has no run button).
  bool AutoRun = true;
  // The front-end's own start-up step once the settings and the language are
  // known (a desktop picks its skin and shows the splash); false ends the start-up.
  std::function<bool()> OnSettingsRead;

 private:
  void Step(const char* AName);
  bool ReadConfiguration();
  void ApplyCommandLine();
  bool ChooseLanguage();
  // A collection named on the command line must be a readable text file that
  // holds screens; otherwise the user is told and the start-up ends.
  bool CheckCommandLineCollection();
  bool CommandLineCollectionHoldsScreens();
  void LoadCollection();
  // First start (no collection yet, none in the user's script folder): the
  // shipped examples are copied there and the demo becomes the collection.
  void ProvideExamplesOnFirstStart();
  void SelectStartScript();
  bool LoadController();
  // The folder names of the controller libraries found, for messages.
  QString ControllerNames() const;
  void LoadCharacterSet();
  void RunWelcomeScript();
  // The message windows and the TCP server.
  void StartMessaging();
  // Says which library call the last run never returned from (a controller's
  // Init that hung until the program was ended), and keeps the note of this
  // run's calls beside status.txt.
  void ReportUnfinishedCall();
  // Runs the frame timer for ASeconds while the event loop turns.
  void RunFor(int ASeconds);
  bool WriteVetoed() const;
  void WriteAllSections();
  QString Text(const QString& AKey) const;
  void ShowErrorAndStop(const QString& AKey);

  TPixmoraClass& fEngine;
  TUserInterface& fUserInterface;
  TCommandLine fCommandLine;
  std::unique_ptr<TScriptCollection> fCollection;
  std::unique_ptr<pixmora::platform::TInstanceLock> fInstanceLock;
  QString fLanguage;
  int fStartScriptIndex = 0;
  bool fStarting = true;
  bool fReadingConfiguration = false;
  bool fEventScriptRunning = false;
  bool fCloseScriptRunning = false;
  bool fConfigMode = false;
  bool fAnySectionFailed = false;
  bool fShutDownDone = false;
  bool fShutdownRequested = false;
  // The wait RunFor is in, if any.
  QEventLoop* fWaitLoop = nullptr;
  bool fConfigurationWritten = false;
};
