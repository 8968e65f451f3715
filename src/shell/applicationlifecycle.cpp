/*
 * Drives the program's start-up and shutdown around the engine. StartUp runs an ordered sequence:
 * reading settings, applying the command line, taking the single-instance lock, choosing the
 * language, loading the collection and controller, and running the welcome script; it returns
 * false with an exit code when a step fails or the run ends early. Flags such as fStarting,
 * fReadingConfiguration, fConfigMode, fEventScriptRunning and fConfigurationWritten are shared by
 * these steps and the configuration's write hook, which consults WriteVetoed. RunFor spins a
 * nested event loop for timed event scripts, and RequestShutdown can cut it short. SaveOnClose
 * shuts down once, whichever path reaches it first.
 */
#include "shell/applicationlifecycle.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "config/configbase.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "engine/sharedconfigdatahost.h"
#include "engine/systemservices.h"
#include "files/languagelist.h"
#include "files/packagefile.h"
#include "files/pathrules.h"
#include "files/screendefinitionfile.h"
#include "files/scriptcollection.h"
#include "messaging/messagecenter.h"
#include "platform/instancelock.h"
#include "platform/pendingcall.h"
#include "platform/randomgenerator.h"
#include "platform/userinterface.h"
#include "render/customcharacters.h"
#include "render/displayrefresh.h"
#include "upload/ftpupload.h"

namespace {
// The language used while none is configured and for texts a language lacks.
const QString DefaultLanguage = QStringLiteral("English");
// Exit codes of a start-up that ends the program.
constexpr int ExitNormal = 0;
constexpr int ExitFailure = 1;
}  // namespace

// The collection gets three hooks that call back into the engine: removing user-defined script
// elements from the engine's tree, compiling the script template, and changing the shown screen.
// The hooks capture this and are handed to the collection held in fCollection.
TApplicationLifeCycle::TApplicationLifeCycle(TPixmoraClass& AEngine, TUserInterface& AUserInterface,
                                             const TCommandLine& ACommandLine)
    : fEngine(AEngine), fUserInterface(AUserInterface), fCommandLine(ACommandLine) {
  TScriptCollection::THooks hooks;
  hooks.RemoveUserDefinedElements = [this] {
    TScriptEngineMatchParameter userDefined;
    userDefined.Option = {moUserDefined};
    userDefined.UserDefined = true;
    fEngine.ScriptEngineTree().Remove(userDefined);
  };
  hooks.ScriptTemplate = [this] { return fEngine.ScriptTemplate().Compile(2); };
  hooks.ChangeDisplay = [this](int AIndex) {
    fEngine.FrameCycle().ChangeDisplay(AIndex, true, false, true);
  };
  fCollection = std::make_unique<TScriptCollection>(fEngine.Config(), fUserInterface, hooks);
  fEngine.SetUserInterface(&fUserInterface);
  // The settings are written only when the program allows it; every attempt
  // refreshes the shared record.
  fEngine.Config().OnWrite = [this](TConfigManager*, bool& ACancel) {
    // ACancel is only ever set here, never cleared, so a veto from elsewhere is kept.
    if (WriteVetoed()) ACancel = true;
    fEngine.UpdateSharedConfigData();
  };
}

TApplicationLifeCycle::~TApplicationLifeCycle() = default;

// Records a start-up or shutdown step in the engine's status log; several calls below only mark a
// step that has no action of its own here.
void TApplicationLifeCycle::Step(const char* AName) {
  fEngine.StatusLog_Step(QString::fromLatin1(AName));
}

// Looks the key up in the configured language, or in DefaultLanguage while none is set, and asks
// DefaultLanguage again when that first Find reports failure.
QString TApplicationLifeCycle::Text(const QString& AKey) const {
  QString value;
  if (!Package().Find(fLanguage.isEmpty() ? DefaultLanguage : fLanguage, AKey, value))
    Package().Find(DefaultLanguage, AKey, value);
  return value;
}

// Only shows the error; each shown caller ends the start-up itself by returning false.
void TApplicationLifeCycle::ShowErrorAndStop(const QString& AKey) {
  fUserInterface.ShowError(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error")),
                           Text(AKey));
}

