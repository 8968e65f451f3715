// Text helpers of the virtual displays: UTF-16 strings of the interface to and
// from UTF-8.
#pragma once

#include <string>

namespace pixmora::controller {

// The zero-terminated UTF-16 string as UTF-8 (empty for null). Unpaired
// surrogates become U+FFFD.
std::string ToUtf8(const char16_t* AText);
std::string ToUtf8(const std::u16string& AText);
// One UTF-16 code unit as UTF-8 (surrogate halves become U+FFFD).
std::string CodeUnitToUtf8(char16_t ACharacter);
std::u16string ToUtf16(const std::string& AText);

}  // namespace pixmora::controller
