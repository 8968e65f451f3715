// The settings file of a virtual display: "settings.ini", lines "key = value",
// "#" starts a comment line. Unknown keys are ignored.
//
//   text = 20x4          text columns x rows (0x0: no text mode)
//   cell = 5x8           character cell in pixels
//   chars = 8            custom-character slots
//   fontpitch = 6        cell width when text is shown as pixels
//   graphic = 0x0        graphic width x height in pixels (0x0: no graphic mode)
//   color = no           the display shows colours
//   backlight = 0        backlight steps
//   contrast = 0         contrast steps
//   outports = 0         switchable outputs
//   symbols = 0          fixed symbols
//   dialog = no          offers a configuration dialog (re-reads the settings)
//   ready = yes          answer to "ready to receive"
//   output = FILE        where the display writes (recorder: the JSON log;
//                        terminal: the terminal device), relative to the
//                        folder of the settings file
//   null = KIND, ...     property kinds answered with a null value
//   ignore = KIND, ...   property kinds left unanswered (the buffer stays)
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "pixmora/controller.h"

namespace pixmora::controller {

struct TDisplaySettings {
  uint32_t TextColumns = 20;
  uint32_t TextRows = 4;
  uint32_t CellWidth = 5;
  uint32_t CellHeight = 8;
  uint32_t CustomCharCount = 8;
  uint32_t FontPitch = 6;
  uint32_t GraphicWidth = 0;
  uint32_t GraphicHeight = 0;
  bool Color = false;
  uint32_t BacklightSteps = 0;
  uint32_t ContrastSteps = 0;
  uint32_t OutportCount = 0;
  uint32_t SymbolCount = 0;
  bool ConfigurationDialog = false;
  bool Ready = true;
  std::string Output;  // absolute, or empty when not set
  std::set<TControllerInterfaceGetPropertyKind> NullKinds;
  std::set<TControllerInterfaceGetPropertyKind> IgnoredKinds;

  // Applies the keys of the file AFolder + "settings.ini" over the current
  // values. False when the file cannot be read; AError then says why, or a
  // line of the file that was not understood (the other lines still apply).
  bool ReadFromFolder(const std::string& AFolder, std::string& AError);
};

// "gpName" ... "gpCustomCharCount"; "gp?" for unknown kinds.
const char* GetPropertyKindName(uint32_t AKind);
const char* SetPropertyKindName(uint32_t AKind);
const char* CommandKindName(uint32_t AKind);

}  // namespace pixmora::controller