// Writes are refused once shutdown has written the settings, throughout config mode, during
// start-up except while ReadConfiguration runs, and while an event script runs. During
// ReadConfiguration fStarting and fReadingConfiguration are both true, so a section's Write passes
// unless config mode is on.
bool TApplicationLifeCycle::WriteVetoed() const {
  if (fConfigurationWritten || fConfigMode) return true;
  if (fStarting && !fReadingConfiguration) return true;
  return fEventScriptRunning;
}

// Reads every configuration section from the user's configuration folder. A missing file is
// written with the defaults; an unreadable one is reported, and if the user agrees its file is set
// aside as .broken and the section is reset and rewritten. Returns false only when the user
// declines, which ends start-up.
bool TApplicationLifeCycle::ReadConfiguration() {
  TConfigBase& config = fEngine.Config();
  const QString folder = config.Session()->Path.UserSpecific.Configuration;
  // Lets the section writes below pass WriteVetoed, although start-up is still running.
  fReadingConfiguration = true;
  for (const auto& section : config.ManagerList()) {
    QString readError;
    if (section->Read(folder, readError)) continue;
    // Set even on a first run, so StartUp later moves the main window to 5,5 and writes all
    // sections after start-up.
    fAnySectionFailed = true;
    const QString filename = section->FilenameIn(folder);
    QString writeError;
    if (!QFile::exists(filename)) {
      // A first run: the defaults become the file without asking.
      if (fConfigMode || section->Write(writeError)) continue;
    }
    QString text = QStringLiteral("Loading ") + filename + QStringLiteral(" failed.\r\n\r\n") +
                   readError + (writeError.isEmpty() ? QString() : "\r\n" + writeError) +
                   QStringLiteral(
                       "\r\n\r\nDo you want to create a new file?\r\n\r\n"
                       "The application will terminate if you answer with no or if "
                       "you close the dialog.");
    if (QFile::exists(filename))
      text += QStringLiteral("\r\n\r\nThe unreadable file is kept as ") + filename +
              QStringLiteral(".broken.");
    if (!fUserInterface.AskYesNo(QStringLiteral("Pixmora Error"), text, true)) {
      // Cleared before returning so the flag does not outlast the read.
      fReadingConfiguration = false;
      return false;
    }
    // The unreadable file is kept beside the new one, so no setting is lost for good.
    // Anything but a regular file (a FIFO, a link to a device) is moved aside
    // itself: copying it could block or never end.
    if (QFile::exists(filename) || QFileInfo(filename).isSymLink()) {
      const QString broken = filename + QStringLiteral(".broken");
      // An older .broken file is removed first, because neither QFile::copy nor QFile::rename
      // overwrites an existing file.
      QFile::remove(broken);
      if (QFileInfo(filename).isFile())
        QFile::copy(filename, broken);
      else
        QFile::rename(filename, broken);
    }
    section->Reset();
    // Outside config mode the defaults are written over the file that was copied aside.
    if (!fConfigMode) section->Write();
  }
  fReadingConfiguration = false;
  return true;
}

// Lets command-line options override the settings just read. The controller folder becomes
// controller/NAME/, a collection file is made absolute when it exists relative to the current
// folder, and splash, welcome and useskin set their settings from IsOne. The delay applies only to
// an enabled welcome script, and only when it parses as a non-negative integer.
void TApplicationLifeCycle::ApplyCommandLine() {
  TConfigBase& config = fEngine.Config();
  const TCommandLine& line = fCommandLine;
  fConfigMode = line.IsOne(QStringLiteral("configmode"));
  if (auto value = line.Option(QStringLiteral("controller")))
    config.Device()->SetControllerWorkingDirectory(QStringLiteral("controller/") + *value + u'/');
  if (auto value = line.Option(QStringLiteral("scriptfile"))) {
    // A relative name typed in a shell means the current folder when the file is there.
    QString filename = ToInternalPath(*value);
    if (QFileInfo(filename).isRelative() && QFileInfo::exists(filename))
      filename = QFileInfo(filename).absoluteFilePath();
    config.Scripting()->SetScriptCollection(filename);
  }
  // Option tells whether the switch is given at all; a given switch for which IsOne fails turns
  // the setting off.
  if (line.Option(QStringLiteral("splash")))
    config.Application()->SetSplashScreen(line.IsOne(QStringLiteral("splash")));
  if (line.Option(QStringLiteral("welcome"))) {
    TConfigScriptExecutionEvent* welcome = config.Application()->ScriptExecution()->OnStartUp();
    welcome->SetEnabled(line.IsOne(QStringLiteral("welcome")));
    bool ok = false;
    // An absent delay yields an empty string, so toInt fails, ok stays false and the stored
    // duration is kept.
    const int duration = line.Option(QStringLiteral("delay")).value_or(QString()).toInt(&ok);
    if (welcome->Enabled() && ok && duration >= 0) welcome->SetDuration(quint16(duration));
  }
  if (line.Option(QStringLiteral("useskin")))
    config.Application()->SetSkinEnabled(line.IsOne(QStringLiteral("useskin")));
}

