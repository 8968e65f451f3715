// The built-ins of performance counters: a screen registers a counter under
// a name of its own, reads its value by that name and may remove it. The
// table of names belongs to the screen and is emptied at every screen change.
// None of them reports a script error.

#include "builtins/builtinreading.h"
#include "engine/pixmoraclass.h"
#include "engine/systemservices.h"
#include "platform/counterlibrary.h"
#include "script/builtincall.h"

namespace {

// The first table entry of that name (the text before the first "=", case
// sensitive); -1 when none.
qsizetype FindEntry(const QStringList& ATable, const QString& AName) {
  for (qsizetype i = 0; i < ATable.size(); ++i) {
    const QString& entry = ATable[i];
    const qsizetype equals = entry.indexOf(u'=');
    if (QStringView(entry).left(equals < 0 ? entry.size() : equals) == AName) return i;
  }
  return -1;
}

// %Counter.Add(path, name)
QString EvaluatePDHAdd(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TSystemServices& system = AEngine.System();
  // A full table takes nothing more, and its arguments are not evaluated.
  if (system.CounterTable.size() >= TSystemServices::CounterTableCapacity) return call.Finish();
  const QString path = call.Next();
  const QString name = call.TakeRest();
  if (FindEntry(system.CounterTable, name) >= 0) return call.Finish();
  uint32_t handle = 0;
  if (system.CountersAvailable()) system.Counters().PDH_AddCounter(path, handle);
  system.CounterTable.append(name + u'=' + QString::number(handle));
  return call.Finish();
}

// %Counter.Get(name): the value of the last collection; empty when the name
// is unknown or the counter has no valid value.
QString EvaluatePDHGet(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TSystemServices& system = AEngine.System();
  const qsizetype index = FindEntry(system.CounterTable, call.TakeRest());
  if (index < 0) return call.Finish();
  int32_t value = 0;
  const uint32_t handle = TSystemServices::EntryHandle(system.CounterTable[index]);
  if (!system.CountersAvailable() || !system.Counters().PDH_GetCounterValue(handle, value))
    return call.Finish();
  return call.Finish(QString::number(value));
}

// %Counter.Remove(name)
QString EvaluatePDHRemove(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TSystemServices& system = AEngine.System();
  const qsizetype index = FindEntry(system.CounterTable, call.TakeRest());
  if (index < 0) return call.Finish();
  system.Counters().PDH_RemoveCounter(TSystemServices::EntryHandle(system.CounterTable[index]));
  system.CounterTable.removeAt(index);
  return call.Finish();
}

}  // namespace

void RegisterCounterBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluatePDHAdd", &EvaluatePDHAdd},
      {"EvaluatePDHGet", &EvaluatePDHGet},
      {"EvaluatePDHRemove", &EvaluatePDHRemove},
  });
}
