/*
 * Reads the files, folders, interface addresses and folder space of the machine or of a fixture
 * tree, and keeps every answer in per-collection caches. Read, List, InterfaceAddresses and
 * FolderSpace each call ExpireIfOld first, so cached answers last until NewCollection runs or
 * CollectionMaxAge passes. NewCollection empties all caches and advances the collection number
 * that readers compare. TReadTimer adds the time of each uncached query to ReadNanoseconds.
 */
#include "platform/systemsource.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "platform/systemtexts.h"
#include "platform/tickcount.h"

namespace pixmora::platform {

namespace {

// /proc files report no size: read until the end, up to the limit.
QByteArray ReadWholeFile(const QString& APath) {
  const int fd = ::open(QFile::encodeName(APath).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  QByteArray data;
  constexpr qsizetype Chunk = 16384;
  // Reads chunks of at most 16384 bytes until read returns 0 or fails, or MaxFileSize is reached;
  // the buffer is grown first and then cut to what arrived, and an open failure gives empty bytes.
  while (data.size() < TSystemSource::MaxFileSize) {
    const qsizetype old = data.size();
    data.resize(old + std::min(Chunk, TSystemSource::MaxFileSize - old));
    const ssize_t n = ::read(fd, data.data() + old, size_t(data.size() - old));
    if (n <= 0) {
      data.resize(old);
      break;
    }
    data.resize(old + n);
  }
  ::close(fd);
  return data;
}

QString Dotted(const sockaddr* AAddress) {
  // Only IPv4 addresses give text; other families and null give an empty string.
  if (!AAddress || AAddress->sa_family != AF_INET) return {};
  char text[INET_ADDRSTRLEN] = {};
  const auto* in = reinterpret_cast<const sockaddr_in*>(AAddress);
  if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return {};
  return QString::fromLatin1(text);
}

uint64_t MonotonicNanoseconds() {
  timespec now{};
  // The monotonic clock does not jump when the wall clock is set, so measured read times stay
  // meaningful.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

}  // namespace

TSystemSource::TReadTimer::TReadTimer(TSystemSource& ASource)
    : fSource(ASource), fStart(MonotonicNanoseconds()) {}
TSystemSource::TReadTimer::~TReadTimer() {
  fSource.fReadNanoseconds += MonotonicNanoseconds() - fStart;
}

TSystemSource::TSystemSource(const QString& ARoot) : fRoot(ARoot) {
  // Makes the root end in '/' so Path can simply append: "/tmp/fix" becomes "/tmp/fix/", and
  // Path("proc/stat") gives "/tmp/fix/proc/stat".
  if (fRoot.isEmpty()) fRoot = QStringLiteral("/");
  if (!fRoot.endsWith(u'/')) fRoot += u'/';
  fCollectionStart = GetTickCount();
}

QString TSystemSource::Path(const QString& ARelative) const {
  return fRoot + ARelative;
}

void TSystemSource::ExpireIfOld() {
  if (GetTickCount() - fCollectionStart >= CollectionMaxAge) NewCollection();
}

void TSystemSource::NewCollection() {
  fFiles.clear();
  fFolders.clear();
  fSpaces.clear();
  fAddresses.clear();
  fAddressesRead = false;
  fCollectionStart = GetTickCount();
  ++fCollection;
}

QByteArray TSystemSource::Read(const QString& APath) {
  ExpireIfOld();
  auto found = fFiles.constFind(APath);
  // Failed reads are cached as empty too, so a missing file is tried once per collection.
  if (found != fFiles.constEnd()) return *found;
  ++fDiskReads;
  TReadTimer timer(*this);
  const QByteArray data = ReadWholeFile(Path(APath));
  fFiles.insert(APath, data);
  return data;
}

QStringList TSystemSource::List(const QString& AFolder) {
  ExpireIfOld();
  auto found = fFolders.constFind(AFolder);
  if (found != fFolders.constEnd()) return *found;
  ++fDiskReads;
  TReadTimer timer(*this);
  QStringList names =
      QDir(Path(AFolder))
          .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden,
                     QDir::Name);
  // Names come sorted by QDir::Name, so the cut keeps the first names in that order.
  if (names.size() > MaxFolderEntries) names.resize(MaxFolderEntries);
  fFolders.insert(AFolder, names);
  return names;
}

QString TSystemSource::LinkTargetName(const QString& APath) const {
  // Neither cached nor expiring; the file name of the link's target is returned, empty for a
  // non-link.
  const QString target = QFileInfo(Path(APath)).symLinkTarget();
  return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

QList<TInterfaceAddress> TSystemSource::InterfaceAddresses() {
  ExpireIfOld();
  if (fAddressesRead) return fAddresses;
  // Set before querying, so a failed getifaddrs leaves an empty list cached for the collection.
  fAddressesRead = true;
  fAddresses.clear();
  auto add = [this](const QString& AName, int AIndex, const QString& AAddress,
                    const QString& AMask) {
    // getifaddrs lists an interface once per address family; entries merge by index, the first one
    // fixes name and position, and the first IPv4 address with its mask fills an empty Address.
    for (TInterfaceAddress& known : fAddresses) {
      if (known.Index != AIndex) continue;
      if (known.Address.isEmpty() && !AAddress.isEmpty()) {
        known.Address = AAddress;
        known.Netmask = AMask;
      }
      return;
    }
    if (fAddresses.size() < MaxInterfaceCount) fAddresses.append({AName, AIndex, AAddress, AMask});
  };
  if (Live()) {
    TReadTimer timer(*this);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
      for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        const int index = int(if_nametoindex(a->ifa_name));
        if (index <= 0) continue;
        add(QString::fromUtf8(a->ifa_name), index, Dotted(a->ifa_addr), Dotted(a->ifa_netmask));
      }
      freeifaddrs(list);
    }
    return fAddresses;
  }
  // A fixture tree has no addresses: its interfaces in the order of their indices.
  QList<std::pair<int, QString>> interfaces;
  for (const QString& name : List(QStringLiteral("sys/class/net"))) {
    int64_t index = 0;
    if (ParseAttributeNumber(Read(QStringLiteral("sys/class/net/%1/ifindex").arg(name)), index) &&
        index > 0 && index <= INT32_MAX)
      interfaces.append({int(index), name});
  }
  // Pairs sort by index first, then by name.
  std::sort(interfaces.begin(), interfaces.end());
  for (const auto& [index, name] : interfaces) add(name, index, {}, {});
  return fAddresses;
}

QString TSystemSource::HostName() {
  const QByteArray name = Read(QStringLiteral("proc/sys/kernel/hostname")).trimmed();
  // A fixture tree gives its file's text even when empty; only the machine itself falls back to
  // gethostname.
  if (!name.isEmpty() || !Live()) return QString::fromUtf8(name);
  char buffer[256] = {};
  // The last byte stays zero, so the name is terminated even when cut short.
  if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
  return QString::fromUtf8(buffer);
}

QString TSystemSource::UserName() {
  // Uses the effective user's password entry, falling back to the USER variable.
  if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
    return QString::fromUtf8(entry->pw_name);
  return qEnvironmentVariable("USER");
}

bool TSystemSource::FolderSpace(const QString& APath, uint64_t& ATotal, uint64_t& AAvailable) {
  ExpireIfOld();
  auto found = fSpaces.constFind(APath);
  if (found == fSpaces.constEnd()) {
    // Folders a script names are few; past this many the oldest answers go.
    constexpr qsizetype MaxFoldersPerCollection = 256;
    // Clearing the whole cache bounds it at 256 entries; keys are APath as given, and failed
    // queries are kept as invalid.
    if (fSpaces.size() >= MaxFoldersPerCollection) fSpaces.clear();
    TSpace space;
    TReadTimer timer(*this);
    space.Valid = QueryFolderSpace(APath, space.Total, space.Available);
    found = fSpaces.insert(APath, space);
  }
  ATotal = found->Total;
  AAvailable = found->Available;
  return found->Valid;
}

bool TSystemSource::QueryFolderSpace(const QString& APath, uint64_t& ATotal, uint64_t& AAvailable) {
  struct statvfs info {};
  // APath is passed as given, not placed below the root. Sizes are block counts times the fragment
  // size: 1000 blocks of 4096 bytes give 4096000.
  if (statvfs(QFile::encodeName(APath).constData(), &info) != 0) return false;
  ATotal = uint64_t(info.f_blocks) * info.f_frsize;
  AAvailable = uint64_t(info.f_bavail) * info.f_frsize;
  return true;
}

}  // namespace pixmora::platform
