/*
 * Drives the script engine without a physical display: a virtual controller with the given
 * geometry stands in for the hardware, and the engine's tick source reads a counter that RunFrame
 * advances. The constructor wires configuration, messages, output device, screen list, display
 * buffer and draw object into the engine. LoadCollection reads the screen definitions, EnterScreen
 * resets the per-screen state of the components, and RunFrame decodes and sends one frame. Check
 * runs one decode of a screen with error checking on and returns the interpreter's error list. The
 * destructor detaches what the constructor handed to the engine and removes the tick source.
 */
#include "render/offlinerenderer.h"

#include <QFileInfo>

#include "files/packagefile.h"
#include "files/pathrules.h"
#include "files/screendefinitionfile.h"
#include "platform/tickcount.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"

namespace {

// The clock starts well away from 0, which some delays read as "not started".
constexpr uint32_t FirstTick = 1000;

}  // namespace

// The loaded collection as scripts see it.
class TOfflineRenderer::TScreens : public TScriptScreenList {
 public:
  explicit TScreens(const TScreenConfig& AScreens) : fScreens(AScreens) {}
  int ScreenCount() const override { return fScreens.Count(); }
  QString ScreenTitle(int AIndex) const override {
    // An index with no screen yields an empty title or script rather than failing.
    return fScreens.Screen(AIndex) ? fScreens.Screen(AIndex)->title : QString();
  }
  QString ScreenScript(int AIndex) const override {
    return fScreens.Screen(AIndex) ? fScreens.Screen(AIndex)->cfg : QString();
  }
  int CurrentScreenIndex() const override { return fScreens.IndexOf(fScreens.currentscreen); }

 private:
  const TScreenConfig& fScreens;
};

// The virtual display as scripts see it.
class TOfflineRenderer::TDisplay : public TScriptDisplay {
 public:
  TDisplay(TOutputDevice& ADevice, const TConfigDevice& AConfiguration)
      : fDevice(ADevice), fConfiguration(AConfiguration) {}
  TScriptDisplayProperties DisplayProperties() const override {
    TScriptDisplayProperties d;
    const TOutputDeviceCapabilities capabilities = fDevice.Capabilities();
    // Each mode flag is its capability bit, and every size is read from the device on each call.
    d.TextMode = capabilities & dcTextMode;
    d.GraphicMode = capabilities & dcGraphicMode;
    d.ColorMode = capabilities & dcColorMode;
    d.TextColumns = int(fDevice.TextModeResolution().Width);
    d.TextRows = int(fDevice.TextModeResolution().Height);
    d.GraphicWidth = int(fDevice.GraphicModeResolution().Width);
    d.GraphicHeight = int(fDevice.GraphicModeResolution().Height);
    d.CustomCharCount = int(fDevice.CustomCharCount());
    d.BacklightSliderIntervalCount = int(fDevice.BacklightSliderIntervalCount());
    d.ContrastSliderIntervalCount = int(fDevice.ContrastSliderIntervalCount());
    // Vertical output comes from the device configuration, not from the capabilities the device
    // reports.
    d.VerticalOutput = fConfiguration.VerticalOutput();
    return d;
  }

 private:
  TOutputDevice& fDevice;
  const TConfigDevice& fConfiguration;
};

