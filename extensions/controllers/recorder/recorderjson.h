// JSON texts of the records the recorder receives: each function turns one
// record into a JSON value with its fields decoded.
#pragma once

#include <string>

#include "pixmora/controller.h"

namespace pixmora::controller {

std::string JsonQuote(const std::string& AText);
std::string JsonString16(const char16_t* AText);  // null gives null
std::string JsonBool(bool AValue);

// The value an element of a property list points to, decoded by its kind.
std::string JsonSetPropertyValue(const TControllerInterfaceSetProperty& AProperty);
// The buffer of a GetProperty exchange (AValue may be null), decoded by kind.
std::string JsonGetPropertyValue(uint32_t AKind, const void* AValue);
std::string JsonText(const TControllerInterfaceText& AText);
std::string JsonBitmap(const TControllerInterfaceBitmap& ABitmap);
std::string JsonCustomChar(const TControllerInterfaceCustomChar& AChar);
std::string JsonCommandValue(const TControllerInterfaceCommand& ACommand);
std::string JsonScriptParameters(const TScriptFunctionImplementationParameter& AParameter);

}  // namespace pixmora::controller
