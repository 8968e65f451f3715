/*
 * Builds the engine object and wires its parts together. The constructor creates each owned
 * component, gives later components references to earlier ones, and then sends logging from the
 * plugin cache, device control, interpreter and controller-library callback into one status log.
 * Settings writes are watched: a failure is reported once, and the next success is announced when
 * no section is left unsaved. The destructor removes those hooks and resets the upload, frame
 * cycle, device control and output device while the status log still exists. The other methods
 * read script and plugin definitions, release plugins, and resolve built-in and function-tree
 * handler names.
 */
#include "engine/pixmoraclass.h"

#include <QDir>
#include <memory>
#include <set>

#include "config/configbase.h"
#include "config/configwritereport.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/enginecyclehost.h"
#include "engine/engineviews.h"
#include "engine/framecycle.h"
#include "engine/logentrycallback.h"
#include "engine/sharedconfigdatahost.h"
#include "engine/systemservices.h"
#include "files/filecache.h"
#include "files/packagefile.h"
#include "messaging/messagecenter.h"
#include "platform/soundplayer.h"
#include "platform/userinterface.h"
#include "plugins/plugincache.h"
#include "preview/lcdpreviewpicture.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"
#include "render/texteffectshook.h"
#include "upload/ftpupload.h"

namespace {

// A settings file that cannot be written (full disk, read-only folder) is
// said once in the status log and a message box, until every section is
// written again; the program goes on with the settings in memory.
void ReportSettingsWrites(TPixmoraClass& AEngine, TConfigBase& AConfig) {
  // The sections whose last write failed live in a set that every section's callback shares
  // through a shared_ptr, so the set lives as long as any callback does; an empty set means
  // nothing is pending.
  auto unsaved = std::make_shared<std::set<TConfigManager*>>();
  for (const auto& section : AConfig.ManagerList()) {
    // The callback holds the engine by reference, which is why the destructor clears every
    // section's report before anything else.
    SetConfigWriteReport(section.get(), [&AEngine, unsaved](TConfigManager* ASection, bool AWritten,
                                                            const QString& AErrorMessage) {
      if (AWritten) {
        // erase returns how many entries it removed, so a section that never failed removes 0 and
        // stays silent. Only the write that clears the last failed section logs the recovery: if A
        // and B fail and A is then written, the set is {B} and nothing is logged; when B is
        // written the set is empty and the line is logged.
        if (unsaved->erase(ASection) > 0 && unsaved->empty())
          AEngine.StatusLog_Add(QString(), QStringLiteral("The settings can be saved again."),
                                ekInfo);
        return;
      }
      // This is checked before the insert, so only the failure that makes the set non-empty is
      // reported. A second failing section, or the same section failing again, stays silent until
      // the set has emptied.
      const bool firstFailure = unsaved->empty();
      unsaved->insert(ASection);
      if (!firstFailure) return;
      const QString text =
          QStringLiteral("The settings cannot be saved: ") + AErrorMessage +
          QStringLiteral(
              "\r\n\r\nThe files as they were are kept, and Pixmora goes on with the "
              "settings it has. Free some disk space or make the settings folder writable; "
              "until then changes are lost when Pixmora ends.");
      AEngine.StatusLog_Add(QString(), text, ekError);
      // Without a front-end the status log line is the only report.
      if (AEngine.UserInterface())
        AEngine.UserInterface()->ShowError(QStringLiteral("Pixmora Error"), text);
    });
  }
}

}  // namespace

