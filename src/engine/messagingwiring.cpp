// How messages reach the engine: the message center's hooks into the status
// log, the code buffer, the frame cycle's remote commands, the controller
// switch and the sound player, and its notifications to the front-end.
#include "config/configbase.h"
#include "config/configmessaging.h"
#include "device/availablecontrollerlibrary.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "messaging/messagecenter.h"
#include "platform/soundplayer.h"
#include "platform/userinterface.h"

void TPixmoraClass::PlaySound(const QString& AFilename, bool ADirectPlay) {
  fSoundPlayer->PlaySound(AFilename, ADirectPlay);
}

bool TPixmoraClass::SwitchControllerByName(const QString& AName) {
  TAvailaibleControllerLibrary library;
  const QString folder = QStringLiteral("controller/") + AName + u'/';
  if (!GetAvailaibleControllerLibrary(fDeviceControl->AvailableControllers(), folder, library))
    return false;
  fDeviceControl->SelectController(library.Location, library.WorkingDirectory, false);
  return true;
}

void TPixmoraClass::ConnectMessaging() {
  fSoundPlayer = std::make_unique<pixmora::platform::TSoundPlayer>();
  fMessages = std::make_unique<TMessageCenter>(*fConfig);
  TMessageCenter::THooks& hooks = fMessages->Hooks;
  hooks.StatusLog_Add = [this](const QString& ASource, const QString& AText,
                               TLogInterfaceEntryKind AKind) {
    StatusLog_Add(ASource, AText, AKind);
  };
  hooks.MessageReceivedText = [this](bool AFromTcp) {
    return AFromTcp ? fStatusLogTxt.MessageFromTCPReceived
                    : fStatusLogTxt.MessageFromWindowMessageReceived;
  };
  hooks.PlaySound = [this](const QString& AFilename) { PlaySound(AFilename, true); };
  hooks.CodeBuffer_Add = [this](uint32_t ACode) { return fCodeBuffer->CodeBuffer_Add(ACode); };
  hooks.RemoteCommand = [this](int ACommand, int AArgument) {
    return fFrameCycle->RemoteCommand(ACommand, AArgument);
  };
  hooks.SwitchController = [this](const QString& AName) {
    // Not in the middle of a frame: the switch then waits for the frame's end.
    if (fFrameCycle->InFrame()) {
      QTimer::singleShot(0, fMessages.get(), [this, AName] { SwitchControllerByName(AName); });
      return true;
    }
    return SwitchControllerByName(AName);
  };
  hooks.Close = [this] {
    if (fUserInterface) fUserInterface->Quit();
  };
  hooks.AlertChanged = [this](bool AAlertRunning, bool ABlink) {
    if (fUserInterface) fUserInterface->IncomingMessageAlert(AAlertRunning, ABlink);
  };
  hooks.QueueChanged = [this] {
    if (fUserInterface) fUserInterface->MessageQueueChanged();
  };
}
