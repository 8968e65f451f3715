#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

#include "config/configbase.h"
#include "device/outputdevice.h"
#include "device/virtualcontroller.h"
#include "engine/pixmoraclass.h"
#include "files/screendata.h"
#include "shell/headlessuserinterface.h"

// One problem the script check found in a screen.
struct TScriptProblem {
  int Row = 0;        // 1-based, in the screen's script
  int Column = 0;     // 0-based, in that row
  bool Error = true;  // else a warning
  QString Text;       // what is wrong, without the row
};

// An error line of the check ("row,type#Row row - text") taken apart; the
// column stays 0.
TScriptProblem ParseScriptErrorLine(const QString& ALine);

// Runs the real engine against an in-process virtual display, frame after
// frame, with a clock it drives itself so timed behaviour is reproducible:
// what `pixmoractl render` and `check`, the tests and the benchmarks use. The
// engine's own frame cycle runs each frame, so screen changes and transitions
// play as they do in the application.
class TOfflineRenderer {
 public:
  // AConfigPath: the user data folder whose settings are read; empty: default
  // settings in a temporary folder.
  TOfflineRenderer(const QString& AApplicationFolder, const TVirtualDisplayGeometry& AGeometry,
                   const QString& AConfigPath = QString());
  ~TOfflineRenderer();

  // Loads a script collection; false with the reason (a missing, empty or
  // binary file, a folder). AWarnings receives the faults the reader recovered from.
  bool LoadCollection(const QString& AFilename, QString& AError, QStringList* AWarnings = nullptr);
  // Loads a collection from its lines (as an editor holds them); AFilename
  // names it in warnings and gives the folder that custom-character files are
  // found in. False when the lines hold no screen.
  bool LoadCollectionLines(const QStringList& ALines, const QString& AFilename, QString& AError,
                           QStringList* AWarnings = nullptr);
  // The index of a screen named by its index or its title; -1 when there is none.
  int FindScreen(const QString& AIndexOrTitle) const;
  const TScreenConfig& Screens() const { return fScreens; }

  // Makes screen AIndex current as a screen change does: the next frame runs
  // its header, sends its custom characters and refreshes everything.
  void EnterScreen(int AIndex);
  // Runs one frame: the clock moves on by the frame interval first.
  void RunFrame();
  // The script check of a screen: composes it once with every block run and
  // nothing sent; the error lines.
  QStringList Check(int AIndex);
  // The same check with each problem's row and column.
  std::vector<TScriptProblem> CheckProblems(int AIndex);

  // The frame interval of the settings in milliseconds.
  uint32_t FrameInterval() const;
  uint32_t Tick() const { return fTick; }

  TPixmoraClass& Engine() { return *fEngine; }
  TVirtualController& Controller() { return *fController; }
  TOutputDevice& Device() { return fEngine->OutputDevice(); }
  TConfigBase& Configuration() { return fEngine->Config(); }
  THeadlessUserInterface& UserInterface() { return fUserInterface; }

 private:
  // The 0-based line of the script that a script position lies on.
  static int PositionToLine(const QString& AScript, uint32_t APosition);
  QStringList RunCheck(int AIndex, std::vector<uint32_t>* APositions);

  QTemporaryDir fTemporaryFolder;
  THeadlessUserInterface fUserInterface;
  std::unique_ptr<TPixmoraClass> fEngine;
  std::unique_ptr<TVirtualController> fController;
  TScreenConfig fScreens;
  uint32_t fTick = 0;
  uint32_t fLastCounterCollection = 0;
  // Real time since the frame (or check) began; invalid between frames.
  QElapsedTimer fFrameClock;
};