// Reads the language list from data/localization.xml, and with no entries start-up stops. A stored
// language is kept as it is, even if the list lacks it.
bool TApplicationLifeCycle::ChooseLanguage() {
  const QString appFolder = fEngine.ApplicationDirectory();
  const std::vector<TLanguage> languages =
      ReadLanguageList(appFolder + QStringLiteral("/data/localization.xml"));
  if (languages.empty()) {
    ShowErrorAndStop(QStringLiteral("Message_NoLanguagesDefsFound"));
    return false;
  }
  TConfigApplication& application = *fEngine.Config().Application();
  // Without a window there is no chooser: the first language is taken.
  if (application.Language().isEmpty()) application.SetLanguage(languages.front().Name);
  fLanguage = application.Language();
  return true;
}

// Only a collection given on the command line is checked; any problem CollectionFileProblem finds
// ends start-up, with the option's name before the text.
bool TApplicationLifeCycle::CheckCommandLineCollection() {
  if (!fCommandLine.Option(QStringLiteral("scriptfile"))) return true;
  const QString filename = fCollection->CollectionFilename();
  const QString problem = CollectionFileProblem(filename);
  if (!problem.isEmpty()) {
    fUserInterface.ShowError(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error")),
                             QStringLiteral("scriptfile: ") + problem);
    return false;
  }
  return true;
}

// Runs after LoadCollection: a collection named on the command line must hold at least one screen,
// while a configured one may be empty.
bool TApplicationLifeCycle::CommandLineCollectionHoldsScreens() {
  if (!fCommandLine.Option(QStringLiteral("scriptfile")) || fCollection->Screens().Count() > 0)
    return true;
  fUserInterface.ShowError(
      QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error")),
      QStringLiteral("scriptfile: ") + fCollection->CollectionFilename() +
          QStringLiteral(" holds no screens; a screen begins with a line //ScreenDef "
                         "(see docs/first-screen.md)"));
  return false;
}

// Fills the user's script folder with the bundled example collections when no collection is given,
// none configured exists on disk, and the folder holds no .sd file. Nothing happens unless
// data/scripts holds demo.sd and the folder can be made. Existing files are skipped, failed copies
// are left out of the notice, and demo.sd becomes the configured collection only if it is in the
// folder afterwards.
void TApplicationLifeCycle::ProvideExamplesOnFirstStart() {
  if (fCommandLine.Option(QStringLiteral("scriptfile"))) return;
  const QString configured = fCollection->CollectionFilename();
  if (!configured.isEmpty() && QFileInfo::exists(configured)) return;
  const QString folder = fEngine.Config().Session()->Path.UserSpecific.Script;
  if (folder.isEmpty()) return;
  QDir target(folder);
  // Any collection of the user's own means this is no first start.
  if (target.exists() &&
      !target.entryList({QStringLiteral("*.sd")}, QDir::Files | QDir::Hidden).isEmpty())
    return;
  const QDir examples(fEngine.ApplicationDirectory() + QStringLiteral("/data/scripts"));
  const QString demo = QStringLiteral("demo.sd");
  // mkpath(".") creates the script folder with any missing parent folders.
  if (!examples.exists(demo) || !target.mkpath(QStringLiteral("."))) return;
  QStringList copied;
  for (const QFileInfo& file : examples.entryInfoList(QDir::Files, QDir::Name)) {
    const QString destination = target.filePath(file.fileName());
    // Nothing of the user's is ever overwritten.
    if (QFileInfo::exists(destination)) continue;
    if (!QFile::copy(file.filePath(), destination)) continue;
    // Copied from a read-only installation, the copy is the user's to change.
    QFile::setPermissions(destination, QFile::permissions(destination) | QFile::WriteOwner);
    copied << file.fileName();
  }
  if (!target.exists(demo)) return;
  fEngine.Config().Scripting()->SetScriptCollection(target.filePath(demo));
  fUserInterface.Notice(
      QStringLiteral("First start: the example collections (%1) were copied "
                     "to %2; showing %3. Open another collection with "
                     "File > Open, or give scriptfile:FILE.")
          .arg(copied.join(QStringLiteral(", ")), QDir::toNativeSeparators(folder), demo));
}

