// What a serial display may send the serial controller: key bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../../extensions/controllers/serialmo/matrixorbital.h"

using pixmora::controller::TMatrixOrbitalKeys;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string bytes(reinterpret_cast<const char*>(AData), ASize);
  auto keys = TMatrixOrbitalKeys::Read(bytes);
  if (keys.size() > TMatrixOrbitalKeys::MaximumKeysPerRead) __builtin_trap();
  for (uint32_t key : keys)
    if (key == 0 || key > 255) __builtin_trap();
  return 0;
}
