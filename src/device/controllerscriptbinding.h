#pragma once

#include "script/scriptenginetree.h"

class TOutputDevice;
class TScriptApplication;

// The controller's own script functions follow its library: after every
// successful load the registry reads "scriptengine.xml" from the library's
// folder and binds the functions it names to ADevice; when the library is
// unloaded every controller function element leaves the registry again.
// Sets ADevice's OnLoaded and OnUnload; ATree must outlive ADevice's library.
void BindControllerScriptFunctions(TOutputDevice& ADevice, TScriptEngineTree& ATree,
                                   TScriptApplication* AApplication,
                                   const TScriptAddLogCallBack& AAddLogCallBack);

// Removes every element a controller library implements.
void RemoveControllerScriptFunctions(TScriptEngineTree& ATree);
