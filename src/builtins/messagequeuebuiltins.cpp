// The built-ins that read the message queue other programs fill.

#include "builtins/builtinreading.h"
#include "messaging/messagecenter.h"

namespace {

// The index argument of Get and Read: empty means the first entry, text that
// is no whole number counts as 0; the queue clamps the rest.
qint64 ReadQueueIndex(TPixmoraClass& AEngine, const QString& AText) {
  int64_t index = 0;
  if (AText.isEmpty() || !NumberFormat(AEngine).TryTextToInt64(AText, index)) return 0;
  return index;
}

// %Message.Get(index) and %Message.Read(index): the entry at index (Get also
// removes it). An empty queue gives an empty text without evaluating the
// argument, and ends the alert of unread messages.
QString ReadQueue(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse, bool ATake) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TMessageCenter& messages = AEngine.Messages();
  if (messages.Queue().IsEmpty()) {
    messages.CheckIncomingMessages();
    return call.Finish();
  }
  const qint64 index = ReadQueueIndex(AEngine, call.TakeRest());
  // The argument may have emptied the queue itself.
  return call.Finish(ATake ? messages.Queue().Take(index) : messages.Queue().Read(index));
}

QString EvaluateMessageQueueGet(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return ReadQueue(AEngine, tmp, spaces, cse, true);
}

QString EvaluateMessageQueueRead(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return ReadQueue(AEngine, tmp, spaces, cse, false);
}

// %Message.Count(): the number of queued messages; an argument is skipped unread.
QString EvaluateMessageQueueCount(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  return call.Finish(QString::number(AEngine.Messages().Queue().Count()));
}

}  // namespace

void RegisterMessageQueueBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({{"EvaluateMessageQueueGet", &EvaluateMessageQueueGet},
                   {"EvaluateMessageQueueRead", &EvaluateMessageQueueRead},
                   {"EvaluateMessageQueueCount", &EvaluateMessageQueueCount}});
}
