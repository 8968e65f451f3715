// The frame cycle's script side: screen changes after a delay and the
// registration of transitions.
#include <cstdlib>

#include "config/configbase.h"
#include "config/configscripting.h"
#include "files/screendata.h"
#include "platform/tickcount.h"
#include "script/builtincall.h"
#include "script/numberformat.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"

// Decides whether a script's screen change happens now; it returns false only when a target that
// is neither "Next" nor "Previous" matches no screen number or title. A call made while a change
// is already being carried out counts as found.
bool TFrameCycle::ChangeScript(int32_t ADelay, const QString& ATarget, bool ARestart) {
  if (ChangeInProgress) return true;
  bool found = true;
  const uint32_t now = pixmora::platform::GetTickCount();
  // A zero delay changes at once. A positive delay waits until that many ticks have passed since
  // ChangeScriptStart. A negative delay waits only while no start is recorded, so it fires on the
  // call after the first. The error check never waits.
  const bool waiting =
      ADelay != 0 &&
      (ChangeScriptStart == 0 || (ADelay > 0 && now - ChangeScriptStart < uint32_t(ADelay))) &&
      !fInterpreter.ErrorCheckRunning;
  if (!waiting) {
    const int count = ScreenCount();
    int index = -1;
    if (ATarget == u"Next") {
      // Wraps around: with 3 screens, "Next" from screen 2 gives 0, and "Previous" from screen 0
      // gives (0 + 3 - 1) % 3 = 2.
      index = count > 0 ? (CurrentScreenIndex + 1) % count : -1;
    } else if (ATarget == u"Previous") {
      index = count > 0 ? (CurrentScreenIndex + count - 1) % count : -1;
    } else {
      int32_t number = 0;
      // A number picks the screen by its absolute value if that is below the count, so "-1" means
      // screen 1. Otherwise the text is looked up as a title.
      if (TScriptNumberFormat().TryTextToInt(ATarget, number) && std::llabs(number) < count)
        index = int(std::llabs(number));
      if (index < 0) index = IndexOfScreen(ATarget);
      found = index >= 0;
    }
    // The error check and a locked scripting configuration still resolve the target, but never
    // switch screens.
    const bool locked = fConfig && fConfig->Scripting()->ScriptLocked();
    if (index >= 0 && !fInterpreter.ErrorCheckRunning && !locked) {
      ChangeDisplay(index, false, true, true);
      // The rest of this frame belongs to the screen just left.
      fInterpreter.SkipRefresh = true;
    }
  }
  // The start is kept across calls; only the first call, or a restart request, sets it to now.
  if (ChangeScriptStart == 0 || ARestart) ChangeScriptStart = now;
  return found;
}

void TFrameCycle::RegisterTransition(const QString& ATitle, const QString& AKind, int32_t ASpeed) {
  // A speed of 0 becomes 1 and a negative speed is made positive, so -5 is stored as
  // "Title=Kind,5".
  const int64_t speed = ASpeed == 0 ? 1 : std::llabs(int64_t(ASpeed));
  if (TransitionKindFromName(AKind) == tkNone || IndexOfScreen(ATitle) < 0) return;
  // The first registration for a title wins.
  const QString prefix = ATitle + u'=';
  for (const QString& entry : TransitionRegistry)
    if (entry.startsWith(prefix)) return;
  TransitionRegistry.append(prefix + AKind + u',' + QString::number(speed));
}

namespace {

// %Script.Change(delay, target [, restart])
QString EvaluateChangeScript(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharAtDepthZero);
  TFrameCycle& cycle = AEngine.FrameCycle();
  // While a change is carried out the call does nothing (and evaluates nothing).
  if (cycle.ChangeInProgress) return call.Finish();
  const QString delayText = call.Next();
  const QString target = call.Next();
  const QString restart = call.AtEnd() ? QString() : call.TakeRest();
  int32_t delay = 0;
  // An unreadable delay stays 0, which changes the screen at once.
  AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(delayText, delay);
  if (!cycle.ChangeScript(delay, target, restart.trimmed() == u"1"))
    call.Error(AEngine.Interpreter().se_messages.csnotfound + QStringLiteral(" (") + target + u')',
               1);
  return call.Finish();
}

// %Script.Transition(screen title, kind, speed)
QString EvaluateMorphing(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharAtDepthZero);
  const QString title = call.Next();
  const QString kind = call.Next();
  const QString speedText = call.TakeRest();
  int32_t speed = 0;
  // An unreadable speed registers no transition.
  if (AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(speedText, speed))
    AEngine.FrameCycle().RegisterTransition(title, kind, speed);
  return call.Finish();
}

// %Script.AvoidPluginCleanUp(): the next screen change leaves the plugins as
// they are; that change uses the request up. The argument is not looked at.
QString EvaluateAvoidPluginCleanUp(TPixmoraClass& AEngine, QStringView& tmp, bool spaces,
                                   bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharAtDepthZero);
  AEngine.FrameCycle().AvoidPluginCleanUp = true;
  return call.Finish();
}

}  // namespace

void RegisterFrameBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateChangeScript", &EvaluateChangeScript},
      {"EvaluateMorphing", &EvaluateMorphing},
      {"EvaluateAvoidPluginCleanUp", &EvaluateAvoidPluginCleanUp},
  });
}