TOfflineRenderer::TOfflineRenderer(const QString& AApplicationFolder,
                                   const TVirtualDisplayGeometry& AGeometry,
                                   const QString& AConfigPath)
    : fUserInterface(nullptr, false) {
  // Without a configuration path the user folders are created in the temporary folder and no
  // configuration section is read, so every section keeps its initial values.
  TConfigSessionData& session = *fConfiguration.Session();
  session.SetPaths(AApplicationFolder,
                   AConfigPath.isEmpty() ? fTemporaryFolder.path() : AConfigPath);
  QString message;
  session.CreateUserFolders(message);
  if (!AConfigPath.isEmpty())
    for (const auto& section : fConfiguration.ManagerList())
      section->Read(session.Path.UserSpecific.Configuration, message);

  fTick = FirstTick;
  // Every tick the engine reads comes from fTick, so time advances only as frames are run; the
  // lambda captures this, which is why the destructor removes it.
  pixmora::platform::SetTickCountSource([this] { return fTick; });
  Package_Configure(AApplicationFolder, &fUserInterface);

  fEngine = std::make_unique<TPixmoraClass>(AApplicationFolder);
  fEngine->ReadScriptDefinitions();
  fEngine->SetConfiguration(&fConfiguration);
  fEngine->SetUserInterface(&fUserInterface);
  TScriptInterpreter& interpreter = fEngine->Interpreter();
  interpreter.AntiHangUpProtection = fConfiguration.Scripting()->AntiHangUpProtection();
  interpreter.AntiHangUpProtectionDelay = fConfiguration.Scripting()->AntiHangUpProtectionDelay();
  QString language = fConfiguration.Application()->Language();
  // An unset language falls back to English, and each message key is looked up in that language's
  // package section.
  if (language.isEmpty()) language = QStringLiteral("English");
  interpreter.se_messages.Load([language](const QString& AKey) {
    QString value;
    Package().Find(language, AKey, value);
    return value;
  });

  fController = std::make_unique<TVirtualController>(AGeometry);
  // The device is attached and initialised before the engine receives it and before the display
  // buffer is allocated against it.
  fDevice.Attach(fController->Exports(), fConfiguration.Device());
  fDevice.Init();
  fEngine->SetOutputDevice(&fDevice);
  fScreenList = std::make_unique<TScreens>(fScreens);
  fDisplay = std::make_unique<TDisplay>(fDevice, *fConfiguration.Device());
  fEngine->SetScreenList(fScreenList.get());
  fEngine->SetDisplay(fDisplay.get());
  fEngine->DisplayBuffer().Allocate(fConfiguration.Device(), &fDevice, true);
  // The draw object is sized to the virtual graphic resolution, the same geometry the controller
  // was built with.
  fEngine->Composition().CreateDrawObject(int32_t(AGeometry.GraphicWidth),
                                          int32_t(AGeometry.GraphicHeight));
  TCustomCharacters& characters = fEngine->CustomCharacters();
  characters.ScriptFolder = session.Path.UserSpecific.Script;
  TCustomCharacters::LoadSpecCharsEx(AApplicationFolder + QStringLiteral("/data/charset.cd"),
                                     characters.CharSetPatterns, characters.CharSetNames,
                                     AApplicationFolder);
}

TOfflineRenderer::~TOfflineRenderer() {
  // The engine drops its pointers to the device, screen list and display before the device is
  // unloaded and the tick source cleared.
  fEngine->SetOutputDevice(nullptr);
  fEngine->SetScreenList(nullptr);
  fEngine->SetDisplay(nullptr);
  fDevice.Unload(true);
  pixmora::platform::SetTickCountSource({});
}

bool TOfflineRenderer::LoadCollection(const QString& AFilename, QString& AError) {
  // The path is made absolute, so the collection folder kept for custom character files does not
  // depend on the working directory.
  const QString filename = QFileInfo(ToInternalPath(AFilename)).absoluteFilePath();
  QStringList warnings;
  if (!LoadScreenDefinitions(filename, fScreens, fConfiguration.Session()->Path.UserSpecific.Script,
                             &AError, &warnings))
    return false;
  // The folder is kept only on success; a failed load leaves the previous folder.
  fCollectionFolder = SeperatePathFromFilename(filename);
  return true;
}

int TOfflineRenderer::FindScreen(const QString& AIndexOrTitle) const {
  bool number = false;
  const int index = AIndexOrTitle.toInt(&number);
  // A number out of range is then looked up as a title, so "7" with five screens finds a screen
  // titled 7.
  if (number && index >= 0 && index < fScreens.Count()) return index;
  return fScreens.IndexOf(AIndexOrTitle);
}

