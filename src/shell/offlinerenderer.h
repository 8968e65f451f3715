#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "config/configbase.h"
#include "device/outputdevice.h"
#include "device/virtualcontroller.h"
#include "engine/pixmoraclass.h"
#include "files/screendata.h"
#include "shell/headlessuserinterface.h"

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
