#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace pixmora::platform {

// A network interface as the system lists it, with its first IPv4 address
// when it has one.
struct TInterfaceAddress {
  QString Name;
  int Index = 0;    // the system's interface index
  QString Address;  // dotted text, empty without an IPv4 address
  QString Netmask;
};

// Where every figure about the machine comes from: the files below a root
// folder that holds proc/, sys/ and dev/ ("/" for the machine itself, a
// fixture tree in tests), the interface addresses and the space of a folder.
//
// Reading figures must not slow a frame, so a file is read at most once per
// collection: what was read is kept until the next collection begins (the
// frame cycle and the counter timer begin one) or, when nobody begins one, for
// CollectionMaxAge. Main thread only.
class TSystemSource {
 public:
  // The largest file we read; /proc texts are far smaller on any machine.
  static constexpr qsizetype MaxFileSize = 4 * 1024 * 1024;
  // The most entries a folder listing gives.
  static constexpr int MaxFolderEntries = 65536;
  // How long what was read serves when no collection begins (ms).
  static constexpr uint32_t CollectionMaxAge = 1000;

  explicit TSystemSource(const QString& ARoot = QStringLiteral("/"));
  virtual ~TSystemSource() = default;
  TSystemSource(const TSystemSource&) = delete;
  TSystemSource& operator=(const TSystemSource&) = delete;

  QString Root() const { return fRoot; }
  // True when the root is the machine's own.
  bool Live() const { return fRoot == QStringLiteral("/"); }

  // The bytes of a file below the root ("proc/meminfo"); empty when it
  // cannot be read.
  QByteArray Read(const QString& APath);
  // The entry names of a folder below the root, sorted; empty when missing.
  QStringList List(const QString& AFolder);
  // The name of the file a symbolic link below the root points to (its last
  // path element); empty when APath is no link.
  QString LinkTargetName(const QString& APath) const;

  // Forgets what was read, so that the next read of a file reads it afresh.
  void NewCollection();
  // The number of the collection under way: readers that keep what they
  // made of the files keep it while this stays the same.
  uint64_t Collection() {
    ExpireIfOld();
    return fCollection;
  }
  // Files and folders actually read from the disk since construction, and
  // the time spent reading the machine (files, folders, interfaces, space).
  int DiskReads() const { return fDiskReads; }
  uint64_t ReadNanoseconds() const { return fReadNanoseconds; }

  // The interfaces in the system's order of distinct interface indices.
  virtual QList<TInterfaceAddress> InterfaceAddresses();
  // The computer's and the user's name.
  virtual QString HostName();
  virtual QString UserName();
  // Size and space available to the user of the file system that holds
  // APath, in bytes; false when the query fails. Asked once per collection.
  bool FolderSpace(const QString& APath, uint64_t& ATotal, uint64_t& AAvailable);

 protected:
  QString Path(const QString& ARelative) const;
  // The file system query behind FolderSpace (statvfs).
  virtual bool QueryFolderSpace(const QString& APath, uint64_t& ATotal, uint64_t& AAvailable);
  // Adds the time from its creation to its end to ReadNanoseconds.
  class TReadTimer {
   public:
    explicit TReadTimer(TSystemSource& ASource);
    ~TReadTimer();

   private:
    TSystemSource& fSource;
    uint64_t fStart;
  };

 private:
  void ExpireIfOld();

  QString fRoot;
  QHash<QString, QByteArray> fFiles;
  QHash<QString, QStringList> fFolders;
  struct TSpace {
    bool Valid = false;
    uint64_t Total = 0, Available = 0;
  };
  QHash<QString, TSpace> fSpaces;
  QList<TInterfaceAddress> fAddresses;
  bool fAddressesRead = false;
  uint32_t fCollectionStart = 0;
  uint64_t fCollection = 0;
  int fDiskReads = 0;
  uint64_t fReadNanoseconds = 0;
};

}  // namespace pixmora::platform
