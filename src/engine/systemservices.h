#pragma once

#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/counterlibrary.h"
#include "platform/networkinformation.h"
#include "platform/systeminformation.h"
#include "platform/systemsource.h"

// What scripts learn about the machine: the source every figure is read
// through, the memory, uptime and processor-load readers, the network
// interfaces, the performance counters with their one-second timer, and the
// current screen's counter table. The engine object owns one; tests give it a
// fixture tree as its source.
class TFunctionTreeLeaf;

class TSystemServices {
 public:
  // The counters one screen can register.
  static constexpr int CounterTableCapacity = 256;
  // Interval of the counter collection (ms).
  static constexpr int CounterTimerInterval = 1000;

  TSystemServices();
  ~TSystemServices();
  TSystemServices(const TSystemServices&) = delete;
  TSystemServices& operator=(const TSystemServices&) = delete;

  // Replaces the source; the readers, caches and counters start afresh (the
  // counter library initialised again when it was).
  void SetSource(std::unique_ptr<pixmora::platform::TSystemSource> ASource);

  pixmora::platform::TSystemSource& Source() { return *fSource; }
  pixmora::platform::TSystemInformation& Information() { return *fInformation; }
  pixmora::platform::TNetworkInformation& Network() { return *fNetwork; }
  pixmora::platform::TCounterLibrary& Counters() { return *fCounters; }

  // Start-up: initialises the counter library, collects once and starts the
  // timer; false (and no timer) when the counters are not available.
  bool StartCounters();
  // Shutdown: stops the timer and closes the counter library.
  void StopCounters();
  bool CountersAvailable() const { return fCounters->Initialized(); }

  // The screen's counters: "name=handle" entries, at most CounterTableCapacity.
  QStringList CounterTable;
  // Removes every counter of the table from the counter library and empties
  // it (every screen change).
  void ClearCounterTable();
  // The handle of a table entry: the text after the first "=", read as a
  // 64-bit integer of which the low 32 bits count; 0 when unreadable.
  static uint32_t EntryHandle(const QString& AEntry);

  // A frame begins: figures are read afresh, each file once.
  void NewCollection() { fSource->NewCollection(); }

  QTimer PDH_Timer;
  // Opens the counter browser for a function-tree leaf; set by the front-end.
  std::function<void(TFunctionTreeLeaf* ALeaf)> OpenCounterBrowser;

 private:
  std::unique_ptr<pixmora::platform::TSystemSource> fSource;
  std::unique_ptr<pixmora::platform::TSystemInformation> fInformation;
  std::unique_ptr<pixmora::platform::TNetworkInformation> fNetwork;
  std::unique_ptr<pixmora::platform::TCounterLibrary> fCounters;
};
