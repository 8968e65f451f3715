// Fuzz target: the stored message queue (messages.dat) as read at start-up.
#include <cstddef>
#include <cstdint>

#include "messaging/messagequeue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TMessageQueue queue;
  queue.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  if (queue.Count() > TMessageQueue::Capacity) __builtin_trap();
  queue.Read(-1);
  queue.Take(queue.Count());
  return 0;
}
