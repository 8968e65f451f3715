// Fuzz target: the stored message queue (messages.dat) as read at start-up.
#include <cstddef>
#include <cstdint>

#include "messaging/messagequeue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TMessageQueue queue;
  queue.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  if (queue.Count() > TMessageQueue::Capacity) __builtin_trap();
  // Every entry read is stored as one line and comes back unchanged.
  for (const QString& entry : queue.Entries()) {
    const QString line = TMessageQueue::EntryToLine(entry);
    if (line.contains(u'\n') || line.contains(u'\r')) __builtin_trap();
    if (TMessageQueue::LineToEntry(line) != entry) __builtin_trap();
  }
  queue.Read(-1);
  queue.Take(queue.Count());
  return 0;
}
