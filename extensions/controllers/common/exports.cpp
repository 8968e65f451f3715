// The exports of every virtual display. Each forwards to the library's one
// display; no exception ever leaves through the C interface.
#define PIXMORA_CONTROLLER_LIBRARY
#include "pixmora/controller.h"
#include "virtualdisplay.h"

using pixmora::controller::TheVirtualDisplay;

extern "C" {

// The version is a data symbol rather than a function; PixmoraLibraryVersionText below returns the
// same array.
const char PixmoraLibraryVersion[] = PIXMORA_CONTROLLER_VERSION;

// Each export does nothing when its pointer is null and otherwise forwards to the single object
// from TheVirtualDisplay. catch (...) swallows everything, because an exception unwinding into a C
// caller is undefined behaviour.
void PIXMORA_CALL GetProperty(TControllerInterfaceGetProperty* AProperty) {
  try {
    if (AProperty) TheVirtualDisplay().GetProperty(AProperty);
  } catch (...) {
  }
}

void PIXMORA_CALL SetProperty(const TControllerInterfaceSetPropertyList* AList) {
  try {
    if (AList) TheVirtualDisplay().SetProperty(AList);
  } catch (...) {
  }
}

void PIXMORA_CALL Init(const TControllerInterfaceInitParameter* AParameter) {
  try {
    if (AParameter) TheVirtualDisplay().Init(AParameter);
  } catch (...) {
  }
}

void PIXMORA_CALL CleanUp(const TControllerInterfaceCleanUpParameter* AParameter) {
  try {
    if (AParameter) TheVirtualDisplay().CleanUp(AParameter);
  } catch (...) {
  }
}

void PIXMORA_CALL SendCustomChar(const TControllerInterfaceCustomChar* AChar) {
  try {
    if (AChar) TheVirtualDisplay().SendCustomChar(AChar);
  } catch (...) {
  }
}

// A null command and a thrown exception both answer 0, meaning false.
TPixmoraBoolean PIXMORA_CALL SendCommand(const TControllerInterfaceCommand* ACommand) {
  try {
    return ACommand ? TheVirtualDisplay().SendCommand(ACommand) : 0;
  } catch (...) {
    return 0;
  }
}

void PIXMORA_CALL SendText(const TControllerInterfaceText* AText) {
  try {
    if (AText) TheVirtualDisplay().SendText(AText);
  } catch (...) {
  }
}

void PIXMORA_CALL SendBitmap(const TControllerInterfaceBitmap* ABitmap) {
  try {
    if (ABitmap) TheVirtualDisplay().SendBitmap(ABitmap);
  } catch (...) {
  }
}

void PIXMORA_CALL SendSymbol(const TControllerInterfaceSymbol* ASymbol) {
  try {
    if (ASymbol) TheVirtualDisplay().SendSymbol(ASymbol);
  } catch (...) {
  }
}

// The script function named in each display's scriptengine.xml.
PIXMORA_EXPORT const char16_t* PIXMORA_CALL
GetControllerInfo(const TScriptFunctionImplementationParameter* AParameter) {
  // The array has static storage, so the pointer stays valid after the function returns. A null
  // parameter or an exception returns this empty text.
  static const char16_t Empty[] = u"";
  try {
    return AParameter ? TheVirtualDisplay().ControllerInfo(AParameter) : Empty;
  } catch (...) {
    return Empty;
  }
}

}  // extern "C"

namespace pixmora::controller {
const char* PixmoraLibraryVersionText() {
  return PixmoraLibraryVersion;
}
}  // namespace pixmora::controller
