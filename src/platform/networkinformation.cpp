/*
 * Answers scripts' questions about the n-th network interface from a TSystemSource, reading sysfs
 * attributes under sys/class/net plus the text of proc/net/dev and proc/net/route. Per-interface
 * figures sit in fEntries, one TEntry per index, which Entry refreshes through QueryEntry once
 * they are older than the caller allows. Addresses and gateways sit in fAdapters, which Adapters
 * refreshes. The three GetProperty overloads pick a cache by property, and an unknown index or a
 * failed read ends as false, 0 or an empty text.
 */
#include "platform/networkinformation.h"

#include "platform/systemtexts.h"
#include "platform/tickcount.h"

namespace pixmora::platform {

namespace {

// Link-layer types of /sys/class/net/*/type (ARPHRD_…).
constexpr int64_t LinkEther = 1, LinkPpp = 512, LinkTunnel = 768, LinkTunnel6 = 769,
                  LinkLoopback = 772, LinkSit = 776, LinkIpGre = 778, LinkIeee80211 = 801,
                  LinkIeee80211Radiotap = 803;

}  // namespace

const TNetworkInformation::TEntry* TNetworkInformation::Entry(int AInterfaceIndex,
                                                              uint32_t AMaxAge) {
  // Numbers past the most interfaces a machine lists name nothing; they get
  // no entry, so a script cannot make the table grow without end.
  if (AInterfaceIndex < 0 || AInterfaceIndex >= MaxInterfaceCount) return nullptr;
  TEntry& entry = fEntries[AInterfaceIndex];
  const uint32_t now = GetTickCount();
  // The unsigned difference stays right across the tick count's wrap: a stamp of 0xFFFFFF00 and a
  // now of 0x100 give 0x200, that is 512 ms. An age of 0 makes the test always true, so every call
  // reads anew.
  if (!entry.Queried || now - entry.Timestamp >= AMaxAge) {
    // The stamp is set before the query, and QueryEntry keeps it while clearing the rest, so a
    // failed query also waits out the age before it is tried again.
    entry.Timestamp = now;
    QueryEntry(AInterfaceIndex, entry);
  }
  return entry.Valid ? &entry : nullptr;
}

void TNetworkInformation::QueryEntry(int AInterfaceIndex, TEntry& AEntry) {
  ++fEntryQueries;
  const uint32_t timestamp = AEntry.Timestamp;
  AEntry = TEntry();
  AEntry.Queried = true;
  AEntry.Timestamp = timestamp;
  // The index counts into the list of interface addresses; past its end the entry stays Queried
  // but not Valid.
  const QList<TInterfaceAddress> interfaces = fSource.InterfaceAddresses();
  if (AInterfaceIndex >= interfaces.size()) return;
  const QString name = interfaces[AInterfaceIndex].Name;
  const QString folder = QStringLiteral("sys/class/net/") + name + u'/';
  // An interface that vanished since the list was read.
  if (!fSource.List(QStringLiteral("sys/class/net")).contains(name)) return;
  AEntry.Valid = true;
  AEntry.Name = name;
  int64_t carrier = 0;
  // Only a carrier attribute that parses and reads exactly 1 counts as connected.
  AEntry.Connected =
      ParseAttributeNumber(fSource.Read(folder + QStringLiteral("carrier")), carrier) &&
      carrier == 1;
  AEntry.Type = InterfaceType(name);
  int64_t speed = 0;
  // A speed that fails to parse, or is 0 or negative, leaves Speed at 0.
  if (ParseAttributeNumber(fSource.Read(folder + QStringLiteral("speed")), speed) && speed > 0)
    AEntry.Speed = speed;
  // The first proc/net/dev line with this name sets both counts; without one they stay 0.
  for (const TInterfaceCounters& c : ParseNetDev(fSource.Read(QStringLiteral("proc/net/dev")))) {
    if (c.Name != name) continue;
    AEntry.Download = c.ReceivedBytes + c.ReceivedPackets;
    AEntry.Upload = c.SentBytes + c.SentPackets;
    break;
  }
}

int64_t TNetworkInformation::InterfaceType(const QString& AName) {
  const QString folder = QStringLiteral("sys/class/net/") + AName;
  int64_t link = 0;
  // A missing or unparsable type gives 0, not TypeOther.
  if (!ParseAttributeNumber(fSource.Read(folder + QStringLiteral("/type")), link)) return 0;
  switch (link) {
    // A wireless adapter can report the Ethernet link type; a wireless or phy80211 entry in its
    // folder tells it apart.
    case LinkEther: {
      const QStringList entries = fSource.List(folder);
      const bool wireless = entries.contains(QStringLiteral("wireless")) ||
                            entries.contains(QStringLiteral("phy80211"));
      return wireless ? TypeWireless : TypeEthernet;
    }
    case LinkIeee80211:
    case LinkIeee80211Radiotap:
      return TypeWireless;
    case LinkLoopback:
      return TypeLoopback;
    case LinkPpp:
      return TypePpp;
    case LinkTunnel:
    case LinkTunnel6:
    case LinkSit:
    case LinkIpGre:
      return TypeTunnel;
    default:
      return TypeOther;
  }
}

const TNetworkInformation::TAdapterList& TNetworkInformation::Adapters() {
  const uint32_t now = GetTickCount();
  if (fAdapters.Queried && now - fAdapters.Timestamp < AddressMaxAge) return fAdapters;
  fAdapters.Queried = true;
  fAdapters.Timestamp = now;
  fAdapters.Interfaces = fSource.InterfaceAddresses();
  fAdapters.Gateways = ParseDefaultGateways(fSource.Read(QStringLiteral("proc/net/route")));
  return fAdapters;
}

bool TNetworkInformation::GetProperty(int AInterfaceIndex, TNetworkBooleanProperty) {
  const TEntry* entry = Entry(AInterfaceIndex, EntryMaxAge);
  return entry && entry->Connected;
}

int64_t TNetworkInformation::GetProperty(int AInterfaceIndex, TNetworkIntegerProperty AProperty) {
  const bool counts = AProperty == ipTotalDownload || AProperty == ipTotalUpload;
  // Counts use age 0 and are read on every call, so two calls a moment apart see the traffic
  // between them; the other figures share the one-second entry.
  const TEntry* entry = Entry(AInterfaceIndex, counts ? 0 : EntryMaxAge);
  if (!entry) return 0;
  switch (AProperty) {
    case ipSpeed:
      return entry->Speed;
    case ipTotalDownload:
      return int64_t(entry->Download);
    case ipTotalUpload:
      return int64_t(entry->Upload);
    case ipInterfaceType:
      return entry->Type;
  }
  return 0;
}

QString TNetworkInformation::GetProperty(int AInterfaceIndex, TNetworkStringProperty AProperty) {
  if (AProperty == spDescription) {
    const TEntry* entry = Entry(AInterfaceIndex, EntryMaxAge);
    return entry ? entry->Name : QString();
  }
  // Address texts come from the adapter list, indexed like the entries, so they need no valid
  // entry.
  const TAdapterList& adapters = Adapters();
  if (AInterfaceIndex < 0 || AInterfaceIndex >= adapters.Interfaces.size()) return {};
  const TInterfaceAddress& adapter = adapters.Interfaces[AInterfaceIndex];
  switch (AProperty) {
    case spIP:
      return adapter.Address;
    case spSubnet:
      return adapter.Netmask;
    case spGateway:
      // An interface without a default gateway in the map gives an empty text.
      return adapters.Gateways.value(adapter.Name);
    // Which DHCP server gave a lease is known only to the network manager,
    // and Linux has no WINS: both stay empty as for an adapter without them.
    case spDHCP:
    case spWINS:
    case spDescription:
      return {};
  }
  return {};
}

}  // namespace pixmora::platform
