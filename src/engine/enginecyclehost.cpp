/*
 * Each call forwards to the engine subsystem that carries it out: device control, composition,
 * custom characters, refresh, file cache, FTP upload or the front-end. The host keeps no state of
 * its own beyond the engine reference. Calls that need a front-end, or a current screen, do
 * nothing when it is absent.
 */
#include "engine/enginecyclehost.h"

#include "config/configbase.h"
#include "config/configmessaging.h"
#include "config/configscripting.h"
#include "device/backlightbuttons.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/mediastate.h"
#include "engine/pixmoraclass.h"
#include "engine/systemservices.h"
#include "files/filecache.h"
#include "files/screendata.h"
#include "platform/userinterface.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"
#include "upload/ftpupload.h"

bool TEngineCycleHost::ReadyToReceive() {
  return fEngine.OutputDevice().ReadyToReceive();
}

void TEngineCycleHost::Compose(TScreenData& AScreen, QStringList& ARows, QStringList& AGfxRows) {
  // Figures of the machine are read afresh once per frame, however often asked.
  fEngine.System().NewCollection();
  fEngine.Composition().DecodeScriptWithoutEffects(AScreen, ARows, AGfxRows);
}

void TEngineCycleHost::RefreshLCDScreen() {
  fEngine.Refresh().RefreshLCDScreen();
}

void TEngineCycleHost::SendFrameCustomChars() {
  const TScreenConfig* screens = fEngine.Screens();
  // Nothing is sent when no screens are loaded or none is current.
  if (const TScreenData* screen = screens ? screens->currentscreen : nullptr)
    fEngine.CustomCharacters().SendFrameChanges(screen->speccharfile, fEngine.CollectionFolder());
}

void TEngineCycleHost::LoadScreenCustomChars() {
  const TScreenConfig* screens = fEngine.Screens();
  if (const TScreenData* screen = screens ? screens->currentscreen : nullptr) {
    TCustomCharacters& characters = fEngine.CustomCharacters();
    characters.LoadSpecChars(screen->speccharfile, characters.CustomCharStore, true,
                             fEngine.CollectionFolder(), &characters.LockedPositions, true);
  }
}

void TEngineCycleHost::ClearCustomChars(bool AStore) {
  // The flag is inverted for ResetForScreen: AStore true passes false.
  fEngine.CustomCharacters().ResetForScreen(!AStore);
}

void TEngineCycleHost::ResetScreenState() {
  TDeviceControl& device = fEngine.DeviceControl();
  device.ResetScriptValues();
  device.SetScriptInverted(false);
  TFrameState& frame = fEngine.FrameState();
  frame.FastPixelAccess = false;
  frame.FullRender = false;
  frame.SimpleRender = false;
  TScreenComposition& composition = fEngine.Composition();
  composition.GfxMode_SetDefaultFont();
  composition.ResetForScreen();
  // Text effects are sized by the device's current text row count, so the device must already be
  // set up.
  fEngine.TextEffects().ResetForScreen(int(fEngine.OutputDevice().TextModeResolution().Height));
  fEngine.RowEffects().ResetOffsetAndAlignmentValues(true);
  fEngine.Refresh().ClearGfxVRAM();
  fEngine.Refresh().ResetForScreen();
  fEngine.DisplayBuffer().SetRotation(rmNone);
  fEngine.System().ClearCounterTable();
  fEngine.FileCache().Clear();
  fEngine.Graphics().ResetForScreen();
  // The media levels come from the free MediaState() accessor, not from the engine object.
  MediaState().ResetLevels();
}

void TEngineCycleHost::LCD_Initialize(bool AClear, bool ACallLCDInit) {
  fEngine.DeviceControl().LCD_Initialize(AClear, ACallLCDInit);
}

void TEngineCycleHost::PluginCleanUp() {
  fEngine.CleanUpPluginUsage();
}

void TEngineCycleHost::PublishSharedState() {
  fEngine.UpdateSharedConfigData();
}

bool TEngineCycleHost::CodeBuffer_Add(uint32_t ACode) {
  return fEngine.CodeBuffer().CodeBuffer_Add(ACode);
}

// Always reports success; the value is whatever the port driver reads.
bool TEngineCycleHost::ReadPort(uint16_t APort, uint8_t& AValue) {
  AValue = fEngine.DeviceControl().PortDriver().Read(APort);
  return true;
}

void TEngineCycleHost::InitPortDriver() {
  fEngine.DeviceControl().InitPortDriver();
}

void TEngineCycleHost::SetBacklightState(int AState) {
  BacklightButton(fEngine.Config(), fEngine.OutputDevice(), fEngine.DeviceControl(), AState);
}

// Both buffer accessors return the address of the engine's own buffer, so the result is never
// null.
TDisplayBuffer* TEngineCycleHost::DisplayBuffer() {
  return &fEngine.DisplayBuffer();
}

TDisplayBuffer* TEngineCycleHost::MorphingBuffer() {
  return &fEngine.MorphingBuffer();
}

// The device's unsigned width and height are converted to int.
void TEngineCycleHost::TextResolution(int& ACols, int& ARows) {
  const TControllerInterfaceResolution text = fEngine.OutputDevice().TextModeResolution();
  ACols = int(text.Width);
  ARows = int(text.Height);
}

void TEngineCycleHost::WriteScriptingSection() {
  // Only a program with a front-end keeps the current screen in its settings
  // (and the front-end's own rule may still refuse the write).
  if (fEngine.UserInterface()) fEngine.Config().Scripting()->Write();
}

// Minimize, Quit, ShowFrameRate and RunStateChanged do nothing without a front-end.
void TEngineCycleHost::Minimize() {
  if (TUserInterface* ui = fEngine.UserInterface()) ui->Minimize();
}

void TEngineCycleHost::Quit() {
  if (TUserInterface* ui = fEngine.UserInterface()) ui->Quit();
}

void TEngineCycleHost::ShowFrameRate(const QString& AText) {
  if (TUserInterface* ui = fEngine.UserInterface()) ui->ShowFrameRate(AText);
}

void TEngineCycleHost::RunStateChanged(bool ARunning) {
  if (TUserInterface* ui = fEngine.UserInterface()) ui->RunStateChanged(ARunning);
}

void TEngineCycleHost::PlayWindowMessageSound() {
  fEngine.PlaySound(fEngine.Config().Messaging()->WindowMessageSound(), true);
}

void TEngineCycleHost::StartFTPUpload() {
  fEngine.FTPUpload().StartFTPUpload();
}

void TEngineCycleHost::EndFTPUpload(bool ATerminate) {
  fEngine.FTPUpload().EndFTPUpload(ATerminate);
}