uint32_t TOfflineRenderer::FrameInterval() const {
  // Priority 1 gives 1 tick and priority 3 gives 11: each priority level adds 5 ticks per frame.
  return uint32_t(5 * fConfiguration.Application()->ScriptExecution()->Priority() - 4);
}

void TOfflineRenderer::EnterScreen(int AIndex) {
  // This resets the state a screen change needs, down to the rotation and custom characters; the
  // interpreter's block start takes the current tick.
  fScreens.currentscreen = fScreens.Screen(AIndex);
  TFrameState& frame = fEngine->FrameState();
  frame.FullRefresh = true;
  frame.RunHeader = true;
  frame.GfxChanged = true;
  frame.FullRender = false;
  frame.SimpleRender = false;
  frame.FastPixelAccess = false;
  fEngine->Composition().GfxMode_SetDefaultFont();
  fEngine->Composition().ResetForScreen();
  fEngine->RowEffects().ResetOffsetAndAlignmentValues(true);
  fEngine->Refresh().ClearGfxVRAM();
  fEngine->Refresh().ResetForScreen();
  fEngine->DisplayBuffer().SetRotation(rmNone);
  fEngine->CustomCharacters().ResetForScreen(false);
  fEngine->Interpreter().BlockStartTick = fTick;
}

void TOfflineRenderer::RunFrame() {
  // The clock advances before decoding, so the first frame after entering a screen already sees
  // one interval passed since BlockStartTick.
  fTick += FrameInterval();
  fController->ResetFrameLog();
  TFrameState& frame = fEngine->FrameState();
  TDisplayRefresh& refresh = fEngine->Refresh();
  const TScreenData* screen = fScreens.currentscreen;
  // Without a current screen the rows are emptied and the display refreshed from them.
  if (!screen) {
    frame.RowList.clear();
    refresh.RefreshLCDScreen();
    return;
  }
  fEngine->Composition().DecodeScriptWithoutEffects(*screen, frame.RowList, frame.GfxRowList);
  TScriptInterpreter& interpreter = fEngine->Interpreter();
  // A script's skip request is used up by one frame: that frame sends neither custom character
  // changes nor a display refresh.
  if (interpreter.SkipRefresh) {
    interpreter.SkipRefresh = false;
    return;
  }
  fEngine->CustomCharacters().SendFrameChanges(screen->speccharfile, fCollectionFolder);
  refresh.RefreshLCDScreen();
}

QStringList TOfflineRenderer::Check(int AIndex) {
  // Entering the screen resets all per-screen state, so a check also resets the screen that was
  // running.
  EnterScreen(AIndex);
  const QString script = fScreens.currentscreen ? fScreens.currentscreen->cfg : QString();
  TScriptInterpreter& interpreter = fEngine->Interpreter();
  // The lambda holds its own copy of the script text; it maps error positions to lines only for
  // this check and is removed afterwards.
  interpreter.PositionToLine = [script](uint32_t APosition) {
    return PositionToLine(script, APosition);
  };
  interpreter.ErrorCheckRunning = true;
  QStringList rows;
  QStringList graphicRows;
  if (fScreens.currentscreen)
    fEngine->Composition().DecodeScriptWithoutEffects(*fScreens.currentscreen, rows, graphicRows);
  interpreter.ErrorCheckRunning = false;
  interpreter.PositionToLine = nullptr;
  return interpreter.ScriptErrorList;
}

int TOfflineRenderer::PositionToLine(const QString& AScript, uint32_t APosition) {
  const QStringList lines = AScript.split(QStringLiteral("\r\n"));
  qsizetype sum = 0;
  for (int i = 0; i < lines.size(); ++i) {
    sum += lines.at(i).size();
    if (sum >= qsizetype(APosition)) return i;
  }
  return int(lines.size()) - 1;
}
