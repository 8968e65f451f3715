/*
 * Owns the system source and the readers built on it, and drives the counter collection from a
 * timer whose ticks call into the current counter library.
 */
#include "engine/systemservices.h"

using namespace pixmora::platform;

TSystemServices::TSystemServices() {
  PDH_Timer.setInterval(CounterTimerInterval);
  // The lambda reads fCounters at each tick, so it follows a library replaced by SetSource.
  QObject::connect(&PDH_Timer, &QTimer::timeout, [this] { fCounters->PDH_CollectQueryData(); });
  SetSource(std::make_unique<TSystemSource>());
}

TSystemServices::~TSystemServices() {
  StopCounters();
}

void TSystemServices::SetSource(std::unique_ptr<TSystemSource> ASource) {
  // Taken before the old library is closed, so the new one can be brought to the same state.
  const bool initialized = fCounters && fCounters->Initialized();
  if (fCounters) fCounters->PDH_Close();
  // The table's handles belong to the library that goes.
  CounterTable.clear();
  // The readers go before the source they were built on is replaced.
  fCounters.reset();
  fNetwork.reset();
  fInformation.reset();
  fSource = std::move(ASource);
  fInformation = std::make_unique<TSystemInformation>(*fSource);
  fNetwork = std::make_unique<TNetworkInformation>(*fSource);
  fCounters = std::make_unique<TCounterLibrary>(*fSource);
  if (initialized) fCounters->PDH_Init();
}

bool TSystemServices::StartCounters() {
  if (!fCounters->PDH_Init()) return false;
  fCounters->PDH_CollectQueryData();
  PDH_Timer.start();
  return true;
}

void TSystemServices::StopCounters() {
  PDH_Timer.stop();
  if (fCounters) fCounters->PDH_Close();
}

uint32_t TSystemServices::EntryHandle(const QString& AEntry) {
  // Only the first "=" counts; e.g. "cpu=4294967297" reads 4294967297 and keeps its low 32 bits,
  // 1. No "=" or a non-number gives 0.
  const qsizetype equals = AEntry.indexOf(u'=');
  if (equals < 0) return 0;
  bool ok = false;
  const qlonglong handle = QStringView(AEntry).mid(equals + 1).toLongLong(&ok);
  return ok ? uint32_t(uint64_t(handle)) : 0;
}

void TSystemServices::ClearCounterTable() {
  // Every entry's handle is passed to the library, 0 included for unreadable entries, before the
  // list is emptied.
  for (const QString& entry : CounterTable) fCounters->PDH_RemoveCounter(EntryHandle(entry));
  CounterTable.clear();
}
