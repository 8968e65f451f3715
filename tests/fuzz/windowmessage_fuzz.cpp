// Fuzz target: a local-window request as a peer sends it, and the copy-data
// handling of the message center that follows.
#include <cstddef>
#include <cstdint>

#include "config/configbase.h"
#include "config/configmessaging.h"
#include "fuzzsupport.h"
#include "messaging/messagecenter.h"
#include "platform/localwindows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace pixmora::platform;
  // The configuration and the message center are made once and kept for all inputs, with the log
  // folder moved into the scratch folder.
  static TConfigBase config;
  static TMessageCenter* center = [] {
    FuzzApplication();
    config.Session()->Path.UserSpecific.Log = FuzzFolder();
    TConfigMessaging& settings = *config.Messaging();
    settings.SetEnabled(true);
    settings.SetWindowMessageEnabled(true);
    auto* messages = new TMessageCenter(config);
    // These hooks touch nothing else: the remote-command hook returns true and the
    // controller-switch hook returns false.
    messages->Hooks.RemoteCommand = [](int, int) { return true; };
    messages->Hooks.SwitchController = [](const QString&) { return false; };
    messages->SetHandling(true);
    return messages;
  }();
  const QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  TWindowMessage message;
  // Only a request that ParseRequest reads as complete is handled, and its data must stay within
  // MaxDataSize.
  if (TWindowMessageWire::ParseRequest(bytes, message) == TWindowMessageWire::prComplete) {
    if (message.Data.size() > qsizetype(TWindowMessageWire::MaxDataSize)) __builtin_trap();
    // Never close the program from a fuzz input.
    if (message.Message != WM_CLOSE) center->HandleWindowMessage(message);
    if (center->Queue().Count() > TMessageQueue::Capacity) __builtin_trap();
    // A full queue is emptied so that later inputs can still add entries to it.
    if (center->Queue().Count() == TMessageQueue::Capacity) center->Queue().Clear();
  }
  // The same bytes are also read as an answer, whatever the request parse gave.
  int64_t answer = 0;
  TWindowMessageWire::ParseAnswer(bytes, answer);
  return 0;
}
