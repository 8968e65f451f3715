#pragma once

// The views of the engine that scripts get: the loaded screens, the display
// and the frame timer.
#include <algorithm>
#include <cstdint>

#include "config/configbase.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "files/screendata.h"
#include "script/scriptenvironment.h"

// The loaded scripts as scripts see them.
class TEngineScreenList : public TScriptScreenList {
 public:
  explicit TEngineScreenList(TPixmoraClass& AEngine) : fEngine(AEngine) {}
  int ScreenCount() const override { return fEngine.FrameCycle().ScreenCount(); }
  QString ScreenTitle(int AIndex) const override {
    const TScreenData* screen = Screen(AIndex);
    return screen ? screen->title : QString();
  }
  QString ScreenScript(int AIndex) const override {
    const TScreenData* screen = Screen(AIndex);
    return screen ? screen->cfg : QString();
  }
  int CurrentScreenIndex() const override {
    return ScreenCount() > 0 ? fEngine.FrameCycle().CurrentScreenIndex() : -1;
  }

 private:
  const TScreenData* Screen(int AIndex) const {
    return fEngine.Screens() ? fEngine.Screens()->Screen(AIndex) : nullptr;
  }
  TPixmoraClass& fEngine;
};

// The loaded device and the mounting settings as scripts see them.
class TEngineDisplay : public TScriptDisplay {
 public:
  explicit TEngineDisplay(TPixmoraClass& AEngine) : fEngine(AEngine) {}
  TScriptDisplayProperties DisplayProperties() const override {
    const TOutputDevice& device = fEngine.OutputDevice();
    const TOutputDeviceCapabilities capabilities = device.Capabilities();
    TScriptDisplayProperties d;
    d.TextMode = capabilities & dcTextMode;
    d.GraphicMode = capabilities & dcGraphicMode;
    d.ColorMode = capabilities & dcColorMode;
    d.TextColumns = int(device.TextModeResolution().Width);
    d.TextRows = int(device.TextModeResolution().Height);
    d.GraphicWidth = int(device.GraphicModeResolution().Width);
    d.GraphicHeight = int(device.GraphicModeResolution().Height);
    d.CustomCharCount = int(device.CustomCharCount());
    d.BacklightSliderIntervalCount = int(device.BacklightSliderIntervalCount());
    d.ContrastSliderIntervalCount = int(device.ContrastSliderIntervalCount());
    d.VerticalOutput = fEngine.Config().Device()->VerticalOutput();
    return d;
  }

 private:
  TPixmoraClass& fEngine;
};

// The frame timer a script may speed up or slow down until the next screen change.
class TEngineFrameTimer : public TScriptFrameTimer {
 public:
  explicit TEngineFrameTimer(TPixmoraClass& AEngine) : fEngine(AEngine) {}
  void SetFrameInterval(uint32_t AMilliseconds) override {
    fEngine.FrameCycle().SetTimerInterval(int(std::min<uint32_t>(AMilliseconds, INT32_MAX)));
  }

 private:
  TPixmoraClass& fEngine;
};