// Members are built in the header's declaration order, not in the order of this list. Each
// component that receives *fConfig, *fOutputDevice, *fFrameState, *fDeviceControl or *fFileCache
// is declared after what it uses.
TPixmoraClass::TPixmoraClass(const QString& AApplicationDirectory)
    : fApplicationDirectory(AApplicationDirectory),
      fInterpreter(fParser, fTree),
      fPluginCache(std::make_unique<TPluginCache>(
          [this](const QString& s, const QString& t, TLogInterfaceEntryKind k) {
            StatusLog_Add(s, t, k);
          })),
      fConfig(std::make_unique<TConfigBase>()),
      fOutputDevice(std::make_unique<TOutputDevice>()),
      fDeviceControl(std::make_unique<TDeviceControl>(*fConfig, *fOutputDevice)),
      fSharedConfigData(std::make_unique<TSharedConfigDataHost>()),
      fFrameState(std::make_unique<TFrameState>()),
      fCycleHost(std::make_unique<TEngineCycleHost>(*this)),
      fFrameCycle(std::make_unique<TFrameCycle>(*fCycleHost, fTree, fInterpreter, *fFrameState)),
      fComposition(std::make_unique<TScreenComposition>(*this)),
      fCustomCharacters(std::make_unique<TCustomCharacters>()),
      fRefresh(std::make_unique<TDisplayRefresh>(*this)),
      fDisplayBuffer(std::make_unique<TDisplayBuffer>()),
      fMorphingBuffer(std::make_unique<TDisplayBuffer>()),
      fTextEffects(std::make_unique<TTextEffects>()),
      fCodeBuffer(std::make_unique<TCodeBuffer>()),
      fSystem(std::make_unique<TSystemServices>()),
      fFileCache(std::make_unique<TFileCache>()),
      fGraphics(std::make_unique<TGraphicsDrawing>(*this, *fFileCache)),
      fPreviewPicture(std::make_unique<TLCDPreviewPicture>(*this, *fDeviceControl)),
      fFTPUpload(std::make_unique<TFTPUpload>(*fConfig->FTP(), QString())) {
  // The hook receives the engine in the body. fRowEffects then points at it as the default that
  // SetRowEffects(nullptr) restores.
  fTextEffectsHook = std::make_unique<TTextEffectsHook>(*this);
  fRowEffects = fTextEffectsHook.get();
  fStatusLog.SetConfiguration(fConfig.get());
  // Controller libraries log through a plain C callback, which reaches the
  // engine created last.
  SetLogEntryCallbackEngine(this);
  // The device control logs through the same static entry point that the controller libraries
  // reach.
  fDeviceControl->LogEntryCallback = &StatusLog_AddEntryCallback;
  fDeviceControl->OnProcessingStep = [this](const QString& AStep) { StatusLog_Step(AStep); };
  // Every attempt to write a section refreshes the shared record, also one
  // that is held back.
  fConfig->OnWrite = [this](TConfigManager*, bool&) { UpdateSharedConfigData(); };
  // Only the sections in the manager list at this moment get a write report; sections added later
  // get none.
  ReportSettingsWrites(*this, *fConfig);
  // The parser evaluates nested calls through the interpreter with spacing off, and passes ACheck
  // on as the interpreter's third argument.
  fParser.SetCallEvaluator([this](const QString& ACall, bool ACheck) {
    return fInterpreter.DecodeScript(ACall, false, ACheck);
  });
  fInterpreter.StatusLog = [this](const QString& s, const QString& t, TLogInterfaceEntryKind k) {
    StatusLog_Add(s, t, k);
  };
  fCustomCharacters->SetOutputDevice(fOutputDevice.get());
  // The wiring runs last because it connects components that are all built by this point.
  ConnectComponents();
  ConnectPreviewAndUpload();
  ConnectMessaging();
  RegisterAllBuiltins(fHandlers);
}

TPixmoraClass::~TPixmoraClass() {
  // The write reports are cleared first because their callbacks hold a reference to this engine,
  // and a section written during teardown must not reach it.
  for (const auto& section : fConfig->ManagerList()) SetConfigWriteReport(section.get(), {});
  fFTPUpload.reset();
  // The upload ends first (its worker is told to give up), then the frame cycle; the library is
  // cleaned up and unloaded while the status log it may still write to exists.
  fFrameCycle.reset();
  fDeviceControl.reset();
  fOutputDevice.reset();
  // The global callback target is cleared only if it still points at this engine; another engine
  // that took it over keeps it.
  if (LogEntryCallbackEngine() == this) SetLogEntryCallbackEngine(nullptr);
}

bool TPixmoraClass::ReadScriptDefinitions() {
  const QString path =
      QDir(fApplicationDirectory).filePath(QStringLiteral("data/scriptengine.xml"));
  const TScriptAddLogCallBack log = [this](const QString& s, const QString& t,
                                           TLogInterfaceEntryKind k) { StatusLog_Add(s, t, k); };
  // The return value reflects only the main definition file. GetPlugins runs whatever that result
  // is, and its own outcome does not change the value returned.
  const bool complete =
      fTree.ReadFromXML(this, fPluginCache.get(), &fScriptTemplate, nullptr, path, log);
  GetPlugins(fTree, *this, *fPluginCache, false, log);
  return complete;
}

