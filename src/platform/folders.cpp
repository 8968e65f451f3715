/*
 * Gives the user's data folder and the bitmap font folder, and a scope object that changes the
 * process's current folder and restores it when destroyed.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>

namespace pixmora::platform {

QString DataHomeFolder() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || QFileInfo(base).isRelative())
    base = QDir::homePath() + QStringLiteral("/.local/share");
  while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
  return base;
}

QString BitmapFontFolder() {
  // Where Debian's xfonts-terminus puts its PCF files.
  return QStringLiteral("/usr/share/fonts/X11/misc");
}

TWorkingFolderScope::TWorkingFolderScope(const QString& AFolder) : fPrevious(QDir::currentPath()) {
  if (QFileInfo(AFolder).isDir()) QDir::setCurrent(AFolder);
}

TWorkingFolderScope::~TWorkingFolderScope() {
  if (QFileInfo(fPrevious).isDir()) QDir::setCurrent(fPrevious);
}

}  // namespace pixmora::platform
