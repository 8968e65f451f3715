// The frame cycle's script side: screen changes after a delay and the
// registration of transitions.
#include <cstdlib>

#include "config/configbase.h"
#include "config/configscripting.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "files/screendata.h"
#include "platform/tickcount.h"
#include "script/builtincall.h"
#include "script/numberformat.h"

namespace {

// %Script.Change(delay, target [, restart])
QString EvaluateChangeScript(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharAtDepthZero);
  TFrameCycle& cycle = AEngine.FrameCycle();
  // While a change is carried out the call does nothing (and evaluates nothing).
  if (cycle.ChangeInProgress()) return call.Finish();
  const QString delayText = call.Next();
  const QString target = call.Next();
  const QString restart = call.AtEnd() ? QString() : call.TakeRest();
  int32_t delay = 0;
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
  if (AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(speedText, speed))
    AEngine.FrameCycle().RegisterTransition(title, kind, speed);
  return call.Finish();
}

// %Script.AvoidPluginCleanUp(): the next screen change leaves the plugins as
// they are; that change uses the request up. The argument is not looked at.
QString EvaluateAvoidPluginCleanUp(TPixmoraClass& AEngine, QStringView& tmp, bool spaces,
                                   bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharAtDepthZero);
  AEngine.FrameCycle().AvoidNextPluginCleanUp();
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
