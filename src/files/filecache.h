#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <memory>
#include <vector>

// One file a script reads while a screen runs (a text file, a picture). An item
// reads its file when it is opened and again whenever the file changes on disk.
// Derived items say what reading means; the base only knows the name, whether
// the file was found and whether changes are being watched.
class TFileCacheItem {
 public:
  explicit TFileCacheItem(const QString& AFilename) : fFilename(AFilename) {}
  virtual ~TFileCacheItem() = default;
  TFileCacheItem(const TFileCacheItem&) = delete;
  TFileCacheItem& operator=(const TFileCacheItem&) = delete;

  // Reads the file, then starts watching it. Called once by whoever made the
  // item, as soon as the derived object is complete.
  void Open();
  // Reads the file (again).
  virtual void Read() {}

  const QString& Filename() const { return fFilename; }
  bool FileFound() const { return fFileFound; }
  bool ChangeNotificationActive() const { return fChangeNotificationActive; }
  // An item must be read again before use: its file was missing and exists
  // now, or changes of it are not being watched.
  bool NeedsReread() const;

 protected:
  virtual void StartChangeMonitoring();
  bool fFileFound = false;

 private:
  QString fFilename;
  bool fChangeNotificationActive = false;
  std::unique_ptr<QFileSystemWatcher> fWatcher;
};

// The files scripts of the current screen have read, by name (letter case does
// not matter). The cache owns its items and is emptied at every screen change.
class TFileCache {
 public:
  TFileCacheItem* Find(const QString& AFilename) const;
  // The item of that name when it is of type T.
  template <class T>
  T* FindAs(const QString& AFilename) const {
    return dynamic_cast<T*>(Find(AFilename));
  }
  TFileCacheItem* Add(std::unique_ptr<TFileCacheItem> AItem);
  void Clear() { fItems.clear(); }
  int Count() const { return int(fItems.size()); }

 private:
  std::vector<std::unique_ptr<TFileCacheItem>> fItems;
};
