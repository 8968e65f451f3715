#include "engine/framecycle.h"

#include <cmath>
#include <cstdlib>

#include "config/configapplication.h"
#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configscripting.h"
#include "files/screendata.h"
#include "platform/tickcount.h"
#include "render/framestate.h"
#include "script/numberformat.h"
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

TFrameCycle::TFrameCycle(TFrameCycleHost& AHost, TScriptEngineTree& ATree,
                         TScriptInterpreter& AInterpreter, TFrameState& AState)
    : fOwnHost(AHost), fHost(&AHost), fTree(ATree), fInterpreter(AInterpreter), fState(AState) {
  QObject::connect(&fTimer, &QTimer::timeout, [this] { TimerTimer(); });
  fFrameRateTimer.setInterval(FrameRateInterval);
  QObject::connect(&fFrameRateTimer, &QTimer::timeout, [this] { LCDRRTimerTimer(); });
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
  fTimer.setInterval(5 * priority - 4);
}

void TFrameCycle::TextResolution(int& ACols, int& ARows) const {
  ACols = ARows = 0;
  fHost->TextResolution(ACols, ARows);
}

void TFrameCycle::TimerTimer() {
  if (fInFrame) return;
  // A running cycle counts its frames per second here rather than by a timer
  // of its own, which would wake the program once more each second.
  if (fFrameRateTimer.isActive() && int32_t(pixmora::platform::GetTickCount() - fFrameRateDue) >= 0)
    LCDRRTimerTimer();
  try {
    PollKeyCircuit();
    if (fHost->ReadyToReceive()) {
      DrawDisplayStatus();
      ++fFrameCounter;
    }
  } catch (...) {
    // A failing tick must not stop the cycle; the port driver is made anew.
    fHost->InitPortDriver();
  }
}

void TFrameCycle::PollKeyCircuit() {
  if (!fConfig || !fConfig->Device()->LCDKeyCircuitEnabled()) return;
  const TConfigDevice& device = *fConfig->Device();
  const uint32_t now = pixmora::platform::GetTickCount();
  if (fLastKeyTick != -1 && now - uint32_t(fLastKeyTick) <= device.LCDKeyCircuitDelay()) return;
  uint8_t port = 0;
  if (!fHost->ReadPort(uint16_t(device.LCDKeyCircuitPort() + 1), port)) return;
  const uint8_t value = port >> 4;
  if (value == device.LCDKeyCircuitDefaultValue()) return;
  fHost->CodeBuffer_Add(value | KeyCircuitDevice);
  fLastKeyTick = now;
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
    fHost->RefreshLCDScreen();
    return;
  }
  if (!fTransition.Running()) {
    fHost->Compose(*screen, fState.RowList, fState.GfxRowList);
  } else {
    TransitionFrame();
    if (fTransition.Finished()) {
      SetTransitionKind(tkNone);
      fHost->LoadScreenCustomChars();
    }
  }
  if (fInterpreter.SkipRefresh) {
    fInterpreter.SkipRefresh = false;
    return;
  }
  fHost->SendFrameCustomChars();
  fHost->RefreshLCDScreen();
}

void TFrameCycle::TransitionFrame() {
  int cols = 0, rows = 0;
  TextResolution(cols, rows);
  fChangeScriptStart = pixmora::platform::GetTickCount();
  fState.RowList.clear();
  if (fTransition.TransitionKind != tkHorizontalFlip) {
    fState.RowList = fTransition.TextStep(cols, rows);
    return;
  }
  const int angle = TScreenTransition::FlipAngle(fTransition.TransitionProgress);
  // The deferred switch happens once the flip has turned past its middle; a
  // step so large that this frame is the flip's last one switches now, so
  // that no flip ends without the switch (and with the change still pending).
  const bool lastStep = std::trunc(fTransition.TransitionProgress +
                                   float(fTransition.TransitionSpeed)) >= fTransition.TransitionEnd;
  if (fCurrentScreenIndex != fTransition.TransitionTarget && (angle > 89 || lastStep))
    ChangeDisplay(fTransition.TransitionTarget, false, false, true);
  // Scripts keep running during the flip.
  if (TScreenData* screen = CurrentScreen())
    fHost->Compose(*screen, fState.RowList, fState.GfxRowList);
  TDisplayBuffer* frame = fHost->DisplayBuffer();
  TDisplayBuffer* morph = fHost->MorphingBuffer();
  if (frame && morph) {
    fTransition.FlipStep(*frame, *morph);
  } else {
    fTransition.TransitionProgress += float(fTransition.TransitionSpeed);
  }
  fState.GfxChanged = true;
  fState.FullRender = true;
}

