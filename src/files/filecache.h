#pragma once

#include <QString>
#include <memory>
#include <vector>

class QFileSystemWatcher;

// One file a script reads while a screen runs (a text file, a picture). An item
// is read when the cache opens it and again whenever its file changes on disk.
// Derived items say what reading means; the base only knows the name, whether
// the file was found and whether changes are being watched.
class TFileCacheItem {
 public:
  explicit TFileCacheItem(const QString& AFilename) : fFilename(AFilename) {}
  virtual ~TFileCacheItem() = default;
  TFileCacheItem(const TFileCacheItem&) = delete;
  TFileCacheItem& operator=(const TFileCacheItem&) = delete;

  // Reads the file (again).
  virtual void Read() {}
  // Whether changes of the file are reported to this item; online files are not.
  virtual bool Watchable() const { return true; }

  const QString& Filename() const { return fFilename; }
  bool FileFound() const { return fFileFound; }
  bool ChangeNotificationActive() const { return fChangeNotificationActive; }
  // An item must be read again before use: its file was missing and exists
  // now, or changes of it are not being watched.
  bool NeedsReread() const;

 protected:
  bool fFileFound = false;

 private:
  friend class TFileCache;
  QString fFilename;
  bool fChangeNotificationActive = false;
};

// The files scripts of the current screen have read, by name (letter case does
// not matter). The cache owns its items, watches their files with one watcher
// for all of them, and is emptied at every screen change.
class TFileCache {
 public:
  TFileCache();
  ~TFileCache();
  TFileCache(const TFileCache&) = delete;
  TFileCache& operator=(const TFileCache&) = delete;

  TFileCacheItem* Find(const QString& AFilename) const;
  // The item of that name when it is of type T.
  template <class T>
  T* FindAs(const QString& AFilename) const {
    return dynamic_cast<T*>(Find(AFilename));
  }
  // Reads a new item, starts watching its file and adds it.
  TFileCacheItem* Open(std::unique_ptr<TFileCacheItem> AItem);
  // Adds an item as it is (not read, not watched).
  TFileCacheItem* Add(std::unique_ptr<TFileCacheItem> AItem);
  void Clear();
  int Count() const { return int(fItems.size()); }

 private:
  void StartChangeMonitoring(TFileCacheItem& AItem);
  void FileChanged(const QString& APath);

  std::vector<std::unique_ptr<TFileCacheItem>> fItems;
  std::unique_ptr<QFileSystemWatcher> fWatcher;
};
