// The built-ins that change and query a script's lists.
//
//   %List.Clear( list )               %List.Count( list )
//   %List.Add( list, value )          %List.Sort( list [, order] )
//   %List.Insert( list, value, index ) %List.Find( list, value [, mode] )
//   %List.Delete( list, index )       %List.Set( list, value, index )
//
// Every argument is evaluated first; the list is then looked up by its
// evaluated name. A missing list, or an index that is no whole number or lies
// outside the list, makes the call do nothing.

#include <QCollator>
#include <algorithm>

#include "engine/pixmoraclass.h"
#include "script/builtincall.h"

namespace {

// Insert and Delete treat this exact, case-sensitive text as the list's end. Insert appends, and
// Delete removes the final item. Set has no such case and sends the text straight to ReadIndex.
const QString LastIndex = QStringLiteral("Last");

// Returns null when no list has the name, and every caller then leaves things unchanged.
TScriptList* FindList(TPixmoraClass& AEngine, const QString& AName) {
  return AEngine.ScriptEngineTree().Find<TScriptList>(AName);
}

// An index read strictly (the whole text an integer) that lies inside the list.
bool ReadIndex(TPixmoraClass& AEngine, const QString& AText, const QStringList& AList,
               int32_t& AIndex) {
  // The bound is the list's current size, so an index equal to the size is refused. For example,
  // in a three-item list "2" inserts before the last item, while "3" does nothing; appending needs
  // "Last".
  return AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(AText, AIndex) &&
         AIndex >= 0 && AIndex < AList.size();
}

// The platform's locale-aware comparison, used by both sorting and searching.
QCollator ListCollator(const TScriptList& AList) {
  // A default QCollator follows the system locale.
  QCollator collator;
  // Only case sensitivity comes from the list, so an ascending Sort and a Find compare items the
  // same way.
  collator.setCaseSensitivity(AList.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
  return collator;
}

QString EvaluateListClear(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  // The whole argument text is evaluated and used as the list name.
  if (TScriptList* list = FindList(AEngine, call.EvaluateAt(call.Arguments())))
    list->List().clear();
  return call.Finish();
}

QString EvaluateListAdd(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString name = call.Next();
  // Everything after the name is evaluated as a single value.
  const QString value = call.EvaluateAt(call.Remaining());
  if (TScriptList* list = FindList(AEngine, name)) list->List().append(value);
  return call.Finish();
}

QString EvaluateListInsert(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString name = call.Next();
  const QString value = call.Next();
  const QString index = call.EvaluateAt(call.Remaining());
  if (TScriptList* list = FindList(AEngine, name)) {
    int32_t i = 0;
    // "Last" is checked before any integer reading. Any other text must be an index inside the
    // list.
    if (index == LastIndex)
      list->List().append(value);
    else if (ReadIndex(AEngine, index, list->List(), i))
      list->List().insert(i, value);
  }
  return call.Finish();
}

QString EvaluateListDelete(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString name = call.Next();
  const QString index = call.EvaluateAt(call.Remaining());
  if (TScriptList* list = FindList(AEngine, name)) {
    int32_t i = 0;
    if (index == LastIndex) {
      // An empty list is left as it is rather than having its last item removed.
      if (!list->List().isEmpty()) list->List().removeLast();
    } else if (ReadIndex(AEngine, index, list->List(), i)) {
      list->List().removeAt(i);
    }
  }
  return call.Finish();
}

QString EvaluateListAssign(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString name = call.Next();
  const QString value = call.Next();
  const QString index = call.EvaluateAt(call.Remaining());
  if (TScriptList* list = FindList(AEngine, name)) {
    int32_t i = 0;
    // Set only replaces an existing item and never grows the list.
    if (ReadIndex(AEngine, index, list->List(), i)) list->List()[i] = value;
  }
  return call.Finish();
}

QString EvaluateListCount(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const TScriptList* list = FindList(AEngine, call.EvaluateAt(call.Arguments()));
  // A missing list and an empty list both report 0.
  return call.Finish(QString::number(list ? list->List().size() : 0));
}

QString EvaluateListSort(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharEx);
  bool hasOrder = false;
  // NextRaw tells hasOrder whether another argument follows the name. Without one, the order is
  // ASC.
  const QString name = call.EvaluateAt(call.NextRaw(&hasOrder));
  const QString order = hasOrder ? call.EvaluateAt(call.Remaining()) : QStringLiteral("ASC");
  if (TScriptList* list = FindList(AEngine, name)) {
    QStringList& items = list->List();
    // Only the exact text DESC sorts descending. Any other order, including a misspelt one, takes
    // the collator branch.
    if (order == u"DESC") {
      // Descending by UTF-16 code units, case-sensitive.
      std::sort(items.begin(), items.end(),
                [](const QString& a, const QString& b) { return b < a; });
    } else {
      // The ascending sort uses the list's stored CaseSensitive flag, which Find may have changed.
      const QCollator collator = ListCollator(*list);
      std::sort(items.begin(), items.end(),
                [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
  }
  return call.Finish();
}

QString EvaluateListFind(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString name = call.Next();
  bool hasMode = false;
  const QStringView written = call.NextRaw(&hasMode);
  const QString value = call.EvaluateAt(written);
  const QString mode = hasMode ? call.EvaluateAt(call.Remaining()) : QString();
  qsizetype found = -1;
  if (TScriptList* list = FindList(AEngine, name)) {
    // Find writes the flag onto the list itself, so it lasts. A Find without "CaseSensitive" makes
    // the list case-insensitive for later ascending sorts too.
    list->CaseSensitive = mode == u"CaseSensitive";
    const QCollator collator = ListCollator(*list);
    const QStringList& items = list->List();
    // The scan stops at the first match. found stays -1 when nothing matches or the list is
    // missing.
    for (qsizetype i = 0; i < items.size() && found < 0; ++i)
      if (collator.compare(items[i], value) == 0) found = i;
  }
  return call.Finish(QString::number(found));
}

}  // namespace

void RegisterListBuiltins(TScriptHandlerTable& ATable) {
  // The handlers are registered under these names, and the table looks them up by those strings.
  ATable.Register({
      {"EvaluateListClear", &EvaluateListClear},
      {"EvaluateListAdd", &EvaluateListAdd},
      {"EvaluateListInsert", &EvaluateListInsert},
      {"EvaluateListDelete", &EvaluateListDelete},
      {"EvaluateListAssign", &EvaluateListAssign},
      {"EvaluateListCount", &EvaluateListCount},
      {"EvaluateListSort", &EvaluateListSort},
      {"EvaluateListFind", &EvaluateListFind},
  });
}
