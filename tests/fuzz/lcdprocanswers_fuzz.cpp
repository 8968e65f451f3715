// What an LCDproc server may send the LCDproc bridge: bytes in any split.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../../extensions/controllers/lcdproc/lcdprocanswers.h"

using pixmora::controller::TLcdprocAnswer;
using pixmora::controller::TLcdprocAnswerReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string_view bytes(reinterpret_cast<const char*>(AData), ASize);
  TLcdprocAnswerReader reader;
  // The first byte says where the bytes are split, as the network may.
  size_t split = ASize > 0 ? AData[0] % (ASize + 1) : 0;
  for (std::string_view part : {bytes.substr(0, split), bytes.substr(split)}) {
    for (const TLcdprocAnswer& answer : reader.Feed(part)) {
      if (answer.Width > TLcdprocAnswerReader::MaximumDisplayCells ||
          answer.Height > TLcdprocAnswerReader::MaximumDisplayCells ||
          answer.Text.size() > TLcdprocAnswerReader::MaximumLineLength)
        __builtin_trap();
    }
  }
  return 0;
}
