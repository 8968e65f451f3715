// The Matrix Orbital command set of serial character displays, and a screen
// that remembers what the display shows so that a frame sends only the cells
// that changed. Commands start with byte 254:
//   254 88            clear the screen          254 71 col row   cursor to (1-based)
//   254 78 n b1..b8   define custom character n (8 rows, 5 bits each)
//   254 66 0          backlight on              254 70           backlight off
//   254 153 v         brightness 0..255         254 80 v         contrast 0..255
//   254 68 / 82       line wrap / scroll off    254 84 / 75      block / underline cursor off
//   254 65            report key presses at once (each key is one byte)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pixmora::controller {

class TMatrixOrbitalScreen {
 public:
  // A few unchanged cells between two changed ones are cheaper to write again
  // than a new cursor command (4 bytes).
  static constexpr uint32_t LongestRewrittenGap = 3;
  // The command set addresses custom characters 0..7 with 8 rows of 5 pixels.
  static constexpr uint32_t CustomCharacterSlots = 8;

  // After a (re)connection we know nothing of what the display shows: the
  // next frame writes every cell.
  void Reset(uint32_t AColumns, uint32_t ARows);
  // The set-up after opening the port: line wrap, scrolling and cursors off,
  // key presses reported (or not), screen cleared.
  static std::string Start(bool AReportKeys);

  // The bytes that make the display show ACells (Columns x Rows display bytes).
  std::string Frame(const std::vector<uint8_t>& ACells);
  // The definition of slot ASlot, or nothing when the display has it already.
  // APixel: AWidth x AHeight bytes, non-zero = lit (sampled to 5 x 8).
  std::string CustomCharacter(uint32_t ASlot, uint32_t AWidth, uint32_t AHeight,
                              const std::vector<uint8_t>& APixel);

  static std::string Backlight(bool AOn);
  static std::string Brightness(uint8_t AValue);
  static std::string Contrast(uint8_t AValue);
  // The byte that shows ACharacter on the display's usual character set (the
  // HD44780 table: ASCII, a few Latin letters and symbols); "?" otherwise.
  // Codes below ACustomCount show custom characters.
  static uint8_t DisplayByte(char16_t ACharacter, uint32_t ACustomCount);

 private:
  std::string Position(uint32_t AColumn, uint32_t ARow);

  uint32_t fColumns = 0;
  uint32_t fRows = 0;
  bool fKnown = false;
  std::vector<uint8_t> fShown;
  std::map<uint32_t, std::string> fDefined;  // slot -> its 8 row bytes
  // Where the cursor is (0-based) when known.
  bool fCursorKnown = false;
  uint32_t fCursorColumn = 0;
  uint32_t fCursorRow = 0;
};

// Key presses the display reports: one byte per key; 0 means "no key" and is
// skipped. Codes beyond MaximumKeysPerRead in one read are dropped.
class TMatrixOrbitalKeys {
 public:
  static constexpr size_t MaximumKeysPerRead = 64;
  static std::vector<uint32_t> Read(const std::string& ABytes);
};

}  // namespace pixmora::controller
