#include "engine/framecycle.h"

#include <cmath>

#include "config/configapplication.h"
#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configscripting.h"
#include "files/screendata.h"
#include "platform/tickcount.h"
#include "render/framestate.h"
#include "script/scriptenginetree.h"
#include "script/scriptinterpreter.h"

namespace {
// Frame interval = 5 x priority - 4 milliseconds; priority 1..40.
constexpr int DefaultPriority = 20;
constexpr int MinPriority = 1;
constexpr int MaxPriority = 40;
// The device bits of a key-circuit code (idLCDKeys in the top four bits).
constexpr uint32_t KeyCircuitDevice = 0x10000000;
}  // namespace

TFrameCycle::TFrameCycle(TScriptEngineTree& ATree, TScriptInterpreter& AInterpreter,
                         TFrameState& AState)
    : fTree(ATree), fInterpreter(AInterpreter), fState(AState) {
  QObject::connect(&Timer, &QTimer::timeout, [this] { TimerTimer(); });
  LCDRRTimer.setInterval(FrameRateInterval);
  QObject::connect(&LCDRRTimer, &QTimer::timeout, [this] { LCDRRTimerTimer(); });
  SetTimerConfigInterval();
}

int TFrameCycle::ScreenCount() const {
  return fScreens ? fScreens->Count() : 0;
}

int TFrameCycle::IndexOfScreen(const QString& ATitle) const {
  return fScreens ? fScreens->IndexOf(ATitle) : -1;
}

TScreenData* TFrameCycle::CurrentScreen() const {
  return fScreens ? fScreens->currentscreen : nullptr;
}

void TFrameCycle::SetScreenByIndex(int AIndex) {
  if (fScreens) fScreens->currentscreen = fScreens->Screen(AIndex);
}

void TFrameCycle::SetTimerConfigInterval() {
  int priority = DefaultPriority;
  if (fConfig) priority = fConfig->Application()->ScriptExecution()->Priority();
  priority = std::clamp(priority, MinPriority, MaxPriority);
  Timer.setInterval(5 * priority - 4);
}

void TFrameCycle::TextResolution(int& ACols, int& ARows) const {
  ACols = ARows = 0;
  if (Hooks.TextResolution) Hooks.TextResolution(ACols, ARows);
}

void TFrameCycle::TimerTimer() {
  if (fInFrame) return;
  try {
    PollKeyCircuit();
    if (!Hooks.ReadyToReceive || Hooks.ReadyToReceive()) {
      DrawDisplayStatus();
      ++FrameCounter;
    }
  } catch (...) {
    // A failing tick must not stop the cycle; the port driver is made anew.
    if (Hooks.InitPortDriver) Hooks.InitPortDriver();
  }
}

void TFrameCycle::PollKeyCircuit() {
  if (!fConfig || !fConfig->Device()->LCDKeyCircuitEnabled() || !Hooks.ReadPort) return;
  const TConfigDevice& device = *fConfig->Device();
  const uint32_t now = pixmora::platform::GetTickCount();
  if (LastKeyTick != -1 && now - uint32_t(LastKeyTick) <= device.LCDKeyCircuitDelay()) return;
  const uint8_t value = Hooks.ReadPort(uint16_t(device.LCDKeyCircuitPort() + 1)) >> 4;
  if (value == device.LCDKeyCircuitDefaultValue()) return;
  if (Hooks.CodeBuffer_Add) Hooks.CodeBuffer_Add(value | KeyCircuitDevice);
  LastKeyTick = now;
}

void TFrameCycle::DrawDisplayStatus() {
  // A frame never starts inside another one: a script waiting for the network
  // keeps the event loop turning, and a message may ask for a frame meanwhile.
  if (fInFrame) return;
  fInFrame = true;
  const struct TFrameEnd {
    bool& InFrame;
    ~TFrameEnd() { InFrame = false; }
  } frameEnd{fInFrame};
  TScreenData* screen = CurrentScreen();
  if (!screen || ScreenCount() == 0) {
    fState.RowList.clear();
    if (Hooks.RefreshLCDScreen) Hooks.RefreshLCDScreen();
    return;
  }
  if (!Transition.Running()) {
    if (Hooks.Compose) Hooks.Compose(*screen, fState.RowList, fState.GfxRowList);
  } else {
    TransitionFrame();
    if (Transition.Finished()) {
      SetTransitionKind(tkNone);
      if (Hooks.LoadScreenCustomChars) Hooks.LoadScreenCustomChars();
    }
  }
  if (fInterpreter.SkipRefresh) {
    fInterpreter.SkipRefresh = false;
    return;
  }
  if (Hooks.SendFrameCustomChars) Hooks.SendFrameCustomChars();
  if (Hooks.RefreshLCDScreen) Hooks.RefreshLCDScreen();
}