// The examples must be in place before LoadAtStartUp reads the configured collection; the engine
// then receives the screens and the collection's folder.
void TApplicationLifeCycle::LoadCollection() {
  ProvideExamplesOnFirstStart();
  fCollection->LoadAtStartUp();
  const QString filename = fCollection->CollectionFilename();
  fEngine.SetScreens(&fCollection->Screens(), SeperatePathFromFilename(filename));
}

// Picks the first screen: the configured index, replaced by an enabled after-start-up event's
// index, replaced in turn by script:N, where a non-numeric value converts to 0. With 5 screens
// script:9 is clamped to 4, and with no screens every index becomes 0.
void TApplicationLifeCycle::SelectStartScript() {
  TConfigBase& config = fEngine.Config();
  const TConfigScriptExecutionEvent* after =
      config.Application()->ScriptExecution()->AfterStartUp();
  int index = config.Scripting()->ScriptIndex();
  if (after->Enabled()) index = after->ScriptIndex();
  if (auto script = fCommandLine.Option(QStringLiteral("script"))) index = script->toInt();
  const int count = fCollection->Screens().Count();
  // std::max keeps the upper bound at least 0, since std::clamp needs lo <= hi even when there are
  // no screens.
  index = std::clamp(index, 0, std::max(count - 1, 0));
  fStartScriptIndex = index;
  fCollection->SetCurrentIndex(index);
  fEngine.FrameCycle().SetCurrentScreenIndex(index);
}

// Prepares the port driver, lists the controller libraries and loads the configured one. No
// controllers or a failed load end start-up; a fallback to the preview ends it only when the
// controller came from the command line, and is otherwise logged.
bool TApplicationLifeCycle::LoadController() {
  TDeviceControl& device = fEngine.DeviceControl();
  Step("PrepareLCDInitialization()");
  if (!device.InitPortDriver())
    fEngine.StatusLog_Add(QString(), fEngine.StatusLogTxt().NoPortDriverDetected, ekError);
  Step("SearchLCDDriver()");
  device.GetAvailLCDDlls();
  Step("LoadLCDDriver()");
  // Used only in the fallback messages below.
  const QString wanted = fEngine.Config().Device()->ControllerWorkingDirectory();
  const TDeviceControl::TLoadControllerResult result = device.LoadLCDDriver();
  if (result == TDeviceControl::lcrNoControllers || result == TDeviceControl::lcrFailed) {
    ShowErrorAndStop(QStringLiteral("Message_CannotFindLCDDLLs"));
    return false;
  }
  if (result == TDeviceControl::lcrPreviewFallback) {
    const QString text = QStringLiteral("no controller library in ") + wanted +
                         QStringLiteral(" (there are: ") + ControllerNames() + u')';
    // One named on the command line is a mistake to fix; a stored one that went
    // away is replaced by the preview, as the program always did.
    if (fCommandLine.Option(QStringLiteral("controller"))) {
      fUserInterface.ShowError(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error")),
                               QStringLiteral("controller:") +
                                   *fCommandLine.Option(QStringLiteral("controller")) +
                                   QStringLiteral(": ") + text);
      return false;
    }
    // On a first start no controller was chosen yet: nothing went missing.
    if (wanted.isEmpty())
      fEngine.StatusLog_Add(QString(),
                            QStringLiteral("No display controller chosen yet: the preview shows "
                                           "the screens (choose one in the options, or give "
                                           "controller:NAME; there are: ") +
                                ControllerNames() + u')',
                            ekInfo);
    else
      fEngine.StatusLog_Add(QString(), text + QStringLiteral("; the preview is used instead"),
                            ekAttention);
  }
  return true;
}

