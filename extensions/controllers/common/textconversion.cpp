/*
 * Converts text between the UTF-16 strings of the controller interface and UTF-8. ToUtf8 joins
 * surrogate pairs into one code point and encodes each code point through AppendCodePoint. ToUtf16
 * decodes UTF-8 by its lead bytes and splits code points above U+FFFF back into surrogate pairs.
 * Unpaired surrogates, stray lead bytes and cut-off sequences become U+FFFD instead of stopping a
 * conversion.
 */
#include "textconversion.h"

namespace pixmora::controller {

namespace {

// The range of the code point picks 1 to 4 bytes; e.g. U+00E9 is below 0x800, so it becomes
// 0xC0|0x03 = 0xC3 and then 0x80|0x29 = 0xA9.
void AppendCodePoint(std::string& AOut, char32_t ACode) {
  if (ACode < 0x80) {
    AOut += static_cast<char>(ACode);
  } else if (ACode < 0x800) {
    AOut += static_cast<char>(0xC0 | (ACode >> 6));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else if (ACode < 0x10000) {
    AOut += static_cast<char>(0xE0 | (ACode >> 12));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (ACode >> 18));
    AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  }
}

constexpr char32_t ReplacementCharacter = 0xFFFD;

}  // namespace

std::string ToUtf8(const std::u16string& AText) {
  std::string result;
  for (size_t i = 0; i < AText.size(); ++i) {
    char32_t code = AText[i];
    // A high surrogate followed by a low one is one code point; e.g. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600, and i then skips the low half.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 &&
        AText[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = ReplacementCharacter;
    }
    AppendCodePoint(result, code);
  }
  return result;
}

std::string ToUtf8(const char16_t* AText) {
  return AText ? ToUtf8(std::u16string(AText)) : std::string();
}

std::string CodeUnitToUtf8(char16_t ACharacter) {
  std::string result;
  AppendCodePoint(
      result, (ACharacter >= 0xD800 && ACharacter <= 0xDFFF) ? ReplacementCharacter : ACharacter);
  return result;
}

std::u16string ToUtf16(const std::string& AText) {
  std::u16string result;
  for (size_t i = 0; i < AText.size();) {
    unsigned char lead = static_cast<unsigned char>(AText[i]);
    char32_t code = ReplacementCharacter;
    size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    }
    // A sequence cut off by the end of the text becomes one U+FFFD and advances a single byte, so
    // each remaining byte is decoded again from its own lead.
    if (length > 1) {
      if (i + length > AText.size()) {
        code = ReplacementCharacter;
        length = 1;
      } else {
        // Each following byte adds its low six bits to the bits kept from the lead.
        for (size_t k = 1; k < length; ++k) code = (code << 6) | (AText[i + k] & 0x3F);
      }
    }
    i += length;
    // Above the BMP a pair is written; e.g. 0x1F600 - 0x10000 = 0xF600 gives D800 + 0x3D = D83D
    // and DC00 + 0x200 = DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      result += static_cast<char16_t>(0xD800 + (code >> 10));
      result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      result += static_cast<char16_t>(code);
    }
  }
  return result;
}

}  // namespace pixmora::controller