void TFrameCycle::TransitionFrame() {
  int cols = 0, rows = 0;
  TextResolution(cols, rows);
  ChangeScriptStart = pixmora::platform::GetTickCount();
  fState.RowList.clear();
  if (Transition.TransitionKind != tkHorizontalFlip) {
    fState.RowList = Transition.TextStep(cols, rows);
    return;
  }
  const int angle = TScreenTransition::FlipAngle(Transition.TransitionProgress);
  // The deferred switch happens once the flip has turned past its middle; a
  // step so large that this frame is the flip's last one switches now, so
  // that no flip ends without the switch (and with the change still pending).
  const bool lastStep =
      std::trunc(Transition.TransitionProgress + float(Transition.TransitionSpeed)) >=
      Transition.TransitionEnd;
  if (CurrentScreenIndex != Transition.TransitionTarget && (angle > 89 || lastStep))
    ChangeDisplay(Transition.TransitionTarget, false, false, true);
  // Scripts keep running during the flip.
  if (TScreenData* screen = CurrentScreen(); screen && Hooks.Compose)
    Hooks.Compose(*screen, fState.RowList, fState.GfxRowList);
  TDisplayBuffer* frame = Hooks.DisplayBuffer ? Hooks.DisplayBuffer() : nullptr;
  TDisplayBuffer* morph = Hooks.MorphingBuffer ? Hooks.MorphingBuffer() : nullptr;
  if (frame && morph) {
    Transition.FlipStep(*frame, *morph);
  } else {
    Transition.TransitionProgress += float(Transition.TransitionSpeed);
  }
  fState.GfxChanged = true;
  fState.FullRender = true;
}

bool TFrameCycle::FindRegisteredTransition(int AValue, TTransitionKind& AKind, int& ASpeed) const {
  const TScreenData* target = fScreens ? fScreens->Screen(AValue) : nullptr;
  if (!target) return false;
  for (const QString& entry : TransitionRegistry) {
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0 || entry.left(equals) != target->title) continue;
    const qsizetype comma = entry.indexOf(u',', equals + 1);
    const QString kind =
        comma < 0 ? entry.mid(equals + 1) : entry.mid(equals + 1, comma - equals - 1);
    bool ok = false;
    const int speed = comma < 0 ? 0 : entry.mid(comma + 1).toInt(&ok);
    AKind = TransitionKindFromName(kind);
    ASpeed = ok ? speed : 1;
    return AKind != tkNone;
  }
  return false;
}

void TFrameCycle::StartTransition(TTransitionKind AKind, int AValue, int ASpeed) {
  int cols = 0, rows = 0;
  TextResolution(cols, rows);
  if (AKind != tkHorizontalFlip) {
    // The change may come from a user function that is still running; the two
    // compositions below start their own script context, and the function
    // must unwind from its own depth, not remove what the new screen defines.
    const int32_t contextDepth = fInterpreter.ContextDepth;
    // Both screens are composed once, here; their headers run as they are entered.
    Init_ChangeDisplay();
    Transition.OldRows.clear();
    Transition.OldGfxRows.clear();
    if (TScreenData* current = CurrentScreen(); current && Hooks.Compose)
      Hooks.Compose(*current, Transition.OldRows, Transition.OldGfxRows);
    Init_ChangeDisplay();
    fState.RunHeader = true;
    Transition.NewRows.clear();
    Transition.NewGfxRows.clear();
    if (TScreenData* target = fScreens->Screen(AValue); target && Hooks.Compose)
      Hooks.Compose(*target, Transition.NewRows, Transition.NewGfxRows);
    fInterpreter.ContextDepth = contextDepth;
  }
  Transition.Start(AKind, AValue, ASpeed, cols, rows);
  SetTransitionKind(AKind);
}

void TFrameCycle::SetTransitionKind(TTransitionKind AKind) {
  Transition.TransitionKind = AKind;
  fState.TransitionKind = AKind;
}

bool TFrameCycle::ChangeDisplay(int value, bool init, bool effects, bool CallLCDInit) {
  if (value < 0 || value >= ScreenCount()) return false;
  ChangeScriptStart = 0;
  fState.FullRefresh = fState.RunHeader = fState.GfxChanged = true;
  ChangeInProgress = true;
  const bool timerWasEnabled = Timer.isActive();
  Timer.stop();

  TTransitionKind kind = tkNone;
  int speed = 1;
  const bool transition = !TransitionRegistry.isEmpty() && value != CurrentScreenIndex && effects &&
                          FindRegisteredTransition(value, kind, speed);
  if (transition) {
    StartTransition(kind, value, speed);
  } else {
    Init_ChangeDisplay();
  }
  // The flip switches screens only when it has turned half way.
  const bool deferred = transition && kind == tkHorizontalFlip;

  if (init && !Transition.Running() && Hooks.LCD_Initialize)
    Hooks.LCD_Initialize(false, CallLCDInit);

  if (!deferred) {
    CurrentScreenIndex = value;
    if (Hooks.WriteScriptingSection) Hooks.WriteScriptingSection();
    TransitionRegistry.clear();
    if (!AvoidPluginCleanUp && Hooks.PluginCleanUp) Hooks.PluginCleanUp();
    AvoidPluginCleanUp = false;
    SetScreenByIndex(CurrentScreenIndex);
    // Without a transition the screen's own custom characters follow at the
    // end of its first frame.
    if (Hooks.ClearCustomChars) Hooks.ClearCustomChars(!Transition.Running());
    ChangeInProgress = false;
    SetTimerConfigInterval();
  }
  if (timerWasEnabled) Timer.start();
  return true;
}

