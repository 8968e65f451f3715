#include "files/filecache.h"

#include <QFileInfo>

void TFileCacheItem::Open() {
  Read();
  StartChangeMonitoring();
}

bool TFileCacheItem::NeedsReread() const {
  return (!fFileFound && QFileInfo::exists(fFilename)) || !fChangeNotificationActive;
}

void TFileCacheItem::StartChangeMonitoring() {
  fChangeNotificationActive = false;
  fWatcher = std::make_unique<QFileSystemWatcher>();
  if (!fWatcher->addPath(fFilename)) {
    fWatcher.reset();
    return;
  }
  fChangeNotificationActive = true;
  QObject::connect(fWatcher.get(), &QFileSystemWatcher::fileChanged, [this](const QString&) {
    // Editors and atomic writers replace the file, which ends the watch on the
    // old one: watch the new file under the same name again.
    if (fWatcher && !fWatcher->files().contains(fFilename) && QFileInfo::exists(fFilename))
      fWatcher->addPath(fFilename);
    fChangeNotificationActive = fWatcher && fWatcher->files().contains(fFilename);
    Read();
  });
}

TFileCacheItem* TFileCache::Find(const QString& AFilename) const {
  for (const auto& item : fItems)
    if (item->Filename().compare(AFilename, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

TFileCacheItem* TFileCache::Add(std::unique_ptr<TFileCacheItem> AItem) {
  fItems.push_back(std::move(AItem));
  return fItems.back().get();
}
