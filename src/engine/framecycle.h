#pragma once

#include <QStringList>
#include <QTimer>
#include <cstdint>

#include "engine/screentransition.h"

class TConfigBase;
class TScreenConfig;
class TScreenData;
class TScriptEngineTree;
class TScriptInterpreter;
class TDisplayBuffer;
class TFrameState;

// What the frame cycle needs from the rest of the program: composition,
// custom characters, refresh and the device below it, and the front-end above
// it. The engine object implements it for a running Pixmora; every call has a
// harmless default, so a test implements only what it watches.
class TFrameCycleHost {
 public:
  virtual ~TFrameCycleHost() = default;

  // --- Rendering and device -----------------------------------------------------
  virtual bool ReadyToReceive() { return true; }
  // Composes a screen into text rows and graphic rows (scripts run).
  virtual void Compose(TScreenData& /*AScreen*/, QStringList& /*ARows*/,
                       QStringList& /*AGfxRows*/) {}
  virtual void RefreshLCDScreen() {}
  // Loads the current screen's custom characters afresh and sends them.
  virtual void LoadScreenCustomChars() {}
  // The end of a frame: the screen's custom characters when a reload is due,
  // else those scripts changed.
  virtual void SendFrameCustomChars() {}
  // Empties the animation lists, and the custom-character store (a reload
  // then follows) when AStore.
  virtual void ClearCustomChars(bool /*AStore*/) {}
  // The rendering and device parts of the per-screen reset.
  virtual void ResetScreenState() {}
  virtual void LCD_Initialize(bool /*AClear*/, bool /*ACallLCDInit*/) {}
  virtual void PluginCleanUp() {}
  virtual void PublishSharedState() {}
  virtual bool CodeBuffer_Add(uint32_t /*ACode*/) { return false; }
  // False when there is no key circuit to read.
  virtual bool ReadPort(uint16_t /*APort*/, uint8_t& /*AValue*/) { return false; }
  virtual void InitPortDriver() {}
  virtual void SetBacklightState(int /*AState*/) {}
  virtual TDisplayBuffer* DisplayBuffer() { return nullptr; }
  virtual TDisplayBuffer* MorphingBuffer() { return nullptr; }
  // Text columns and rows of the display.
  virtual void TextResolution(int& ACols, int& ARows) { ACols = ARows = 0; }

  // --- Front-end ----------------------------------------------------------------
  // A screen change happened: the scripting settings keep the current screen.
  virtual void WriteScriptingSection() {}
  virtual void PlayWindowMessageSound() {}
  virtual void Minimize() {}
  virtual void Quit() {}
  // The frames-per-second label.
  virtual void ShowFrameRate(const QString& /*AText*/) {}
  // The run button's state changed (caption, hint).
  virtual void RunStateChanged(bool /*ARunning*/) {}

  // --- Upload -------------------------------------------------------------------
  // The FTP upload chain: started (at once) when scripts run, ended when they
  // stop or pause; ATerminate also ends a running transfer.
  virtual void StartFTPUpload() {}
  virtual void EndFTPUpload(bool /*ATerminate*/) {}
};

// The heartbeat: a timer whose ticks poll the key circuit and, when the
// display is ready, run one frame of the current screen; the one road by which
// every screen change goes (with its transitions); the run, stop and pause
// states; frames per second.
//
// Everything outside the cycle is reached through its host, so the cycle can
// be driven by tests and by the offline renderer without a window.
class TFrameCycle {
 public:
  // Code of the window message that carries remote commands.
  static constexpr int RemoteCommandMessage = 1024;
  // Interval of the frames-per-second update.
  static constexpr int FrameRateInterval = 1000;

  TFrameCycle(TFrameCycleHost& AHost, TScriptEngineTree& ATree, TScriptInterpreter& AInterpreter,
              TFrameState& AState);

  // Replaces the host (tests watch the cycle through their own); null restores
  // the one given at construction.
  void SetHost(TFrameCycleHost* AHost) { fHost = AHost ? AHost : &fOwnHost; }
  TFrameCycleHost& Host() const { return *fHost; }

  void SetScreens(TScreenConfig* AScreens) { fScreens = AScreens; }
  void SetConfig(TConfigBase* AConfig) { fConfig = AConfig; }
  TScreenConfig* Screens() const { return fScreens; }
  TConfigBase* Config() const { return fConfig; }