// Takes the last folder name of each available controller's working directory, sorted and
// comma-separated. The trailing slash is dropped first, so controller/abc/ gives abc and not an
// empty section.
QString TApplicationLifeCycle::ControllerNames() const {
  QStringList names;
  for (const auto& library : fEngine.DeviceControl().AvailableControllers()) {
    QString folder = library.WorkingDirectory;
    if (folder.endsWith(u'/')) folder.chop(1);
    names << folder.section(u'/', -1);
  }
  names.sort();
  return names.join(QStringLiteral(", "));
}

// Loads character-set patterns and names from data/charset.cd into the engine's custom characters.
// The script folder is set first, and the name list is cleared beforehand while the pattern list
// is passed as it stands.
void TApplicationLifeCycle::LoadCharacterSet() {
  Step("LoadCustomChars()");
  TCustomCharacters& characters = fEngine.CustomCharacters();
  characters.ScriptFolder = fEngine.Config().Session()->Path.UserSpecific.Script;
  const QString appFolder = fEngine.ApplicationDirectory();
  characters.CharSetNames.clear();
  TCustomCharacters::LoadSpecCharsEx(appFolder + QStringLiteral("/data/charset.cd"),
                                     characters.CharSetPatterns, characters.CharSetNames,
                                     appFolder);
}

// Keeps events flowing for ASeconds while an event script shows, without returning to the caller.
// The loop ends when the timer fires or when RequestShutdown quits it through fWaitLoop. The
// previous fWaitLoop is restored afterwards, so each nested wait quits its own loop. Zero or
// negative durations, or a pending shutdown, return at once.
void TApplicationLifeCycle::RunFor(int ASeconds) {
  if (ASeconds <= 0 || fShutdownRequested) return;
  QEventLoop loop;
  QTimer::singleShot(ASeconds * 1000, &loop, &QEventLoop::quit);
  QEventLoop* const outer = fWaitLoop;
  fWaitLoop = &loop;
  loop.exec();
  fWaitLoop = outer;
}

// During start-up it only records the request and ends any running wait, returning false; StartUp
// then shuts down after the welcome script. Later it saves and shuts down at once and returns
// true.
bool TApplicationLifeCycle::RequestShutdown() {
  fShutdownRequested = true;
  if (fStarting) {
    if (fWaitLoop) fWaitLoop->quit();
    return false;
  }
  SaveOnClose(true);
  return true;
}

// Shows the start-up event script for its duration before the first screen, unless SafeStart, a
// disabled event or an empty collection prevents it. When script:N was given, the screen is not
// switched, so the screen already selected stays during the wait. The timer runs for the wait and
// is stopped again only if it was off before.
void TApplicationLifeCycle::RunWelcomeScript() {
  TConfigScriptExecutionEvent* welcome =
      fEngine.Config().Application()->ScriptExecution()->OnStartUp();
  if (fCommandLine.SafeStart() || !welcome->Enabled() || fCollection->Screens().Count() == 0)
    return;
  Step("ProcessWelcomeScript()");
  TFrameCycle& cycle = fEngine.FrameCycle();
  const bool scriptGiven = fCommandLine.Option(QStringLiteral("script")).has_value();
  // When ChangeDisplay to the welcome screen returns false, the welcome script is skipped.
  if (!scriptGiven && !cycle.ChangeDisplay(welcome->ScriptIndex(), false, true, true)) return;
  // While set, WriteVetoed refuses configuration writes.
  fEventScriptRunning = true;
  const bool timerWasActive = cycle.TimerActive();
  cycle.DrawDisplayStatus();
  cycle.StartTimer();
  RunFor(welcome->Duration());
  if (!scriptGiven) cycle.ChangeDisplay(fStartScriptIndex, false, true, true);
  if (fCommandLine.IsOne(QStringLiteral("clearscreen"))) fEngine.Refresh().LCD_ClearScreen();
  if (!timerWasActive) cycle.StopTimer();
  fEventScriptRunning = false;
}

