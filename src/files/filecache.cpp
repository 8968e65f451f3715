#include "files/filecache.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>

TFileCacheItem::~TFileCacheItem() {
  if (fCache && fChangeNotificationActive) fCache->Unwatch(fFilename);
}

void TFileCacheItem::StartChangeMonitoring() {
  if (!fCache || fChangeNotificationActive) return;
  fChangeNotificationActive = fCache->Watch(fFilename);
}

void TFileCacheItem::Refresh() {
  if ((!fFileFound && QFileInfo::exists(fFilename)) || !fChangeNotificationActive) {
    Read();
    StartChangeMonitoring();
  }
}

void TFileCacheItem::FileChanged(bool AStillWatched) {
  fChangeNotificationActive = AStillWatched;
  Read();
  // A file replaced by a rename is a new file: watch that one.
  StartChangeMonitoring();
}

TFileCache::TFileCache() = default;

TFileCache::~TFileCache() {
  Clear();
}

TFileCacheItem* TFileCache::Find(const QString& AFilename) const {
  for (const auto& item : fItems)
    if (item->Filename() == AFilename) return item.get();
  return nullptr;
}

void TFileCache::AddItem(std::unique_ptr<TFileCacheItem> AItem) {
  while (int(fItems.size()) >= MaxItems) {
    // Out of the list before it goes, so that it no longer counts as a user of its watch.
    auto oldest = std::move(fItems.front());
    fItems.erase(fItems.begin());
    oldest.reset();
  }
  AItem->fCache = this;
  AItem->Read();
  AItem->StartChangeMonitoring();
  fItems.push_back(std::move(AItem));
}

void TFileCache::Clear() {
  // Items unwatch their files as they go; the vector is emptied first so that
  // a change reported meanwhile finds no item.
  auto items = std::move(fItems);
  fItems.clear();
  items.clear();
}

bool TFileCache::Watch(const QString& AFilename) {
  if (!QFileInfo(AFilename).isFile()) return false;
  if (!fWatcher) {
    fWatcher = std::make_unique<QFileSystemWatcher>();
    QObject::connect(fWatcher.get(), &QFileSystemWatcher::fileChanged, fWatcher.get(),
                     [this](const QString& APath) { OnFileChanged(APath); });
  }
  return fWatcher->files().contains(AFilename) || fWatcher->addPath(AFilename);
}

void TFileCache::Unwatch(const QString& AFilename) {
  if (!fWatcher) return;
  // Another item (a bitmap of the same file) may still need the watch.
  int users = 0;
  for (const auto& item : fItems)
    if (item && item->Filename() == AFilename && item->fChangeNotificationActive) ++users;
  if (users == 0) fWatcher->removePath(AFilename);
}

void TFileCache::OnFileChanged(const QString& APath) {
  const bool stillWatched = fWatcher->files().contains(APath);
  // Collected first: reading an item never adds or removes items.
  std::vector<TFileCacheItem*> changed;
  for (const auto& item : fItems)
    if (item->Filename() == APath) changed.push_back(item.get());
  for (TFileCacheItem* item : changed) item->FileChanged(stillWatched);
}
