/*
 * Reads a local text file into the cached lines, using the item's encoding and line break.
 */
#include "files/filecachetextfile.h"

void TFileCacheLocalTextFile::Read() {
  fLines.clear();
  TMyLocalFileIO file;
  file.pLineBreak = fLineBreak;
  fFileFound = file.OpenFile(fFilename, true, fDefaultEncoding);
  if (fFileFound) file.ReadAll(fLines);
}