void TPixmoraClass::CleanUpPluginUsage() {
  fPluginCache->CleanUpPluginUsage(fDisplayBuffer.get(), fRefresh->PluginAreas());
}

void TPixmoraClass::ReleasePlugins() {
  // Cleanup runs first, then the plugin-function elements are removed from the tree before the
  // cache is cleared, so no plugin function stays in the tree once the cache is empty.
  CleanUpPluginUsage();
  TScriptEngineMatchParameter plugins;
  // Elements are matched by class alone, so every plugin function is removed whatever its name.
  plugins.Option = {moElementClass};
  plugins.ElementClass = &TScriptPluginFunction::ClassInfo;
  fTree.Remove(plugins);
  fPluginCache->Clear();
}

void TPixmoraClass::LoadScriptErrorTexts(const QString& ALanguage) {
  fInterpreter.se_messages.Load([&ALanguage](const QString& AKey) {
    // value starts as an empty QString, so a key that Find does not fill gives an empty text.
    QString value;
    Package().Find(ALanguage, AKey, value);
    return value;
  });
}

void TPixmoraClass::StatusLog_Add(const QString& ASource, const QString& AText,
                                  TLogInterfaceEntryKind AKind) {
  fStatusLog.Add(ASource, AText, AKind);
  // The listener is optional and is told only after the line is stored.
  if (OnStatusLog) OnStatusLog(ASource, AText, AKind);
}

void TPixmoraClass::StatusLog_Step(const QString& AStepName) {
  StatusLog_Add(QStringLiteral("Pixmora"), fStatusLogTxt.ProcessingStep(AStepName), ekInfo);
}

void TPixmoraClass::UpdateSharedConfigData() {
  // The null check on fFrameCycle lets this run from a settings write after the destructor has
  // reset the frame cycle; the timer is then reported as stopped.
  fSharedConfigData->SetSharedConfigData(TSharedConfigDataSource::From(
      *fOutputDevice, *fConfig->Device(), fScreenList->CurrentScreenIndex(),
      fFrameCycle && fFrameCycle->TimerActive()));
}

void TPixmoraClass::SetRowEffects(TRowEffectsHook* AEffects) {
  fRowEffects = AEffects ? AEffects : fTextEffectsHook.get();
}

TScriptInternalFunctionPointer TPixmoraClass::FindScriptHandler(QStringView AName) {
  const TScriptBuiltin builtin = fHandlers.Find(AName);
  // An unknown name gives an empty function object. A known one is bound to this engine, so the
  // caller passes only the remaining three arguments.
  if (!builtin) return {};
  return [this, builtin](QStringView& tmp, bool spaces, bool cse) {
    return builtin(*this, tmp, spaces, cse);
  };
}

TFunctionTreeHandler TPixmoraClass::FindFunctionTreeHandler(QStringView AName) {
  // The performance-counter leaves show only while the counters are available
  // (ntAdd answers whether the leaf is shown). On a double click a handler
  // answers whether it took the click; otherwise the editor inserts the call.
  // The leaf of Counter.Add opens the counter browser that the front-end
  // provides. The editor's other handlers come with the editor.
  if (AName.compare(u"FunctionTreeHandlerCheckPDHInitialized", Qt::CaseInsensitive) == 0)
    return [this](TFunctionTreeLeaf*, TFunctionTreeHandlerNotificationType AType) {
      // Every other notification answers false, so a double click on this leaf is never taken and
      // the editor inserts the call.
      return AType == ntAdd && fSystem->CountersAvailable();
    };
  if (AName.compare(u"FunctionTreeHandlerPDHAdd", Qt::CaseInsensitive) == 0)
    return [this](TFunctionTreeLeaf* ALeaf, TFunctionTreeHandlerNotificationType AType) {
      // Without counters both notifications answer false, so the leaf is hidden. With counters but
      // no browser set, the leaf shows and a click falls through so the editor inserts the call.
      if (!fSystem->CountersAvailable()) return false;
      if (AType == ntAdd) return true;
      if (!fSystem->OpenCounterBrowser) return false;
      fSystem->OpenCounterBrowser(ALeaf);
      return true;
    };
  // Any other name has no handler here.
  return {};
}
