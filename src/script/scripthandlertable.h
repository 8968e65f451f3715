#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <initializer_list>

class TPixmoraClass;

// A built-in as the function families write it: the engine, the rest of the
// script after the "(" of the call (consumed up to and including the ")"),
// the blank-handling flag and the script-check flag; returns the result text.
using TScriptBuiltin = QString (*)(TPixmoraClass& AEngine, QStringView& tmp, bool spaces,
                                   bool cse);

struct TScriptBuiltinEntry {
  const char* Name;  // handler name as definition files write it ("EvaluateStrCopy")
  TScriptBuiltin Function;
};

// The handler names every function family registers, looked up without regard
// to case when a definition file binds its "Target" attributes.
class TScriptHandlerTable {
 public:
  void Register(std::initializer_list<TScriptBuiltinEntry> AEntries) {
    for (const auto& entry : AEntries)
      fItems.insert(QString::fromLatin1(entry.Name).toLower(), entry.Function);
  }
  TScriptBuiltin Find(QStringView AName) const {
    return fItems.value(AName.toString().toLower(), nullptr);
  }
  int Count() const { return int(fItems.size()); }

 private:
  QHash<QString, TScriptBuiltin> fItems;
};
