/*
 * Base virtual display that the controller libraries derive from. GetProperty answers size, count
 * and capability questions from fSettings. SetProperty stores each value Pixmora hands over in a
 * protected member that subclasses read. The Send calls record custom characters and symbols, or
 * do nothing at all. Each of the two path properties re-reads the settings through ReadSettings,
 * which rebuilds fSettings from defaults and then calls the SettingsChanged hook, so subclasses
 * refresh their own settings there. Log reaches the status log only after the callback property
 * has been set.
 */
#include "virtualdisplay.h"

#include <cstring>

#include "textconversion.h"

namespace pixmora::controller {

namespace {

// Outports and symbols a virtual display keeps at most (the interface sends 32
// outports at most; symbols are indexed by the script).
constexpr uint32_t MaximumIndexedState = 256;

// Folders arrive with or without their final separator.
std::string AsFolder(const char16_t* APath) {
  std::string folder = ToUtf8(APath);
  // The '/' is appended so file names can be joined directly, e.g. "/opt/x" becomes "/opt/x/"; an
  // empty path stays empty, which ReadSettings takes as no folder.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

void WriteResolution(void* AValue, uint32_t AWidth, uint32_t AHeight) {
  // AValue must point to a TControllerInterfaceResolution; only the three resolution kinds call
  // this.
  auto* resolution = static_cast<TControllerInterfaceResolution*>(AValue);
  resolution->Width = AWidth;
  resolution->Height = AHeight;
}

}  // namespace

TVirtualDisplay::TVirtualDisplay(const std::string& AName)
    : fName(AName), fName16(ToUtf16(AName)) {}

void TVirtualDisplay::GetProperty(TControllerInterfaceGetProperty* AProperty) {
  // The ignored and null kinds are checked before any other answer, so the settings can hide even
  // gpName; an ignored kind leaves the caller's record untouched.
  if (fSettings.IgnoredKinds.count(AProperty->Kind)) return;
  if (fSettings.NullKinds.count(AProperty->Kind)) {
    AProperty->Value = nullptr;
    return;
  }
  if (AProperty->Kind == gpName) {
    // The pointer points into fName16, so it stays valid only while that string is unchanged.
    AProperty->Value = const_cast<char16_t*>(fName16.c_str());
    return;
  }
  // Every remaining kind writes through the caller's buffer, so a null Value gets no answer.
  void* value = AProperty->Value;
  if (!value) return;
  const TDisplaySettings& s = fSettings;
  switch (AProperty->Kind) {
    case gpTextModeResolution:
      WriteResolution(value, s.TextColumns, s.TextRows);
      break;
    case gpTextModeCharacterResolution:
      WriteResolution(value, s.CellWidth, s.CellHeight);
      break;
    case gpGraphicModeResolution:
      WriteResolution(value, s.GraphicWidth, s.GraphicHeight);
      break;
    case gpFontPitch:
      *static_cast<uint8_t*>(value) = static_cast<uint8_t>(s.FontPitch);
      break;
    case gpColorModeSupported:
      *static_cast<uint8_t*>(value) = s.Color;
      break;
    case gpConfigurationDialogSupported:
      *static_cast<uint8_t*>(value) = s.ConfigurationDialog;
      break;
    case gpReadyToReceive:
      *static_cast<uint8_t*>(value) = s.Ready;
      break;
    case gpOutportCount:
      *static_cast<uint32_t*>(value) = s.OutportCount;
      break;
    case gpSymbolCount:
      *static_cast<uint32_t*>(value) = s.SymbolCount;
      break;
    case gpBacklightSliderIntervalCount:
      *static_cast<uint32_t*>(value) = s.BacklightSteps;
      break;
    case gpContrastSliderIntervalCount:
      *static_cast<uint32_t*>(value) = s.ContrastSteps;
      break;
    case gpCustomCharCount:
      *static_cast<uint32_t*>(value) = s.CustomCharCount;
      break;
    case gpCustomCharPosition: {
      // Slot n is shown by character code n.
      auto* position = static_cast<TControllerInterfaceCustomCharPosition*>(value);
      position->Character = position->Position;
      break;
    }
    default:
      AProperty->Value = nullptr;  // a kind this display does not know
      break;
  }
}

void TVirtualDisplay::SetProperty(const TControllerInterfaceSetPropertyList* AList) {
  // A null element array is taken as an empty list; Length counts the records behind Element.
  if (!AList->Element) return;
  for (int32_t i = 0; i < AList->Length; ++i) ApplyProperty(AList->Element[i]);
}

void TVirtualDisplay::ApplyProperty(const TControllerInterfaceSetProperty& AProperty) {
  const void* value = AProperty.Value;
  // The callback is stored even when null, which turns logging off; every other kind needs a value
  // to read.
  if (AProperty.Kind == spAddLogEntryCallback) {
    fLogCallback = reinterpret_cast<TLogInterfaceAddEntryCallback>(const_cast<void*>(value));
    return;
  }
  if (!value) return;
  // These read the value only inside the case whose kind says which type it points to.
  auto flag = [value] { return *static_cast<const uint8_t*>(value) != 0; };
  auto number = [value] { return *static_cast<const uint32_t*>(value); };
  switch (AProperty.Kind) {
    case spLibraryPath:
      // Each path property re-reads both folders, so the settings are right whichever path arrives
      // last.
      fLibraryPath = AsFolder(static_cast<const char16_t*>(value));
      ReadSettings();
      break;
    case spConfigurationPath:
      fConfigurationPath = AsFolder(static_cast<const char16_t*>(value));
      ReadSettings();
      break;
    case spBacklightState:
      fBacklightOn = flag();
      break;
    case spBacklightSliderValue:
      fBacklightStep = number();
      break;
    case spContrastState:
      fContrastOn = flag();
      break;
    case spContrastSliderValue:
      fContrastStep = number();
      break;
    case spOutportState: {
      const auto* state = static_cast<const TControllerInterfaceOutportState*>(value);
      // Indexes at or above MaximumIndexedState are dropped; e.g. index 3 on an empty vector
      // resizes it to 4, with the gaps off.
      if (state->Index < MaximumIndexedState) {
        if (fOutports.size() <= state->Index) fOutports.resize(state->Index + 1);
        fOutports[state->Index] = state->State != 0;
      }
      break;
    }
    case spInvertedOutput:
      fInvertedOutput = flag();
      break;
    case spMainWindowHandle:
      fMainWindowHandle = number();
      break;
    case spOutputEnabled:
      fOutputEnabled = flag();
      break;
    case spApplicationVersion:
      std::memcpy(&fApplicationVersion, value, sizeof(fApplicationVersion));
      break;
    default:
      break;
  }
}

// Settings come from the library's own folder (defaults shipped with it) and
// then from the per-user configuration folder, whose keys win.
void TVirtualDisplay::ReadSettings() {
  // Starting again from defaults means that a key removed from a file no longer applies.
  fSettings = TDisplaySettings();
  for (const std::string* folder : {&fLibraryPath, &fConfigurationPath}) {
    if (folder->empty()) continue;
    std::string error;
    // Problems in a file are logged only when that file was actually read, as an attention line.
    bool read = fSettings.ReadFromFolder(*folder, error);
    // A missing file is normal: the defaults apply.
    if (read && !error.empty()) Log(ekAttention, error);
  }
  // The hook runs after every re-read, even when neither folder is set.
  SettingsChanged();
}

void TVirtualDisplay::Init(const TControllerInterfaceInitParameter*) {
  fInitialized = true;
}

void TVirtualDisplay::CleanUp(const TControllerInterfaceCleanUpParameter*) {
  fInitialized = false;
}

void TVirtualDisplay::SendCustomChar(const TControllerInterfaceCustomChar* ACustomChar) {
  // Glyphs without pixels or larger than 64 in either direction are ignored; Pixel must hold Width
  // x Height bytes, which are copied as they are.
  if (!ACustomChar->Pixel || ACustomChar->Width > 64 || ACustomChar->Height > 64) return;
  // Sending the same position again replaces its earlier glyph.
  TCustomCharacter& glyph = fCustomChars[ACustomChar->Position];
  glyph.Width = ACustomChar->Width;
  glyph.Height = ACustomChar->Height;
  glyph.Pixel.assign(ACustomChar->Pixel,
                     ACustomChar->Pixel + size_t(ACustomChar->Width) * ACustomChar->Height);
}

TPixmoraBoolean TVirtualDisplay::SendCommand(const TControllerInterfaceCommand* ACommand) {
  // Commands other than the dialog report success without any action.
  if (ACommand->Kind != ckShowConfigurationDialog) return 1;
  // 0 tells Pixmora there is no dialog when the settings turn it off.
  if (!fSettings.ConfigurationDialog) return 0;
  // There is no dialog to show: the user edits the settings file, and asking
  // for the dialog makes the display read it again.
  ReadSettings();
  return 1;
}

// Text and bitmaps are dropped here; a derived display overrides these to show them.
void TVirtualDisplay::SendText(const TControllerInterfaceText*) {}

void TVirtualDisplay::SendBitmap(const TControllerInterfaceBitmap*) {}

void TVirtualDisplay::SendSymbol(const TControllerInterfaceSymbol* ASymbol) {
  // The same cap as for outports keeps a script index from growing the vector without bound.
  if (ASymbol->Index >= MaximumIndexedState) return;
  if (fSymbols.size() <= ASymbol->Index) fSymbols.resize(ASymbol->Index + 1);
  fSymbols[ASymbol->Index] = ASymbol->State;
}

const char16_t* TVirtualDisplay::ControllerInfo(
    const TScriptFunctionImplementationParameter* AParameter) {
  std::string what;
  // Without a parameter, what stays empty and the combined answer is given.
  if (AParameter->ParameterCount > 0 && AParameter->ParameterList)
    what = ToUtf8(AParameter->ParameterList[0].Value);
  std::string result;
  if (what == "Name") {
    result = fName;
  } else if (what == "Version") {
    result = PixmoraLibraryVersionText();
  } else {
    result = fName + " " + PixmoraLibraryVersionText();
  }
  // The answer is kept in fScriptResult, so the returned pointer stays valid until the next call.
  fScriptResult = ToUtf16(result);
  return fScriptResult.c_str();
}

void TVirtualDisplay::Log(TLogInterfaceEntryKind AKind, const std::string& AText) const {
  if (!fLogCallback) return;
  // The entry points into these local strings, which are valid only during the callback.
  std::u16string source = fName16;
  std::u16string text = ToUtf16(AText);
  TLogInterfaceEntry entry{sizeof(TLogInterfaceEntry), AKind, source.c_str(), text.c_str()};
  fLogCallback(&entry);
}

}  // namespace pixmora::controller
