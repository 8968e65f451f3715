#include "files/filecache.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

bool TFileCacheItem::NeedsReread() const {
  return (!fFileFound && QFileInfo::exists(fFilename)) || !fChangeNotificationActive;
}

TFileCache::TFileCache() = default;
TFileCache::~TFileCache() = default;

TFileCacheItem* TFileCache::Find(const QString& AFilename) const {
  for (const auto& item : fItems)
    if (item->Filename().compare(AFilename, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

TFileCacheItem* TFileCache::Open(std::unique_ptr<TFileCacheItem> AItem) {
  AItem->Read();
  if (AItem->Watchable()) StartChangeMonitoring(*AItem);
  return Add(std::move(AItem));
}

TFileCacheItem* TFileCache::Add(std::unique_ptr<TFileCacheItem> AItem) {
  fItems.push_back(std::move(AItem));
  return fItems.back().get();
}

void TFileCache::Clear() {
  fItems.clear();
  // One watcher serves every item; a fresh one forgets the old files.
  fWatcher.reset();
}

void TFileCache::StartChangeMonitoring(TFileCacheItem& AItem) {
  if (!fWatcher) {
    fWatcher = std::make_unique<QFileSystemWatcher>();
    QObject::connect(fWatcher.get(), &QFileSystemWatcher::fileChanged,
                     [this](const QString& APath) { FileChanged(APath); });
  }
  const QString& name = AItem.Filename();
  AItem.fChangeNotificationActive = fWatcher->files().contains(name) || fWatcher->addPath(name);
}

void TFileCache::FileChanged(const QString& APath) {
  // Editors and atomic writers replace the file, which ends the watch on the
  // old one: watch the new file under the same name again.
  bool watched = fWatcher->files().contains(APath);
  if (!watched && QFileInfo::exists(APath)) watched = fWatcher->addPath(APath);
  for (const auto& item : fItems) {
    if (item->Filename() != APath || !item->Watchable()) continue;
    item->fChangeNotificationActive = watched;
    item->Read();
  }
}
