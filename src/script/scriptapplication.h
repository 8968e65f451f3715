#pragma once

#include <QString>
#include <QStringView>
#include <functional>

#include "script/scriptengineelement.h"

class TFunctionTreeLeaf;

enum TFunctionTreeHandlerNotificationType { ntAdd, ntDoubleClick };
// Called by the editor when it shows a function-tree leaf and when the user
// double-clicks it.
using TFunctionTreeHandler =
    std::function<bool(TFunctionTreeLeaf* ALeaf, TFunctionTreeHandlerNotificationType AType)>;

// What the registry needs from the engine object that owns the built-ins:
// handlers looked up by name (without regard to case) when a definition file
// is read, and the application folder that plugin paths are relative to.
class TScriptApplication {
 public:
  virtual ~TScriptApplication() = default;
  // The built-in of that handler name bound to this instance; empty when none.
  virtual TScriptInternalFunctionPointer FindScriptHandler(QStringView AName) = 0;
  // The function-tree handler of that name; empty when none.
  virtual TFunctionTreeHandler FindFunctionTreeHandler(QStringView AName) = 0;
  virtual QString ApplicationDirectory() const = 0;
};
