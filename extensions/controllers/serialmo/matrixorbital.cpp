/*
 * Turns display content into Matrix Orbital command bytes. TMatrixOrbitalScreen keeps a copy of
 * the cells the display shows, the glyph of each custom slot, and the cursor position. Frame
 * compares new cells with that copy and emits cursor moves plus runs of bytes. CustomCharacter
 * emits a definition only when the slot changes. Reset forgets all of this, so the next Frame
 * writes every cell. Reset must set the size first: Frame ignores cells of any other count.
 * TMatrixOrbitalKeys turns read bytes into key codes.
 */
#include "matrixorbital.h"

namespace pixmora::controller {

namespace {

constexpr char Command = char(254);

struct TCharacterMapping {
  char16_t Character;
  uint8_t Byte;
};

// Characters outside ASCII that the usual character ROM has.
const TCharacterMapping CharacterTable[] = {
    {u'\u00B0', 0xDF}, {u'\u00E4', 0xE1}, {u'\u00DF', 0xE2}, {u'\u00B5', 0xE4}, {u'\u00F6', 0xEF},
    {u'\u00FC', 0xF5}, {u'\u03A9', 0xF4}, {u'\u03A3', 0xF6}, {u'\u03C0', 0xF7}, {u'\u00F7', 0xFD},
    {u'\u2588', 0xFF}, {u'\u2192', 0x7E}, {u'\u2190', 0x7F}, {u'\u00A5', 0x5C},
};

}  // namespace

void TMatrixOrbitalScreen::Reset(uint32_t AColumns, uint32_t ARows) {
  fColumns = AColumns;
  fRows = ARows;
  fKnown = false;
  // The spaces are only placeholders, because fKnown is false until the first frame.
  fShown.assign(size_t(AColumns) * ARows, ' ');
  fDefined.clear();
  fCursorKnown = false;
}

// Records where the cursor will be and converts to 1-based. Column 0, row 2 gives 254 'G' 1 3.
std::string TMatrixOrbitalScreen::Position(uint32_t AColumn, uint32_t ARow) {
  fCursorKnown = true;
  fCursorColumn = AColumn;
  fCursorRow = ARow;
  return {Command, 'G', char(AColumn + 1), char(ARow + 1)};
}

std::string TMatrixOrbitalScreen::Frame(const std::vector<uint8_t>& ACells) {
  std::string bytes;
  // A size mismatch returns nothing and leaves the copy and cursor untouched.
  if (ACells.size() != fShown.size()) return bytes;
  for (uint32_t row = 0; row < fRows; ++row) {
    const uint8_t* wanted = ACells.data() + size_t(row) * fColumns;
    uint8_t* shown = fShown.data() + size_t(row) * fColumns;
    uint32_t column = 0;
    while (column < fColumns) {
      // While fKnown is false every cell counts as changed, so each row goes out as one run.
      if (fKnown && wanted[column] == shown[column]) {
        ++column;
        continue;
      }
      // A run of changed cells, taking along short unchanged gaps.
      uint32_t end = column + 1;
      uint32_t gap = 0;
      // With a gap limit of 3, changes at columns 2 and 6 form one run 2..6. Changes at 2 and 7
      // break at the fourth unchanged cell, leaving run 2..2. Trailing unchanged cells are never
      // included, because end moves only on a changed cell.
      for (uint32_t next = end; next < fColumns; ++next) {
        if (!fKnown || wanted[next] != shown[next]) {
          end = next + 1;
          gap = 0;
        } else if (++gap > LongestRewrittenGap) {
          break;
        }
      }
      // A position command is skipped when the previous run left the cursor exactly here.
      if (!fCursorKnown || fCursorRow != row || fCursorColumn != column)
        bytes += Position(column, row);
      bytes.append(reinterpret_cast<const char*>(wanted + column), end - column);
      // The copy is updated as the bytes are emitted, so the next frame diffs against what was
      // sent.
      std::copy(wanted + column, wanted + end, shown + column);
      fCursorColumn = end;
      // Past the last column the cursor is wherever the display puts it.
      if (end >= fColumns) fCursorKnown = false;
      column = end;
    }
  }
  // From now on only differences are written.
  fKnown = true;
  return bytes;
}

std::string TMatrixOrbitalScreen::CustomCharacter(uint32_t ASlot, uint32_t AWidth, uint32_t AHeight,
                                                  const std::vector<uint8_t>& APixel) {
  // A slot out of range, an empty size or too few pixels yields no bytes and no change of state.
  if (ASlot >= CustomCharacterSlots || AWidth == 0 || AHeight == 0 ||
      APixel.size() < size_t(AWidth) * AHeight)
    return {};
  std::string rows;
  for (uint32_t y = 0; y < 8; ++y) {
    uint8_t bits = 0;
    for (uint32_t x = 0; x < 5; ++x) {
      // Nearest-neighbour sampling. For a 10 x 16 glyph, x 0..4 reads columns 0,2,4,6,8 and y
      // reads rows 0,2,...,14; the leftmost sample sets bit 0x10.
      uint32_t gx = x * AWidth / 5;
      uint32_t gy = y * AHeight / 8;
      if (APixel[size_t(gy) * AWidth + gx]) bits |= uint8_t(0x10 >> x);
    }
    rows += char(bits);
  }
  auto defined = fDefined.find(ASlot);
  // An identical redefinition is dropped, which also keeps the cursor state.
  if (defined != fDefined.end() && defined->second == rows) return {};
  fDefined[ASlot] = rows;
  fCursorKnown = false;  // some displays move the cursor home after a definition
  return std::string{Command, 'N', char(ASlot)} + rows;
}

std::string TMatrixOrbitalScreen::Start(bool AReportKeys) {
  return {Command, 'D', Command, 'R', Command, 'T', Command, 'K', Command, AReportKeys ? 'A' : 'O',
          Command, 'X'};
}

std::string TMatrixOrbitalScreen::Backlight(bool AOn) {
  return AOn ? std::string{Command, 'B', 0} : std::string{Command, 'F'};
}

std::string TMatrixOrbitalScreen::Brightness(uint8_t AValue) {
  return {Command, char(153), char(AValue)};
}

std::string TMatrixOrbitalScreen::Contrast(uint8_t AValue) {
  return {Command, 'P', char(AValue)};
}

uint8_t TMatrixOrbitalScreen::DisplayByte(char16_t ACharacter, uint32_t ACustomCount) {
  // Codes below both the custom count and the slot count map to themselves.
  if (ACharacter < ACustomCount && ACharacter < CustomCharacterSlots) return uint8_t(ACharacter);
  // "\" and "~" are other signs in the character ROM.
  if (ACharacter >= 0x20 && ACharacter < 0x7E && ACharacter != u'\\') return uint8_t(ACharacter);
  for (const TCharacterMapping& mapping : CharacterTable)
    if (mapping.Character == ACharacter) return mapping.Byte;
  // Remaining control codes show as a blank; anything else not mapped shows as '?'.
  if (ACharacter < 0x20) return ' ';
  return '?';
}

std::vector<uint32_t> TMatrixOrbitalKeys::Read(const std::string& ABytes) {
  std::vector<uint32_t> keys;
  for (char byte : ABytes) {
    // Zero bytes are skipped and do not count toward the limit.
    if (byte == 0) continue;
    if (keys.size() >= MaximumKeysPerRead) break;
    // Going through uint8_t keeps codes above 127 positive.
    keys.push_back(uint8_t(byte));
  }
  return keys;
}

}  // namespace pixmora::controller
