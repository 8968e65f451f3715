#pragma once

#include <QMap>
#include <QString>
#include <cstdint>

#include "platform/systemsource.h"

namespace pixmora::platform {

enum TNetworkBooleanProperty { bpConnected };
enum TNetworkIntegerProperty { ipSpeed, ipTotalDownload, ipTotalUpload, ipInterfaceType };
enum TNetworkStringProperty { spDescription, spIP, spSubnet, spWINS, spDHCP, spGateway };

// The figures of network interfaces. Interface number n (zero-based) is the
// n-th interface in the system's order of distinct interface indices. An
// unknown interface or a failed query gives false, 0 or an empty text.
//
// Each interface's entry (state, name, type, speed, byte and packet counts)
// is kept with the tick it was read at and serves for as long as the property
// allows: a second for state, name, type and speed, never for the counts. The
// addresses and gateways are read at most once a second. Main thread only.
class TNetworkInformation {
 public:
  // How long an entry serves for "Connected", "Name", "Speed" and "Type" (ms).
  static constexpr uint32_t EntryMaxAge = 1000;
  // How long the address list serves (ms).
  static constexpr uint32_t AddressMaxAge = 1000;
  // Interface types as scripts know them.
  static constexpr int64_t TypeOther = 1, TypeEthernet = 6, TypePpp = 23, TypeLoopback = 24,
                           TypeWireless = 71, TypeTunnel = 131;

  explicit TNetworkInformation(TSystemSource& ASource) : fSource(ASource) {}

  bool GetProperty(int AInterfaceIndex, TNetworkBooleanProperty AProperty);
  int64_t GetProperty(int AInterfaceIndex, TNetworkIntegerProperty AProperty);
  QString GetProperty(int AInterfaceIndex, TNetworkStringProperty AProperty);

  // System reads made for entries since construction (tests of the ages).
  int EntryQueries() const { return fEntryQueries; }

 private:
  struct TEntry {
    bool Queried = false;
    bool Valid = false;
    uint32_t Timestamp = 0;
    QString Name;
    bool Connected = false;
    int64_t Type = 0;
    int64_t Speed = 0;
    uint64_t Download = 0;
    uint64_t Upload = 0;
  };
  struct TAdapterList {
    bool Queried = false;
    uint32_t Timestamp = 0;
    QList<TInterfaceAddress> Interfaces;
    QMap<QString, QString> Gateways;
  };

  const TEntry* Entry(int AInterfaceIndex, uint32_t AMaxAge);
  void QueryEntry(int AInterfaceIndex, TEntry& AEntry);
  int64_t InterfaceType(const QString& AName);
  const TAdapterList& Adapters();

  TSystemSource& fSource;
  QMap<int, TEntry> fEntries;
  TAdapterList fAdapters;
  int fEntryQueries = 0;
};

}  // namespace pixmora::platform