  void TimerTimer();
  void DrawDisplayStatus();
  bool ChangeDisplay(int value, bool init, bool effects, bool CallLCDInit);
  void Init_ChangeDisplay();
  void SetScreenByIndex(int AIndex);
  void SetTimerConfigInterval();
  // Ends a count of frames per second (once a second while the cycle runs).
  void LCDRRTimerTimer();
  void ScriptToLCD(int AIndex);
  int ScreenCount() const;
  int IndexOfScreen(const QString& ATitle) const;

  // Run states: stopped, running, paused.
  bool Running() const { return fToggled; }
  bool Paused() const { return fToggled && !fTimer.isActive(); }
  void Btn_ToggleClick(bool APressed);
  void Btn_PauseClick();

  // The frame timer itself, for the start-up and shutdown steps.
  bool TimerActive() const { return fTimer.isActive(); }
  void StartTimer() { fTimer.start(); }
  void StopTimer() { fTimer.stop(); }
  int TimerInterval() const { return fTimer.interval(); }
  void SetTimerInterval(int AMilliseconds) { fTimer.setInterval(AMilliseconds); }
  void StopFrameRateTimer() { fFrameRateTimer.stop(); }
  // Frames counted since the last frames-per-second update, and that update's count.
  int FrameCounter() const { return fFrameCounter; }
  int LastFrameRate() const { return fLastFrameRate; }
  // Sets the count the once-a-second update leaves (tests of what scripts read).
  void SetLastFrameRate(int AFrameRate) { fLastFrameRate = AFrameRate; }

  int CurrentScreenIndex() const { return fCurrentScreenIndex; }
  // Chooses the screen the next start shows, without changing to it.
  void SetCurrentScreenIndex(int AIndex) { fCurrentScreenIndex = AIndex; }
  // True while a screen change is carried out (scripts may run during it).
  bool ChangeInProgress() const { return fChangeInProgress; }
  // Marks a screen change as under way, as while scripts run inside one (tests of
  // what scripts do meanwhile).
  void SetChangeInProgress(bool AInProgress) { fChangeInProgress = AInProgress; }
  // The first frames after start-up do not initialise the display again.
  void SetStartingUp(bool AStartingUp) { fStartingUp = AStartingUp; }
  // The next screen change keeps the plugins' state.
  void AvoidNextPluginCleanUp() { fAvoidPluginCleanUp = true; }

  const TScreenTransition& Transition() const { return fTransition; }
  // Ends a running transition at once.
  void StopTransition() { fTransition.Stop(); }
  // "Title=Kind,Speed" for every registered transition, first registration first.
  const QStringList& TransitionRegistry() const { return fTransitionRegistry; }

  // Window-message commands 1 to 10; others only play the sound. False when
  // the command is unknown or did nothing (no such screen, a full code buffer,
  // a backlight state out of range). Quitting follows once the event loop turns.
  bool RemoteCommand(int ACommand, int AArgument);
  // A frame is being composed.
  bool InFrame() const { return fInFrame; }

  // The screen change a script asks for after a delay; false when the target
  // names no screen.
  bool ChangeScript(int32_t ADelay, const QString& ATarget, bool ARestart);
  // Registers a transition to the screen ATitle (speed already read).
  void RegisterTransition(const QString& ATitle, const QString& AKind, int32_t ASpeed);

 private:
  void StartFrameRate();
  void ScheduleFrameRateTimer();
  TScreenData* CurrentScreen() const;
  void PollKeyCircuit();
  void StartTransition(TTransitionKind AKind, int AValue, int ASpeed);
  bool FindRegisteredTransition(int AValue, TTransitionKind& AKind, int& ASpeed) const;
  void TransitionFrame();
  void TextResolution(int& ACols, int& ARows) const;
  void SetTransitionKind(TTransitionKind AKind);

  TFrameCycleHost& fOwnHost;
  TFrameCycleHost* fHost;
  TScriptEngineTree& fTree;
  TScriptInterpreter& fInterpreter;
  TFrameState& fState;
  TScreenConfig* fScreens = nullptr;
  TConfigBase* fConfig = nullptr;
  bool fToggled = false;

  QTimer fTimer;
  // Ends the frame-rate counts only while the frames stall; the frame ticks end
  // them at fFrameRateDue (a GetTickCount time).
  QTimer fFrameRateTimer;
  uint32_t fFrameRateDue = 0;
  int fCurrentScreenIndex = 0;
  int fFrameCounter = 0;
  int fLastFrameRate = 0;
  TScreenTransition fTransition;
  QStringList fTransitionRegistry;
  bool fChangeInProgress = false;
  bool fAvoidPluginCleanUp = false;
  bool fStartingUp = false;
  uint32_t fChangeScriptStart = 0;
  int64_t fLastKeyTick = -1;
  bool fInFrame = false;
};
