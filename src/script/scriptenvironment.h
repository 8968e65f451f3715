#pragma once

#include <QString>
#include <cstdint>

// What the language's core built-ins ask of the rest of the program. The
// screen list, the output device and the frame timer implement these; until
// they are wired, the engine uses the empty stand-ins below.

// The screens of the loaded script collection.
class TScriptScreenList {
 public:
  virtual ~TScriptScreenList() = default;
  virtual int ScreenCount() const { return 0; }
  virtual QString ScreenTitle(int /*AIndex*/) const { return {}; }
  virtual QString ScreenScript(int /*AIndex*/) const { return {}; }
  // The screen being shown, -1 when none.
  virtual int CurrentScreenIndex() const { return -1; }
};

// The display as scripts see it: the output device's abilities and sizes and
// the configured orientation.
struct TScriptDisplayProperties {
  bool TextMode = false;
  bool GraphicMode = false;
  bool ColorMode = false;
  int TextColumns = 0;
  int TextRows = 0;
  int GraphicWidth = 0;
  int GraphicHeight = 0;
  int CustomCharCount = 0;
  int BacklightSliderIntervalCount = 0;
  int ContrastSliderIntervalCount = 0;
  bool VerticalOutput = false;
};

class TScriptDisplay {
 public:
  virtual ~TScriptDisplay() = default;
  virtual TScriptDisplayProperties DisplayProperties() const { return {}; }
};

// The frame timer, whose interval a script may change until the next screen change.
class TScriptFrameTimer {
 public:
  virtual ~TScriptFrameTimer() = default;
  virtual void SetFrameInterval(uint32_t /*AMilliseconds*/) {}
};