bool TFrameCycle::FindRegisteredTransition(int AValue, TTransitionKind& AKind, int& ASpeed) const {
  const TScreenData* target = fScreens ? fScreens->Screen(AValue) : nullptr;
  if (!target) return false;
  for (const QString& entry : fTransitionRegistry) {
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
    fTransition.OldRows.clear();
    fTransition.OldGfxRows.clear();
    if (TScreenData* current = CurrentScreen())
      fHost->Compose(*current, fTransition.OldRows, fTransition.OldGfxRows);
    Init_ChangeDisplay();
    fState.RunHeader = true;
    fTransition.NewRows.clear();
    fTransition.NewGfxRows.clear();
    if (TScreenData* target = fScreens->Screen(AValue))
      fHost->Compose(*target, fTransition.NewRows, fTransition.NewGfxRows);
    fInterpreter.ContextDepth = contextDepth;
  }
  fTransition.Start(AKind, AValue, ASpeed, cols, rows);
  SetTransitionKind(AKind);
}

void TFrameCycle::SetTransitionKind(TTransitionKind AKind) {
  fTransition.TransitionKind = AKind;
  fState.TransitionKind = AKind;
}

bool TFrameCycle::ChangeDisplay(int value, bool init, bool effects, bool CallLCDInit) {
  if (value < 0 || value >= ScreenCount()) return false;
  fChangeScriptStart = 0;
  fState.FullRefresh = fState.RunHeader = fState.GfxChanged = true;
  fChangeInProgress = true;
  const bool timerWasEnabled = fTimer.isActive();
  fTimer.stop();

  TTransitionKind kind = tkNone;
  int speed = 1;
  const bool transition = !fTransitionRegistry.isEmpty() && value != fCurrentScreenIndex &&
                          effects && FindRegisteredTransition(value, kind, speed);
  if (transition) {
    StartTransition(kind, value, speed);
  } else {
    Init_ChangeDisplay();
  }
  // The flip switches screens only when it has turned half way.
  const bool deferred = transition && kind == tkHorizontalFlip;

  if (init && !fTransition.Running()) fHost->LCD_Initialize(false, CallLCDInit);

  if (!deferred) {
    fCurrentScreenIndex = value;
    fHost->WriteScriptingSection();
    fTransitionRegistry.clear();
    if (!fAvoidPluginCleanUp) fHost->PluginCleanUp();
    fAvoidPluginCleanUp = false;
    SetScreenByIndex(fCurrentScreenIndex);
    // Without a transition the screen's own custom characters follow at the
    // end of its first frame.
    fHost->ClearCustomChars(!fTransition.Running());
    fChangeInProgress = false;
    SetTimerConfigInterval();
  }
  if (timerWasEnabled) fTimer.start();
  return true;
}

void TFrameCycle::Init_ChangeDisplay() {
  fHost->ResetScreenState();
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
  fLastFrameRate = fFrameCounter;
  fHost->ShowFrameRate(QString::number(fLastFrameRate) + QStringLiteral(" FPS"));
  fFrameCounter = 0;
  // The next count ends a second after this one should have, as a timer's
  // would; a count much too late starts the seconds anew.
  const uint32_t now = pixmora::platform::GetTickCount();
  fFrameRateDue += FrameRateInterval;
  if (int32_t(now - fFrameRateDue) >= 0) fFrameRateDue = now + FrameRateInterval;
  ScheduleFrameRateTimer();
}

void TFrameCycle::StartFrameRate() {
  fFrameRateDue = pixmora::platform::GetTickCount() + FrameRateInterval;
  ScheduleFrameRateTimer();
}

void TFrameCycle::ScheduleFrameRateTimer() {
  // While frames run, the timer only stands in when they stall.
  fFrameRateTimer.start(fTimer.isActive() ? FrameRateInterval + 2 * fTimer.interval()
                                          : FrameRateInterval);
}