bool TApplicationLifeCycle::StartUp(int& AExitCode) {
  AExitCode = ExitNormal;
  TConfigBase& config = fEngine.Config();
  fEngine.CodeBuffer().Clear();
  // Stays true until the end of a successful start: it vetoes writes outside ReadConfiguration and
  // makes RequestShutdown defer.
  fStarting = true;

  // Settings and folders.
  const QString appFolder = fEngine.ApplicationDirectory();
  config.Session()->SetPaths(
      appFolder, fCommandLine.GetCommandLineParameter(QStringLiteral("configpath"), {}));
  QString message;
  if (!config.Session()->CreateUserFolders(message)) fUserInterface.ShowError("Pixmora", message);
  pixmora::platform::Randomize();
  Package_Configure(appFolder, &fUserInterface);
  // Read here because ReadConfiguration and WriteVetoed consult it before ApplyCommandLine sets it
  // again.
  fConfigMode = fCommandLine.IsOne(QStringLiteral("configmode"));
  if (!ReadConfiguration()) {
    AExitCode = ExitFailure;
    return false;
  }
  // After any failed section the main window is put at 5,5, and all sections are written once
  // start-up has finished.
  if (fAnySectionFailed) {
    config.Window()->Main()->SetX(5);
    config.Window()->Main()->SetY(5);
  }
  ApplyCommandLine();

  // One instance at a time.
  if (!fCommandLine.IsOne(QStringLiteral("multipleinstances"))) {
    // The lock stays in fInstanceLock until SaveOnClose unlocks it; on failure it is released
    // before returning.
    fInstanceLock =
        std::make_unique<pixmora::platform::TInstanceLock>(QStringLiteral("PixmoraMutex"));
    if (!fInstanceLock->TryLock()) {
      fUserInterface.ShowError(
          QStringLiteral("Pixmora"),
          !fInstanceLock->ErrorString().isEmpty()
              ? fInstanceLock->ErrorString()
              : QStringLiteral("Pixmora is already running (it holds %1); give "
                               "multipleinstances:1 to start another one")
                    .arg(fInstanceLock->FileName()));
      fInstanceLock.reset();
      AExitCode = ExitFailure;
      return false;
    }
  }
  if (!ChooseLanguage()) {
    AExitCode = ExitFailure;
    return false;
  }
  // OnSettingsRead is optional; when it is set, a false result ends start-up with a failure code.
  if (OnSettingsRead && !OnSettingsRead()) {
    AExitCode = ExitFailure;
    return false;
  }
  fEngine.SetStatusMessages(fLanguage);
  fEngine.ScriptEngineTree().BindingScriptElementFailedText =
      fEngine.StatusLogTxt().BindingScriptElementFailed;
  fEngine.StatusLog().Clear();
  fEngine.StatusLog_Add(QString(), fEngine.StatusLogTxt().StartingApp, ekInfo);
  // Runs after the log is cleared so its error entry is kept.
  ReportUnfinishedCall();

  Step("Splash.Create()");
  Step("SetTCPProperties()");
  StartMessaging();
  Step("LoadMessages()");
  fEngine.Messages().LoadMessages();
  Step("PDH.Initialize()");
  if (!fEngine.System().StartCounters())
    fEngine.StatusLog_Add(QString(), fEngine.StatusLogTxt().NoPDHDetected, ekAttention);
  Step("FillFunctionTree()");
  fEngine.ReadScriptDefinitions();
  fEngine.LoadScriptErrorTexts(fLanguage);
  fEngine.Interpreter().AntiHangUpProtection = config.Scripting()->AntiHangUpProtection();
  fEngine.Interpreter().AntiHangUpProtectionDelay = config.Scripting()->AntiHangUpProtectionDelay();
  Step("GetPredefinedScripts()");
  Step("GetLCDKeyPorts()");
  fEngine.DeviceControl().GetLCDKeyPorts();
  Step("LoadScriptDefinitions()");
  // The command-line collection is checked before LoadCollection reads it.
  if (!CheckCommandLineCollection()) {
    AExitCode = ExitFailure;
    return false;
  }
  LoadCollection();
  if (!CommandLineCollectionHoldsScreens()) {
    AExitCode = ExitFailure;
    return false;
  }
  SelectStartScript();
  if (!LoadController()) {
    AExitCode = ExitFailure;
    return false;
  }
  LoadCharacterSet();
  Step("InitializeLCD()");
  fEngine.DeviceControl().LCD_Initialize(true, true);
  fEngine.StatusLog_Add(QString(), fEngine.StatusLogTxt().NoWinAmpPluginDetected, ekAttention);
  Step("InstallScreenSaverHook()");
  fEngine.StatusLog_Add(QString(), fEngine.StatusLogTxt().ScreenSaverHookNotInstalled, ekAttention);
  fEngine.FrameCycle().SetTimerConfigInterval();
  RunWelcomeScript();
  if (fShutdownRequested) {
    // A signal arrived while the welcome script ran: the ordered shutdown, once.
    SaveOnClose(true);
    return false;
  }
  Step("CreateSharedMemorySegment()");
  fEngine.SharedConfigData().CreateFileMappingHost();
  fEngine.UpdateSharedConfigData();
  // With the shutdown option the program shuts down fully right after the shared segment exists;
  // the false return keeps ExitNormal, as AExitCode was not changed.
  if (fCommandLine.IsOne(QStringLiteral("shutdown"))) {
    SaveOnClose(false);
    return false;
  }
  Step("SetCurrentScript()");
  TFrameCycle& cycle = fEngine.FrameCycle();
  // SetStartingUp brackets the first screen change and the start of processing.
  cycle.SetStartingUp(true);
  cycle.ChangeDisplay(fStartScriptIndex, false, false, true);
  const bool afterStartUp = config.Application()->ScriptExecution()->AfterStartUp()->Enabled();
  // The first screen starts running when the after-start-up event or AutoRun asks for it, unless
  // SafeStart holds; otherwise only the display status is drawn.
  if ((afterStartUp || AutoRun) && !fCommandLine.SafeStart()) {
    Step("BeginScriptProcessing()");
    cycle.Btn_ToggleClick(true);
  } else {
    cycle.DrawDisplayStatus();
  }
  cycle.SetStartingUp(false);
  fStarting = false;
  fEngine.DeviceControl().Starting = false;
  fEngine.StatusLog_Add(QString(), fEngine.StatusLogTxt().StartingAppEnd, ekInfo);
  fEngine.Messages().SetHandling(true);
  // fStarting is now false, so these writes pass WriteVetoed unless config mode is on.
  if (fAnySectionFailed) WriteAllSections();
  fEngine.UpdateSharedConfigData();
  return true;
}

