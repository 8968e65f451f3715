/*
 * Ties a controller library's script functions to the library's lifetime through the device's load
 * and unload callbacks. Loading reads the library's function definitions into the registry, and
 * unloading removes registry elements by their class alone.
 */
#include "device/controllerscriptbinding.h"

#include "device/outputdevice.h"

namespace {

const QString ControllerDefinitionFile = QStringLiteral("scriptengine.xml");

}  // namespace

void RemoveControllerScriptFunctions(TScriptEngineTree& ATree) {
  TScriptEngineMatchParameter controllerFunctions;
  // Matching by element class alone removes every element of
  // TControllerScriptFunctionImplementationFunction, whichever library added it.
  controllerFunctions.Option = {moElementClass};
  controllerFunctions.ElementClass = &TControllerScriptFunctionImplementationFunction::ClassInfo;
  ATree.Remove(controllerFunctions);
}

void BindControllerScriptFunctions(TOutputDevice& ADevice, TScriptEngineTree& ATree,
                                   TScriptApplication* AApplication,
                                   const TScriptAddLogCallBack& AAddLogCallBack) {
  // The callbacks capture ATree by reference, so the tree must still exist whenever the device
  // loads or unloads a library.
  ADevice.OnLoaded = [&ATree, AApplication, AAddLogCallBack](TOutputDevice* ASender) {
    // A failed load leaves no library to bind to (and perhaps no folder).
    if (!ASender->Loaded()) return;
    // The definition file's path is the library path with the file name appended directly, so
    // LibraryPath must end in a separator.
    ATree.ReadFromXML(AApplication, nullptr, nullptr, ASender,
                      ASender->LibraryPath() + ControllerDefinitionFile, AAddLogCallBack);
  };
  ADevice.OnUnload = [&ATree](TOutputDevice*) { RemoveControllerScriptFunctions(ATree); };
}
