// How the engine's parts reach each other: the device's callbacks, the frame
// state's view of the cycle, and the views of the screens, the display and the
// frame timer that scripts get. The frame cycle's host is enginecyclehost.cpp.
#include <algorithm>

#include "config/configbase.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/engineviews.h"
#include "engine/framecycle.h"
#include "engine/mediastate.h"
#include "engine/pixmoraclass.h"
#include "engine/systemservices.h"
#include "files/filecache.h"
#include "files/screendata.h"
#include "plugins/plugincache.h"
#include "preview/lcdpreviewpicture.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"

// Each of these three setters falls back to the engine's own view when given null, so once
// ConnectComponents has created those views the pointer scripts use is not left null.
void TPixmoraClass::SetScreenList(TScriptScreenList* AScreens) {
  fScreenList = AScreens ? AScreens : fEngineScreens.get();
}
void TPixmoraClass::SetDisplay(TScriptDisplay* ADisplay) {
  fDisplay = ADisplay ? ADisplay : fEngineDisplay.get();
}
void TPixmoraClass::SetFrameTimer(TScriptFrameTimer* ATimer) {
  fFrameTimer = ATimer ? ATimer : fEngineFrameTimer.get();
}

// The frame cycle gets the same screen config pointer, so both read one list; the collection
// folder is only stored here.
void TPixmoraClass::SetScreens(TScreenConfig* AScreens, const QString& ACollectionFolder) {
  fScreens = AScreens;
  fCollectionFolder = ACollectionFolder;
  fFrameCycle->SetScreens(AScreens);
}

// The display and morphing buffers are allocated alike from the device config and output device,
// since a flip transition steps between the two.
void TPixmoraClass::AllocateDisplayBuffers() {
  fDisplayBuffer->Allocate(fConfig->Device(), fOutputDevice.get(), true);
  fMorphingBuffer->Allocate(fConfig->Device(), fOutputDevice.get(), true);
  // The draw object takes the output device's graphic-mode resolution, narrowed to int32_t.
  const TControllerInterfaceResolution graphic = fOutputDevice->GraphicModeResolution();
  fComposition->CreateDrawObject(int32_t(graphic.Width), int32_t(graphic.Height));
  fPreviewPicture->Allocate();
  fPreviewPicture->SetPreviewColors();
}

// The views are created before the pointers to them are set; the color-mode callback reads through
// fDisplay, so a display set later with SetDisplay answers it.
void TPixmoraClass::ConnectComponents() {
  fEngineScreens = std::make_unique<TEngineScreenList>(*this);
  fEngineDisplay = std::make_unique<TEngineDisplay>(*this);
  fEngineFrameTimer = std::make_unique<TEngineFrameTimer>(*this);
  fScreenList = fEngineScreens.get();
  fDisplay = fEngineDisplay.get();
  fFrameTimer = fEngineFrameTimer.get();
  fInterpreter.ColorModeSupported = [this] { return fDisplay->DisplayProperties().ColorMode; };

  fFrameCycle->SetConfig(fConfig.get());

  // Plugin calls run in the plugin's folder, initialised first, with the
  // display buffer and the plugin areas of this frame.
  fInterpreter.PluginEnter = [](TScriptPluginFunction* AFunction, QString& APreviousFolder) {
    // A function with no plugin, or a folder that cannot be entered, returns false before
    // Initialize runs.
    TPlugin* plugin = AFunction->Plugin();
    if (!plugin) return false;
    if (!plugin->EnterFolder(APreviousFolder)) return false;
    plugin->Initialize();
    return true;
  };
  fInterpreter.PluginLeave = [](const QString& APreviousFolder) {
    TPlugin::LeaveFolder(APreviousFolder);
  };
  fInterpreter.PluginCall = [this](TScriptPluginFunction* AFunction, const QString& AParameters) {
    TPlugin* plugin = AFunction->Plugin();
    // A function with no plugin yields an empty string.
    if (!plugin) return QString();
    return plugin->GetData(fDisplayBuffer.get(), PluginConfigInfo(fDisplayBuffer.get()),
                           AParameters, fRefresh->PluginAreas());
  };

  // Stopping through the frame state is the same as releasing the run button, which also stops the
  // timer, ends the upload and zeroes the frame count.
  fFrameState->FrameCycleRunning = [this] { return fFrameCycle->TimerActive(); };
  fFrameState->StopFrameCycle = [this] { fFrameCycle->Btn_ToggleClick(false); };

  fDeviceControl->OnReallocateDisplayBuffers = [this] { AllocateDisplayBuffers(); };
  // FullRefresh makes the next frame redraw everything after the graphics memory is cleared.
  fDeviceControl->OnClearDisplayBuffer = [this] {
    fRefresh->ClearGfxVRAM();
    fFrameState->FullRefresh = true;
  };
  fDeviceControl->OnSwitchToCurrentScript = [this] {
    // Re-enters the current screen with no init, no transition effects and LCD init requested.
    fFrameCycle->ChangeDisplay(fFrameCycle->CurrentScreenIndex(), false, false, true);
  };
  // DrawDisplayStatus returns at once if a frame is already being composed.
  fDeviceControl->OnDrawFrame = [this] { fFrameCycle->DrawDisplayStatus(); };
}