// Points the pending-call record at a file in the user's log folder, then takes any call a
// previous run left there and logs it as an error naming that call. Without a log folder nothing
// is recorded or reported.
void TApplicationLifeCycle::ReportUnfinishedCall() {
  const QString folder = fEngine.Config().Session()->Path.UserSpecific.Log;
  if (folder.isEmpty()) return;
  pixmora::platform::TPendingCall::SetFile(QDir(folder).filePath(UnfinishedCallFilename));
  const QString call = pixmora::platform::TPendingCall::TakeLeftOver();
  if (call.isEmpty()) return;
  fEngine.StatusLog_Add(
      QString(),
      QStringLiteral("The last run was ended while the ") + call +
          QStringLiteral(" had not returned: that library hung. Check its device and its "
                         "settings, or choose another controller (controller:NAME)."),
      ekError);
}

// A failure to create the message windows is logged and start-up goes on; the TCP properties are
// applied either way.
void TApplicationLifeCycle::StartMessaging() {
  TMessageCenter& messages = fEngine.Messages();
  // The windows other programs send to; without them only TCP messages arrive.
  QString error;
  if (!messages.CreateMessageWindows(error))
    fEngine.StatusLog_Add(QString(), QStringLiteral("Message window: ") + error, ekError);
  messages.SetTcpPropertys();
}

// Writes every section and ignores each one's result.
void TApplicationLifeCycle::WriteAllSections() {
  for (const auto& section : fEngine.Config().ManagerList()) section->Write();
}

