// Fuzz target: the byte stream of a TCP message connection, cut into lines.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "messaging/tcplinereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TTcpLineReader reader;
  std::vector<TTcpLineReader::TLine> lines;
  // The input arrives in pieces whose sizes the first byte chooses.
  const size_t chunk = ASize > 0 ? size_t(AData[0]) * 97 + 1 : 1;
  for (size_t at = 0; at < ASize; at += chunk) {
    const size_t length = ASize - at < chunk ? ASize - at : chunk;
    reader.Feed(QByteArrayView(reinterpret_cast<const char*>(AData) + at, qsizetype(length)),
                lines);
    if (reader.Pending() > TTcpLineReader::MaxLineLength + 1) __builtin_trap();
  }
  for (const TTcpLineReader::TLine& line : lines)
    if (line.Bytes.size() > TTcpLineReader::MaxLineLength) __builtin_trap();
  return 0;
}