void TFrameCycle::Init_ChangeDisplay() {
  if (Hooks.ResetScreenState) Hooks.ResetScreenState();
  TScriptEngineMatchParameter local;
  local.Option = {moUserDefined, moGlobal};
  local.UserDefined = true;
  local.Global = false;
  fTree.Remove(local);
  fTree.PredefinedElement().ResetColors();
  fState.GfxChanged = true;
  fInterpreter.BlockStartTick = pixmora::platform::GetTickCount();
}

void TFrameCycle::LCDRRTimerTimer() {
  LastFrameRate = FrameCounter;
  if (Hooks.ShowFrameRate)
    Hooks.ShowFrameRate(QString::number(LastFrameRate) + QStringLiteral(" FPS"));
  FrameCounter = 0;
}

void TFrameCycle::ScriptToLCD(int AIndex) {
  ChangeDisplay(AIndex, true, false, true);
  DrawDisplayStatus();
}

void TFrameCycle::Btn_ToggleClick(bool APressed) {
  if (APressed) {
    fToggled = true;
    ChangeDisplay(CurrentScreenIndex, !StartingUp, true, true);
    if (Hooks.EndFTPUpload) Hooks.EndFTPUpload(true);
    if (Hooks.StartFTPUpload) Hooks.StartFTPUpload();
    Timer.start();
    LCDRRTimer.start();
  } else {
    fToggled = false;
    if (Hooks.EndFTPUpload) Hooks.EndFTPUpload(false);
    Timer.stop();
    FrameCounter = 0;
  }
  if (Hooks.PublishSharedState) Hooks.PublishSharedState();
  if (Hooks.RunStateChanged) Hooks.RunStateChanged(fToggled);
}

void TFrameCycle::Btn_PauseClick() {
  if (Timer.isActive()) {
    Timer.stop();
    if (Hooks.EndFTPUpload) Hooks.EndFTPUpload(false);
  } else {
    Timer.start();
    if (Hooks.StartFTPUpload) Hooks.StartFTPUpload();
  }
  FrameCounter = 0;
  if (Hooks.ShowFrameRate) Hooks.ShowFrameRate(QStringLiteral("0 FPS"));
  if (Hooks.PublishSharedState) Hooks.PublishSharedState();
}

bool TFrameCycle::RemoteCommand(int ACommand, int AArgument) {
  // A command that arrives while a frame is composed waits for its end.
  if (fInFrame) {
    QTimer::singleShot(0, &Timer,
                       [this, ACommand, AArgument] { RemoteCommand(ACommand, AArgument); });
    return true;
  }
  const int count = ScreenCount();
  bool done = true;
  switch (ACommand) {
    case 1:
      done = ChangeDisplay(AArgument, false, true, true);
      DrawDisplayStatus();
      break;
    case 2:
      done = AArgument >= 0 && AArgument <= 2;
      if (done && Hooks.SetBacklightState) Hooks.SetBacklightState(AArgument);
      break;
    case 3:
      done = Hooks.CodeBuffer_Add && Hooks.CodeBuffer_Add(uint32_t(AArgument));
      break;
    case 5:
    case 6:
      done = count > 0;
      if (done) {
        CurrentScreenIndex = ACommand == 5 ? (CurrentScreenIndex + 1) % count
                                           : (CurrentScreenIndex + count - 1) % count;
        ChangeDisplay(CurrentScreenIndex, false, true, true);
        DrawDisplayStatus();
      }
      break;
    case 7:
      if (Hooks.Minimize) Hooks.Minimize();
      break;
    case 8:
      // Later, so that the sender has its answer before the program ends.
      if (Hooks.Quit) QTimer::singleShot(0, &Timer, [this] { Hooks.Quit(); });
      break;
    case 9:
      if (Paused()) {
        Btn_PauseClick();
      } else {
        Btn_ToggleClick(!Running());
      }
      break;
    case 10:
      Btn_PauseClick();
      break;
    default:
      done = false;
      break;
  }
  if (Hooks.PlayWindowMessageSound) Hooks.PlayWindowMessageSound();
  return done;
}