// Shows the minimize event script for its duration, then returns to the screen shown before and
// clears the display; the timer is stopped again only if it was off. When switching to the event
// screen fails, nothing else happens.
void TApplicationLifeCycle::Minimize() {
  TConfigScriptExecutionEvent* event =
      fEngine.Config().Application()->ScriptExecution()->OnMinimize();
  if (!event->Enabled()) return;
  TFrameCycle& cycle = fEngine.FrameCycle();
  fEventScriptRunning = true;
  const int previous = cycle.CurrentScreenIndex();
  const bool timerWasActive = cycle.TimerActive();
  if (cycle.ChangeDisplay(event->ScriptIndex(), false, true, true)) {
    cycle.DrawDisplayStatus();
    cycle.StartTimer();
    RunFor(event->Duration());
    cycle.ChangeDisplay(previous, false, true, true);
    fEngine.Refresh().LCD_ClearScreen();
    if (!timerWasActive) cycle.StopTimer();
  }
  fEventScriptRunning = false;
}

// Runs the close event script when it is enabled and its screen can be switched to, then saves and
// shuts down; after shutdown, further calls return at once.
void TApplicationLifeCycle::Close() {
  if (fShutDownDone) return;
  TConfigScriptExecutionEvent* event = fEngine.Config().Application()->ScriptExecution()->OnClose();
  TFrameCycle& cycle = fEngine.FrameCycle();
  if (event->Enabled() && cycle.ChangeDisplay(event->ScriptIndex(), false, true, true)) {
    // The tray's events wait while the close script runs (settings may still be written).
    fCloseScriptRunning = true;
    cycle.DrawDisplayStatus();
    cycle.StartTimer();
    RunFor(event->Duration());
    fCloseScriptRunning = false;
  }
  SaveOnClose(false);
}

// Shuts down once: fShutDownDone is set first, so a call from Close or RequestShutdown while it
// runs returns at once. ASessionEnd only decides whether two interface steps are logged.
void TApplicationLifeCycle::SaveOnClose(bool ASessionEnd) {
  if (fShutDownDone) return;
  fShutDownDone = true;
  fEngine.Messages().SetHandling(false);
  fEngine.StatusLog_Add(QString(), fEngine.StatusLogTxt().ClosingApp, ekInfo);
  TFrameCycle& cycle = fEngine.FrameCycle();
  // Cleared before writing, so a shutdown during start-up, as through RequestShutdown, is not
  // vetoed by WriteVetoed for that reason.
  fStarting = false;
  Step("WriteConfig()");
  WriteAllSections();
  // From here on WriteVetoed refuses every write.
  fConfigurationWritten = true;
  Step("WriteMessages()");
  fEngine.Messages().WriteMessages();
  cycle.StopTimer();
  cycle.StopFrameRateTimer();
  Step("RemoveHelp()");
  Step("RemoveScreenSaverHook()");
  Step("TerminateFTPUpload()");
  fEngine.FTPUpload().TerminateFTPUpload();
  // The device and service teardown sits in a try block, so the lock is still released and the log
  // still cleared when one of these calls throws.
  try {
    if (fCommandLine.IsOne(QStringLiteral("clearscreen"))) {
      Step("ClearLCD()");
      fEngine.DeviceControl().LCD_Initialize(false, true);
    }
    Step("CleanUpLCD()");
    fEngine.OutputDevice().CleanUp();
    Step("PDH.Close()");
    fEngine.System().StopCounters();
    Step("ClosePortDriver()");
    fEngine.DeviceControl().FreePortDriver();
    Step("CloseTCPServer()");
    fEngine.Messages().Shutdown();
    Step("CloseSharedMemorySegment()");
    fEngine.SharedConfigData().DestroyFileMapping();
    if (!ASessionEnd) {
      Step("RemoveGUI()");
      Step("ClosePreview()");
    }
    Step("ClearMemory()");
    Step("CleanUpPlugin()");
    fEngine.ReleasePlugins();
    fEngine.OutputDevice().Unload(false);
  } catch (...) {
    // The remaining steps of a failing shutdown are skipped; the program ends anyway.
  }
  Step("RemoveMutex()");
  // fInstanceLock is null when multipleinstances was given or the lock could not be taken.
  if (fInstanceLock) fInstanceLock->Unlock();
  Step("TerminateApplication()");
  fEngine.StatusLog().Clear();
}
