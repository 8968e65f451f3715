// How the engine's parts reach each other: the frame cycle's hooks into
// composition, custom characters, refresh and device, and the views of the
// screens, the display and the frame timer that scripts get.
#include <algorithm>

#include "config/configbase.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "files/filecache.h"
#include "files/screendata.h"
#include "preview/lcdpreviewpicture.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"
#include "plugins/plugincache.h"
#include "engine/engineviews.h"
#include "engine/framecycle.h"
#include "engine/mediastate.h"
#include "engine/pixmoraclass.h"
#include "engine/systemservices.h"

void TPixmoraClass::SetScreenList(TScriptScreenList* AScreens) {
  fScreenList = AScreens ? AScreens : fEngineScreens.get();
}
void TPixmoraClass::SetDisplay(TScriptDisplay* ADisplay) {
  fDisplay = ADisplay ? ADisplay : fEngineDisplay.get();
}
void TPixmoraClass::SetFrameTimer(TScriptFrameTimer* ATimer) {
  fFrameTimer = ATimer ? ATimer : fEngineFrameTimer.get();
}

void TPixmoraClass::SetScreens(TScreenConfig* AScreens, const QString& ACollectionFolder) {
  fScreens = AScreens;
  fCollectionFolder = ACollectionFolder;
  fFrameCycle->SetScreens(AScreens);
}

void TPixmoraClass::AllocateDisplayBuffers() {
  fDisplayBuffer->Allocate(fConfig->Device(), fOutputDevice.get(), true);
  fMorphingBuffer->Allocate(fConfig->Device(), fOutputDevice.get(), true);
  const TControllerInterfaceResolution graphic = fOutputDevice->GraphicModeResolution();
  fComposition->CreateDrawObject(int32_t(graphic.Width), int32_t(graphic.Height));
  fPreviewPicture->Allocate();
  fPreviewPicture->SetPreviewColors();
}

void TPixmoraClass::ConnectComponents() {
  fEngineScreens = std::make_unique<TEngineScreenList>(*this);
  fEngineDisplay = std::make_unique<TEngineDisplay>(*this);
  fEngineFrameTimer = std::make_unique<TEngineFrameTimer>(*this);
  fScreenList = fEngineScreens.get();
  fDisplay = fEngineDisplay.get();
  fFrameTimer = fEngineFrameTimer.get();
  fInterpreter.ColorModeSupported = [this] { return fDisplay->DisplayProperties().ColorMode; };

  TFrameCycle& cycle = *fFrameCycle;
  cycle.SetConfig(fConfig.get());
  TFrameCycle::THooks& hooks = cycle.Hooks;
  hooks.ReadyToReceive = [this] { return fOutputDevice->ReadyToReceive(); };
  hooks.Compose = [this](TScreenData& AScreen, QStringList& ARows, QStringList& AGfxRows) {
    // Figures of the machine are read afresh once per frame, however often asked.
    fSystem->NewCollection();
    fComposition->DecodeScriptWithoutEffects(AScreen, ARows, AGfxRows);
  };
  hooks.RefreshLCDScreen = [this] { fRefresh->RefreshLCDScreen(); };
  hooks.SendFrameCustomChars = [this] {
    if (const TScreenData* screen = fScreens ? fScreens->currentscreen : nullptr)
      fCustomCharacters->SendFrameChanges(screen->speccharfile, fCollectionFolder);
  };
  hooks.LoadScreenCustomChars = [this] {
    if (const TScreenData* screen = fScreens ? fScreens->currentscreen : nullptr)
      fCustomCharacters->LoadSpecChars(screen->speccharfile, fCustomCharacters->CustomCharStore,
                                       true, fCollectionFolder, &fCustomCharacters->LockedPositions,
                                       true);
  };
  hooks.ClearCustomChars = [this](bool AStore) { fCustomCharacters->ResetForScreen(!AStore); };
  hooks.ResetScreenState = [this] {
    fDeviceControl->ResetScriptValues();
    fDeviceControl->SetScriptInverted(false);
    TFrameState& frame = *fFrameState;
    frame.FastPixelAccess = false;
    frame.FullRender = false;
    frame.SimpleRender = false;
    fComposition->GfxMode_SetDefaultFont();
    fComposition->ResetForScreen();
    fTextEffects->ResetForScreen(int(fOutputDevice->TextModeResolution().Height));
    fRowEffects->ResetOffsetAndAlignmentValues(true);
    fRefresh->ClearGfxVRAM();
    fRefresh->ResetForScreen();
    fDisplayBuffer->SetRotation(rmNone);
    fSystem->ClearCounterTable();
    fFileCache->Clear();
    fGraphics->ResetForScreen();
    MediaState().ResetLevels();
  };
  hooks.LCD_Initialize = [this](bool ARefreshBuffers, bool ACallLCDInit) {
    fDeviceControl->LCD_Initialize(ARefreshBuffers, ACallLCDInit);
  };
  hooks.PublishSharedState = [this] { UpdateSharedConfigData(); };
  hooks.PluginCleanUp = [this] { CleanUpPluginUsage(); };

  // Plugin calls run in the plugin's folder, initialised first, with the
  // display buffer and the plugin areas of this frame.
  fInterpreter.PluginEnter = [](TScriptPluginFunction* AFunction, QString& APreviousFolder) {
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
    if (!plugin) return QString();
    return plugin->GetData(fDisplayBuffer.get(), PluginConfigInfo(fDisplayBuffer.get()),
                           AParameters, fRefresh->PluginAreas());
  };
  hooks.CodeBuffer_Add = [this](uint32_t ACode) { return fCodeBuffer->CodeBuffer_Add(ACode); };
  hooks.ReadPort = [this](uint16_t APort) { return fDeviceControl->PortDriver().Read(APort); };
  hooks.InitPortDriver = [this] { fDeviceControl->InitPortDriver(); };
  hooks.DisplayBuffer = [this] { return fDisplayBuffer.get(); };
  hooks.MorphingBuffer = [this] { return fMorphingBuffer.get(); };
  hooks.TextResolution = [this](int& ACols, int& ARows) {
    ACols = int(fOutputDevice->TextModeResolution().Width);
    ARows = int(fOutputDevice->TextModeResolution().Height);
  };

  fFrameState->FrameCycleRunning = [this] { return fFrameCycle->Timer.isActive(); };
  fFrameState->StopFrameCycle = [this] { fFrameCycle->Btn_ToggleClick(false); };

  fDeviceControl->OnReallocateDisplayBuffers = [this] { AllocateDisplayBuffers(); };
  fDeviceControl->OnClearDisplayBuffer = [this] {
    fRefresh->ClearGfxVRAM();
    fFrameState->FullRefresh = true;
  };
  fDeviceControl->OnSwitchToCurrentScript = [this] {
    fFrameCycle->ChangeDisplay(fFrameCycle->CurrentScreenIndex, false, false, true);
  };
  fDeviceControl->OnDrawFrame = [this] { fFrameCycle->DrawDisplayStatus(); };
}
