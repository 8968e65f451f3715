#pragma once

#include <QString>

namespace pixmora::platform {

// The user's data home: $XDG_DATA_HOME when it is an absolute path (the base
// directory rules ignore relative values), else ~/.local/share. No trailing
// separator.
QString DataHomeFolder();

// The folder of the bitmap fonts that pixel-exact text uses (Terminus, one PCF
// file per pixel size and weight).
QString BitmapFontFolder();

// Makes AFolder the current folder for its lifetime when it is a folder, and
// restores the previous one (when that still exists) at its end: libraries
// that open their files by relative names start in their own folder.
class TWorkingFolderScope {
 public:
  explicit TWorkingFolderScope(const QString& AFolder);
  ~TWorkingFolderScope();
  TWorkingFolderScope(const TWorkingFolderScope&) = delete;
  TWorkingFolderScope& operator=(const TWorkingFolderScope&) = delete;

 private:
  QString fPrevious;
};

}  // namespace pixmora::platform
