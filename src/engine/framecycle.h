#pragma once

#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "engine/screentransition.h"

class TConfigBase;
class TScreenConfig;
class TScreenData;
class TScriptEngineTree;
class TScriptInterpreter;
class TDisplayBuffer;
class TFrameState;

// The heartbeat: a timer whose ticks poll the key circuit and, when the
// display is ready, run one frame of the current screen; the one road by which
// every screen change goes (with its transitions); the run, stop and pause
// states; frames per second.
//
// What the frame needs from rendering and the device is reached through
// THooks, so the cycle itself can be driven by tests and by the offline
// renderer without a window.
class TFrameCycle {
 public:
  struct THooks {
    std::function<bool()> ReadyToReceive;
    // Composes a screen into text rows and graphic rows (scripts run).
    std::function<void(TScreenData& AScreen, QStringList& ARows, QStringList& AGfxRows)> Compose;
    std::function<void()> RefreshLCDScreen;
    // Loads the current screen's custom characters afresh and sends them.
    std::function<void()> LoadScreenCustomChars;
    // The end of a frame: the screen's custom characters when a reload is due,
    // else those scripts changed.
    std::function<void()> SendFrameCustomChars;
    // Empties the animation lists, and the custom-character store (a reload
    // then follows) when AStore.
    std::function<void(bool AStore)> ClearCustomChars;
    // The rendering and device parts of the per-screen reset.
    std::function<void()> ResetScreenState;
    std::function<void(bool AClear, bool ACallLCDInit)> LCD_Initialize;
    std::function<void()> PluginCleanUp;
    std::function<void()> WriteScriptingSection;
    std::function<void()> PublishSharedState;
    std::function<bool(uint32_t ACode)> CodeBuffer_Add;
    std::function<uint8_t(uint16_t APort)> ReadPort;
    std::function<void()> InitPortDriver;
    std::function<void(int AState)> SetBacklightState;
    std::function<void()> Minimize;
    std::function<void()> Quit;
    std::function<void()> PlayWindowMessageSound;
    std::function<TDisplayBuffer*()> DisplayBuffer;
    std::function<TDisplayBuffer*()> MorphingBuffer;
    // Text columns and rows of the display.
    std::function<void(int& ACols, int& ARows)> TextResolution;
    // The frames-per-second label.
    std::function<void(const QString& AText)> ShowFrameRate;
    // The FTP upload chain: started (at once) when scripts run, ended when
    // they stop or pause; ATerminate also ends a running transfer.
    std::function<void()> StartFTPUpload;
    std::function<void(bool ATerminate)> EndFTPUpload;
    // The run button's state changed (caption, hint).
    std::function<void(bool ARunning)> RunStateChanged;
  };

  // Code of the window message that carries remote commands.
  static constexpr int RemoteCommandMessage = 1024;
  // Interval of the frames-per-second update.
  static constexpr int FrameRateInterval = 1000;

  TFrameCycle(TScriptEngineTree& ATree, TScriptInterpreter& AInterpreter, TFrameState& AState);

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
  void LCDRRTimerTimer();
  void ScriptToLCD(int AIndex);
  int ScreenCount() const;
  int IndexOfScreen(const QString& ATitle) const;

  // Run states: stopped, running, paused.
  bool Running() const { return fToggled; }
  bool Paused() const { return fToggled && !Timer.isActive(); }
  void Btn_ToggleClick(bool APressed);
  void Btn_PauseClick();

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

  QTimer Timer;
  QTimer LCDRRTimer;
  THooks Hooks;
  int CurrentScreenIndex = 0;
  int FrameCounter = 0;
  int LastFrameRate = 0;
  TScreenTransition Transition;
  QStringList TransitionRegistry;
  bool ChangeInProgress = false;
  bool AvoidPluginCleanUp = false;
  bool StartingUp = false;
  uint32_t ChangeScriptStart = 0;
  int64_t LastKeyTick = -1;

 private:
  TScreenData* CurrentScreen() const;
  void PollKeyCircuit();
  void StartTransition(TTransitionKind AKind, int AValue, int ASpeed);
  bool FindRegisteredTransition(int AValue, TTransitionKind& AKind, int& ASpeed) const;
  void TransitionFrame();
  void TextResolution(int& ACols, int& ARows) const;
  void SetTransitionKind(TTransitionKind AKind);

  TScriptEngineTree& fTree;
  TScriptInterpreter& fInterpreter;
  TFrameState& fState;
  TScreenConfig* fScreens = nullptr;
  TConfigBase* fConfig = nullptr;
  bool fToggled = false;
  bool fInFrame = false;
};
