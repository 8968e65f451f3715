// Bytes of a text file (local or downloaded) as File.Read decodes them: the
// first byte picks the script's encoding and the line break, the rest is the file.
#include "files/filecacheonlinetextfile.h"
#include "files/myfileio.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0) return 0;
  static const QString LineBreaks[] = {TMyBaseFileIO::DefaultLineBreak, QStringLiteral("|"),
                                       QStringLiteral("--"), QString()};
  const auto encoding = TMyFileEncoding(AData[0] & 3);
  const QString& lineBreak = LineBreaks[(AData[0] >> 2) & 3];
  const QByteArray bytes = FuzzBytes(AData + 1, ASize - 1);
  TMyMemoryFileIO memory;
  memory.pLineBreak = lineBreak.isEmpty() ? TMyBaseFileIO::DefaultLineBreak : lineBreak;
  QStringList lines;
  if (memory.OpenFile(bytes, encoding)) memory.ReadAll(lines);
  TFileCacheOnlineTextFileReader::Decode(bytes, encoding, memory.pLineBreak);
  TMyBaseFileIO::SplitText(FuzzText(AData, ASize), lineBreak);
  return 0;
}
