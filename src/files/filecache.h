#pragma once

#include <QString>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class TFileCache;

// One file a script reads (a text file, a bitmap …), kept for as long as the
// current screen runs. A local item is read when it is added and read again
// when its file changes on disk; Refresh reads it again when its file was
// missing and has appeared, or when it is not being watched.
class TFileCacheItem {
 public:
  explicit TFileCacheItem(const QString& AFilename) : fFilename(AFilename) {}
  virtual ~TFileCacheItem();
  TFileCacheItem(const TFileCacheItem&) = delete;
  TFileCacheItem& operator=(const TFileCacheItem&) = delete;

  const QString& Filename() const { return fFilename; }
  bool FileFound() const { return fFileFound; }
  bool ChangeNotificationActive() const { return fChangeNotificationActive; }

  // Reads the file into the item; sets fFileFound. Nothing in the base.
  virtual void Read() {}
  // Starts watching the file for changes. Local files are watched through the
  // cache they belong to; an item that is not in a cache is not watched.
  virtual void StartChangeMonitoring();
  // Read again when the file was missing and exists now, or when changes are
  // not being watched (a watch ends when the file is deleted or replaced).
  void Refresh();

 protected:
  QString fFilename;
  bool fFileFound = false;
  bool fChangeNotificationActive = false;

 private:
  friend class TFileCache;
  // The cache reports a change of the watched file.
  void FileChanged(bool AStillWatched);
  TFileCache* fCache = nullptr;
};

// The files scripts read, one item per name, emptied at every screen change.
class TFileCache {
 public:
  // Items kept at most: a script that reads ever new names (a counter in the
  // file name) must not grow the cache without end. Past it the oldest item
  // is dropped and read afresh when it is asked for again.
  static constexpr int MaxItems = 256;

  TFileCache();
  ~TFileCache();
  TFileCache(const TFileCache&) = delete;
  TFileCache& operator=(const TFileCache&) = delete;

  // The item of that name. Names are compared exactly, as the file system
  // compares them.
  TFileCacheItem* Find(const QString& AFilename) const;
  // The item of that name and kind (a text and a bitmap item may share a name).
  template <class T>
  T* Find(const QString& AFilename) const {
    for (const auto& item : fItems)
      if (item->Filename() == AFilename)
        if (T* typed = dynamic_cast<T*>(item.get())) return typed;
    return nullptr;
  }

  // Takes the item, reads it and starts watching its file; returns it.
  template <class T>
  T& Add(std::unique_ptr<T> AItem) {
    T& item = *AItem;
    AddItem(std::move(AItem));
    return item;
  }
  // Frees every item (a screen change).
  void Clear();
  int Count() const { return int(fItems.size()); }

 private:
  friend class TFileCacheItem;
  void AddItem(std::unique_ptr<TFileCacheItem> AItem);
  bool Watch(const QString& AFilename);
  void Unwatch(const QString& AFilename);
  void OnFileChanged(const QString& APath);

  std::vector<std::unique_ptr<TFileCacheItem>> fItems;
  std::unique_ptr<QFileSystemWatcher> fWatcher;
};
