#include "shell/offlinerenderer.h"

#include <QFileInfo>

#include "engine/framecycle.h"
#include "engine/systemservices.h"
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

TOfflineRenderer::TOfflineRenderer(const QString& AApplicationFolder,
                                   const TVirtualDisplayGeometry& AGeometry,
                                   const QString& AConfigPath)
    : fUserInterface(nullptr, false) {
  fTick = FirstTick;
  // The clock stands still during a frame, so that timed behaviour repeats
  // exactly; once a frame has run longer than the hang-up guard allows, it
  // moves on by the real time spent, so that the guard stops the frame as it
  // does in the application.
  pixmora::platform::SetTickCountSource([this] {
    if (fEngine && fFrameClock.isValid()) {
      const TScriptInterpreter& interpreter = fEngine->Interpreter();
      const qint64 spent = fFrameClock.elapsed();
      if (interpreter.AntiHangUpProtection &&
          spent > qint64(interpreter.AntiHangUpProtectionDelay) * 1000)
        return fTick + uint32_t(spent);
    }
    return fTick;
  });
  fEngine = std::make_unique<TPixmoraClass>(AApplicationFolder);
  TConfigBase& configuration = fEngine->Config();
  TConfigSessionData& session = *configuration.Session();
  session.SetPaths(AApplicationFolder,
                   AConfigPath.isEmpty() ? fTemporaryFolder.path() : AConfigPath);
  QString message;
  session.CreateUserFolders(message);
  if (!AConfigPath.isEmpty())
    for (const auto& section : configuration.ManagerList())
      section->Read(session.Path.UserSpecific.Configuration, message);
  // Rendering never changes the user's settings.
  configuration.OnWrite = [](TConfigManager*, bool& ACancel) { ACancel = true; };

  Package_Configure(AApplicationFolder, &fUserInterface);
  fEngine->ReadScriptDefinitions();
  fEngine->SetUserInterface(&fUserInterface);
  TScriptInterpreter& interpreter = fEngine->Interpreter();
  interpreter.AntiHangUpProtection = configuration.Scripting()->AntiHangUpProtection();
  interpreter.AntiHangUpProtectionDelay = configuration.Scripting()->AntiHangUpProtectionDelay();
  QString language = configuration.Application()->Language();
  if (language.isEmpty()) language = QStringLiteral("English");
  fEngine->LoadScriptErrorTexts(language);

  fController = std::make_unique<TVirtualController>(AGeometry);
  TOutputDevice& device = fEngine->OutputDevice();
  device.Attach(fController->Exports(), configuration.Device());
  device.Init();
  fEngine->AllocateDisplayBuffers();
  fEngine->FrameCycle().SetTimerConfigInterval();
  TCustomCharacters& characters = fEngine->CustomCharacters();
  characters.ScriptFolder = session.Path.UserSpecific.Script;
  TCustomCharacters::LoadSpecCharsEx(AApplicationFolder + QStringLiteral("/data/charset.cd"),
                                     characters.CharSetPatterns, characters.CharSetNames,
                                     AApplicationFolder);
  // The counters collect once a second of the renderer's own clock (RunFrame).
  if (fEngine->System().Counters().PDH_Init()) fEngine->System().Counters().PDH_CollectQueryData();
  fLastCounterCollection = fTick;
}

TOfflineRenderer::~TOfflineRenderer() {
  fEngine->SetScreens(nullptr, QString());
  fEngine->OutputDevice().Unload(true);
  fEngine.reset();
  pixmora::platform::SetTickCountSource({});
}

bool TOfflineRenderer::LoadCollection(const QString& AFilename, QString& AError,
                                      QStringList* AWarnings) {
  const QString filename = QFileInfo(ToInternalPath(AFilename)).absoluteFilePath();
  AError = CollectionFileProblem(filename);
  if (!AError.isEmpty()) return false;
  QStringList warnings;
  if (!LoadScreenDefinitions(filename, fScreens,
                             Configuration().Session()->Path.UserSpecific.Script, &AError,
                             &warnings))
    return false;
  if (AWarnings) *AWarnings = warnings;
  if (fScreens.Count() == 0) {
    AError =
        AFilename + QStringLiteral(" holds no screens; a screen begins with a line //ScreenDef");
    return false;
  }
  fEngine->SetScreens(&fScreens, SeperatePathFromFilename(filename));
  return true;
}

int TOfflineRenderer::FindScreen(const QString& AIndexOrTitle) const {
  bool number = false;
  const int index = AIndexOrTitle.toInt(&number);
  if (number && index >= 0 && index < fScreens.Count()) return index;
  return fScreens.IndexOf(AIndexOrTitle);
}

uint32_t TOfflineRenderer::FrameInterval() const {
  return uint32_t(5 * fEngine->Config().Application()->ScriptExecution()->Priority() - 4);
}

void TOfflineRenderer::EnterScreen(int AIndex) {
  TFrameCycle& cycle = fEngine->FrameCycle();
  // Entering a screen on purpose plays no transition.
  cycle.StopTransition();
  cycle.ChangeDisplay(AIndex, false, false, true);
}

void TOfflineRenderer::RunFrame() {
  fTick += FrameInterval();
  if (fTick - fLastCounterCollection >= uint32_t(TSystemServices::CounterTimerInterval)) {
    fLastCounterCollection = fTick;
    fEngine->System().Counters().PDH_CollectQueryData();
  }
  fController->ResetFrameLog();
  fFrameClock.start();
  fEngine->FrameCycle().TimerTimer();
  fFrameClock.invalidate();
}

QStringList TOfflineRenderer::Check(int AIndex) {
  fFrameClock.start();
  EnterScreen(AIndex);
  const QString script = fScreens.currentscreen ? fScreens.currentscreen->cfg : QString();
  TScriptInterpreter& interpreter = fEngine->Interpreter();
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
  fFrameClock.invalidate();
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
