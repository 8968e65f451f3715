/*
 * Drives a private engine against a virtual controller, using a tick it advances itself. The
 * constructor installs the tick source, prepares the settings with every write cancelled, attaches
 * the device and loads the character set. LoadCollection or LoadCollectionLines fills fScreens and
 * hands them to the engine. EnterScreen chooses a screen, and each RunFrame advances the tick and
 * runs one frame-cycle step. Check and CheckProblems compose a screen once in check mode and turn
 * the positions the interpreter reports into rows and columns. The destructor clears the tick
 * source that refers to this object.
 */
#include "shell/offlinerenderer.h"

#include <QFileInfo>
#include <algorithm>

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

// For example "5,0#Row 5 - bad call" gives Row 5, Error true and Text "bad call". Without " - "
// after the '#', the text is everything after the '#'.
TScriptProblem ParseScriptErrorLine(const QString& ALine) {
  TScriptProblem problem;
  const qsizetype comma = ALine.indexOf(u',');
  const qsizetype hash = ALine.indexOf(u'#');
  problem.Row = ALine.left(comma).toInt();
  // Only a type field of exactly "1" makes a warning. A missing comma or '#' leaves Error true.
  if (comma >= 0 && hash > comma) problem.Error = ALine.mid(comma + 1, hash - comma - 1) != u"1";
  const qsizetype dash = ALine.indexOf(QStringLiteral(" - "), hash);
  problem.Text = dash >= 0 ? ALine.mid(dash + 3) : ALine.mid(hash + 1);
  return problem;
}

