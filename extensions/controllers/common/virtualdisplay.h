// The virtual display behind the controllers we ship: it answers the property
// exchange from its settings file, remembers what Pixmora sets, and leaves
// what to do with text, pixels and commands to the library built on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "displaysettings.h"
#include "pixmora/controller.h"

namespace pixmora::controller {

// A custom character as last sent: Width x Height bytes, 1 = pixel on.
struct TCustomCharacter {
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<uint8_t> Pixel;
};

class TVirtualDisplay {
 public:
  // AName is the display name answered for gpName.
  explicit TVirtualDisplay(const std::string& AName);
  virtual ~TVirtualDisplay() = default;
  TVirtualDisplay(const TVirtualDisplay&) = delete;
  TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

  // The exports forward here; records are never null (the exports check).
  virtual void GetProperty(TControllerInterfaceGetProperty* AProperty);
  virtual void SetProperty(const TControllerInterfaceSetPropertyList* AList);
  virtual void Init(const TControllerInterfaceInitParameter* AParameter);
  virtual void CleanUp(const TControllerInterfaceCleanUpParameter* AParameter);
  virtual void SendCustomChar(const TControllerInterfaceCustomChar* ACustomChar);
  virtual TPixmoraBoolean SendCommand(const TControllerInterfaceCommand* ACommand);
  virtual void SendText(const TControllerInterfaceText* AText);
  virtual void SendBitmap(const TControllerInterfaceBitmap* ABitmap);
  virtual void SendSymbol(const TControllerInterfaceSymbol* ASymbol);
  // The script function every virtual display offers: its name and version
  // ("Name", "Version" or, for anything else, both joined by a blank).
  virtual const char16_t* ControllerInfo(const TScriptFunctionImplementationParameter* AParameter);

  // Writes a line to Pixmora's status log when it handed us its callback.
  void Log(TLogInterfaceEntryKind AKind, const std::string& AText) const;

 protected:
  // Called after a settings file was read (on the path properties and when
  // the configuration dialog is asked for).
  virtual void SettingsChanged() {}
  void ReadSettings();

  std::string fName;
  std::u16string fName16;
  TDisplaySettings fSettings;
  std::string fLibraryPath;
  std::string fConfigurationPath;
  TLogInterfaceAddEntryCallback fLogCallback = nullptr;
  uint32_t fMainWindowHandle = 0;
  TControllerInterfaceApplicationVersion fApplicationVersion{};
  bool fBacklightOn = false;
  uint32_t fBacklightStep = 0;
  bool fContrastOn = false;
  uint32_t fContrastStep = 0;
  bool fInvertedOutput = false;
  bool fOutputEnabled = true;
  bool fInitialized = false;
  std::vector<bool> fOutports;
  std::vector<uint8_t> fSymbols;
  std::map<uint32_t, TCustomCharacter> fCustomChars;

 private:
  void ApplyProperty(const TControllerInterfaceSetProperty& AProperty);
  std::u16string fScriptResult;
};

// Each controller library defines the one display it serves.
TVirtualDisplay& TheVirtualDisplay();
// The version the library exports ("1.2.3.4").
const char* PixmoraLibraryVersionText();

}  // namespace pixmora::controller