void TFrameCycle::ScriptToLCD(int AIndex) {
  ChangeDisplay(AIndex, true, false, true);
  DrawDisplayStatus();
}

void TFrameCycle::Btn_ToggleClick(bool APressed) {
  if (APressed) {
    fToggled = true;
    ChangeDisplay(fCurrentScreenIndex, !fStartingUp, true, true);
    fHost->EndFTPUpload(true);
    fHost->StartFTPUpload();
    fTimer.start();
    StartFrameRate();
  } else {
    fToggled = false;
    fHost->EndFTPUpload(false);
    fTimer.stop();
    fFrameCounter = 0;
  }
  fHost->PublishSharedState();
  fHost->RunStateChanged(fToggled);
}

void TFrameCycle::Btn_PauseClick() {
  if (fTimer.isActive()) {
    fTimer.stop();
    fHost->EndFTPUpload(false);
  } else {
    fTimer.start();
    fHost->StartFTPUpload();
  }
  fFrameCounter = 0;
  fHost->ShowFrameRate(QStringLiteral("0 FPS"));
  fHost->PublishSharedState();
}

bool TFrameCycle::RemoteCommand(int ACommand, int AArgument) {
  // A command that arrives while a frame is composed waits for its end.
  if (fInFrame) {
    QTimer::singleShot(0, &fTimer,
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
      if (done) fHost->SetBacklightState(AArgument);
      break;
    case 3:
      done = fHost->CodeBuffer_Add(uint32_t(AArgument));
      break;
    case 5:
    case 6:
      done = count > 0;
      if (done) {
        fCurrentScreenIndex = ACommand == 5 ? (fCurrentScreenIndex + 1) % count
                                            : (fCurrentScreenIndex + count - 1) % count;
        ChangeDisplay(fCurrentScreenIndex, false, true, true);
        DrawDisplayStatus();
      }
      break;
    case 7:
      fHost->Minimize();
      break;
    case 8:
      // Later, so that the sender has its answer before the program ends.
      QTimer::singleShot(0, &fTimer, [this] { fHost->Quit(); });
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
  fHost->PlayWindowMessageSound();
  return done;
}

bool TFrameCycle::ChangeScript(int32_t ADelay, const QString& ATarget, bool ARestart) {
  if (fChangeInProgress) return true;
  bool found = true;
  const uint32_t now = pixmora::platform::GetTickCount();
  const bool waiting =
      ADelay != 0 &&
      (fChangeScriptStart == 0 || (ADelay > 0 && now - fChangeScriptStart < uint32_t(ADelay))) &&
      !fInterpreter.ErrorCheckRunning;
  if (!waiting) {
    const int count = ScreenCount();
    int index = -1;
    if (ATarget == u"Next") {
      index = count > 0 ? (fCurrentScreenIndex + 1) % count : -1;
    } else if (ATarget == u"Previous") {
      index = count > 0 ? (fCurrentScreenIndex + count - 1) % count : -1;
    } else {
      int32_t number = 0;
      if (TScriptNumberFormat().TryTextToInt(ATarget, number) && std::llabs(number) < count)
        index = int(std::llabs(number));
      if (index < 0) index = IndexOfScreen(ATarget);
      found = index >= 0;
    }
    const bool locked = fConfig && fConfig->Scripting()->ScriptLocked();
    if (index >= 0 && !fInterpreter.ErrorCheckRunning && !locked) {
      ChangeDisplay(index, false, true, true);
      // The rest of this frame belongs to the screen just left.
      fInterpreter.SkipRefresh = true;
    }
  }
  if (fChangeScriptStart == 0 || ARestart) fChangeScriptStart = now;
  return found;
}

void TFrameCycle::RegisterTransition(const QString& ATitle, const QString& AKind, int32_t ASpeed) {
  const int64_t speed = ASpeed == 0 ? 1 : std::llabs(int64_t(ASpeed));
  if (TransitionKindFromName(AKind) == tkNone || IndexOfScreen(ATitle) < 0) return;
  // The first registration for a title wins.
  const QString prefix = ATitle + u'=';
  for (const QString& entry : fTransitionRegistry)
    if (entry.startsWith(prefix)) return;
  fTransitionRegistry.append(prefix + AKind + u',' + QString::number(speed));
}