TOfflineRenderer::TOfflineRenderer(const QString& AApplicationFolder,
                                   const TVirtualDisplayGeometry& AGeometry,
                                   const QString& AConfigPath)
    : fUserInterface(nullptr, false) {
  // FirstTick is taken before the tick source is installed, so the first reading is already away
  // from 0.
  fTick = FirstTick;
  // The clock stands still during a frame, so that timed behaviour repeats
  // exactly; once a frame has run longer than the hang-up guard allows, it
  // moves on by the real time spent, so that the guard stops the frame as it
  // does in the application.
  pixmora::platform::SetTickCountSource([this] {
    // Between frames fFrameClock is invalid and the tick stands still. For example, with a guard
    // delay of 2 s and 2500 ms spent in a frame, the source returns fTick + 2500.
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
  // An empty AConfigPath puts the user folders into the temporary folder, and no section is read,
  // so the defaults apply.
  session.SetPaths(AApplicationFolder,
                   AConfigPath.isEmpty() ? fTemporaryFolder.path() : AConfigPath);
  QString message;
  session.CreateUserFolders(message);
  if (!AConfigPath.isEmpty())
    for (const auto& section : configuration.ManagerList())
      section->Read(session.Path.UserSpecific.Configuration, message);
  // Rendering never changes the user's settings.
  configuration.OnWrite = [](TConfigManager*, bool& ACancel) { ACancel = true; };

  // The package reader reports through the headless front-end, which keeps messages off standard
  // error because it was built with false.
  Package_Configure(AApplicationFolder, &fUserInterface);
  fEngine->ReadScriptDefinitions();
  fEngine->SetUserInterface(&fUserInterface);
  TScriptInterpreter& interpreter = fEngine->Interpreter();
  // These two settings are what the tick source reads to decide when a frame has run too long.
  interpreter.AntiHangUpProtection = configuration.Scripting()->AntiHangUpProtection();
  interpreter.AntiHangUpProtectionDelay = configuration.Scripting()->AntiHangUpProtectionDelay();
  QString language = configuration.Application()->Language();
  // An empty language setting falls back to English error texts.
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
  // Collection timing starts at the initial tick, so the next collection comes once RunFrame has
  // advanced the tick by CounterTimerInterval.
  fLastCounterCollection = fTick;
}

TOfflineRenderer::~TOfflineRenderer() {
  // The engine lets go of fScreens and the device is unloaded while the engine still exists. The
  // tick source is cleared last, so no later reading reaches this destroyed object.
  fEngine->SetScreens(nullptr, QString());
  fEngine->OutputDevice().Unload(true);
  fEngine.reset();
  pixmora::platform::SetTickCountSource({});
}

bool TOfflineRenderer::LoadCollection(const QString& AFilename, QString& AError,
                                      QStringList* AWarnings) {
  // A relative name is made absolute. CollectionFileProblem gives an empty text when the file can
  // be read.
  const QString filename = QFileInfo(ToInternalPath(AFilename)).absoluteFilePath();
  AError = CollectionFileProblem(filename);
  if (!AError.isEmpty()) return false;
  QStringList warnings;
  if (!LoadScreenDefinitions(filename, fScreens,
                             Configuration().Session()->Path.UserSpecific.Script, &AError,
                             &warnings))
    return false;
  if (AWarnings) *AWarnings = warnings;
  // A file that parses but holds no //ScreenDef line is refused.
  if (fScreens.Count() == 0) {
    AError =
        AFilename + QStringLiteral(" holds no screens; a screen begins with a line //ScreenDef");
    return false;
  }
  // The engine also receives the collection's folder, which LoadCollectionLines documents as where
  // custom-character files are found.
  fEngine->SetScreens(&fScreens, SeperatePathFromFilename(filename));
  return true;
}

bool TOfflineRenderer::LoadCollectionLines(const QStringList& ALines, const QString& AFilename,
                                           QString& AError, QStringList* AWarnings) {
  // The engine is detached before fScreens is refilled. When the lines hold no screen, it stays
  // detached.
  fEngine->SetScreens(nullptr, QString());
  const QString filename = QFileInfo(ToInternalPath(AFilename)).absoluteFilePath();
  QStringList warnings;
  ReadScreenDefinitions(ALines, fScreens, filename, &warnings);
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
  // A number in range is an index. An out-of-range number such as "99" with 5 screens, or any
  // other text, is looked up as a title.
  const int index = AIndexOrTitle.toInt(&number);
  if (number && index >= 0 && index < fScreens.Count()) return index;
  return fScreens.IndexOf(AIndexOrTitle);
}

uint32_t TOfflineRenderer::FrameInterval() const {
  // Priority p gives 5p − 4 ms: priority 1 gives 1 ms, priority 4 gives 16 ms.
  return uint32_t(5 * fEngine->Config().Application()->ScriptExecution()->Priority() - 4);
}

void TOfflineRenderer::EnterScreen(int AIndex) {
  TFrameCycle& cycle = fEngine->FrameCycle();
  // Entering a screen on purpose plays no transition.
  cycle.StopTransition();
  cycle.ChangeDisplay(AIndex, false, false, true);
}

void TOfflineRenderer::RunFrame() {
  // The tick moves before the frame runs, so the first frame sees FirstTick plus one interval.
  fTick += FrameInterval();
  // Unsigned subtraction keeps the difference right even after the 32-bit tick wraps.
  if (fTick - fLastCounterCollection >= uint32_t(TSystemServices::CounterTimerInterval)) {
    fLastCounterCollection = fTick;
    fEngine->System().Counters().PDH_CollectQueryData();
  }
  fController->ResetFrameLog();
  // Real time is measured only around TimerTimer, so the hang-up guard in the tick source can act
  // only inside a frame.
  fFrameClock.start();
  fEngine->FrameCycle().TimerTimer();
  fFrameClock.invalidate();
}

QStringList TOfflineRenderer::Check(int AIndex) {
  return RunCheck(AIndex, nullptr);
}

std::vector<TScriptProblem> TOfflineRenderer::CheckProblems(int AIndex) {
  std::vector<uint32_t> positions;
  const QStringList lines = RunCheck(AIndex, &positions);
  // The script is read after RunCheck, because RunCheck is what makes the screen current.
  const QString script = fScreens.currentscreen ? fScreens.currentscreen->cfg : QString();
  const QStringList rows = script.split(QStringLiteral("\r\n"));
  std::vector<TScriptProblem> problems;
  problems.reserve(size_t(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    TScriptProblem problem = ParseScriptErrorLine(lines.at(i));
    // The position counts the characters of the script without its line
    // breaks; the column is what is left of it after the rows before.
    if (i < qsizetype(positions.size()) && problem.Row >= 1 && problem.Row <= rows.size()) {
      qsizetype before = 0;
      for (int row = 0; row < problem.Row - 1; ++row) before += rows.at(row).size();
      problem.Column = int(std::clamp<qsizetype>(qsizetype(positions[size_t(i)]) - before, 0,
                                                 rows.at(problem.Row - 1).size()));
    }
    problems.push_back(std::move(problem));
  }
  return problems;
}

QStringList TOfflineRenderer::RunCheck(int AIndex, std::vector<uint32_t>* APositions) {
  // The frame clock runs during the check as well, so the hang-up guard can stop a runaway script
  // here too.
  fFrameClock.start();
  EnterScreen(AIndex);
  const QString script = fScreens.currentscreen ? fScreens.currentscreen->cfg : QString();
  TScriptInterpreter& interpreter = fEngine->Interpreter();
  // Each error asks for its line once, in the order of the list.
  interpreter.PositionToLine = [script, APositions](uint32_t APosition) {
    if (APositions) APositions->push_back(APosition);
    return PositionToLine(script, APosition);
  };
  // Check mode is set only around this single composition, which fills rows and graphicRows only
  // to run every block.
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

// Sums the line lengths without the CRLF breaks and returns the first line whose end reaches the
// position. With "ab\r\ncdef", positions 0–2 give 0 and 3–6 give 1. Any position past the end
// gives the last line.
int TOfflineRenderer::PositionToLine(const QString& AScript, uint32_t APosition) {
  const QStringList lines = AScript.split(QStringLiteral("\r\n"));
  qsizetype sum = 0;
  for (int i = 0; i < lines.size(); ++i) {
    sum += lines.at(i).size();
    if (sum >= qsizetype(APosition)) return i;
  }
  return int(lines.size()) - 1;
}
