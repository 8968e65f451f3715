/*
 * Builds the picture an LCDproc server should show from a grid of character codes, and turns the
 * difference between two pictures into protocol commands. Paint starts with one blank string per
 * display row and lets a TRowPainter fill each row: plain codes become one server byte,
 * custom-character codes with a glyph match become their plain character or a decoration, and a
 * row ending in a run of bar glyphs becomes one horizontal bar widget. All rows share the
 * MaximumDecorations cap in painting order. LcdprocPictureCommands compares the new picture with
 * the one last shown and emits widget_add, widget_set and widget_del commands by position.
 */
#include "lcdprocpicture.h"

#include <algorithm>

namespace pixmora::controller {

namespace {

// A text character as one byte the server takes: ISO-8859-1 where it fits,
// control characters as blanks, anything else as "?".
char ServerByte(char16_t ACharacter) {
  // Examples: 0x09 and 0x85 become ' ', 0xE9 stays byte 0xE9, 0x263A becomes '?'.
  if (ACharacter < 0x20 || (ACharacter >= 0x7F && ACharacter < 0xA0)) return ' ';
  if (ACharacter > 0xFF) return '?';
  return char(uint8_t(ACharacter));
}

// dkIcon and any other kind map to "icon".
const char* KindName(TLcdprocDecoration::TKind AKind) {
  switch (AKind) {
    case TLcdprocDecoration::dkHorizontalBar:
      return "hbar";
    case TLcdprocDecoration::dkVerticalBar:
      return "vbar";
    default:
      return "icon";
  }
}

class TRowPainter {
 public:
  TRowPainter(const TLcdprocPictureInput& AInput, TLcdprocPicture& APicture, uint32_t ARow)
      : fInput(AInput), fPicture(APicture), fRow(ARow) {}

  void Paint() {
    std::string& text = fPicture.Rows[fRow];
    // Cells beyond the display's width are not drawn; display rows beyond the input's Rows stay
    // blank.
    uint32_t columns = std::min(fInput.Columns, fInput.DisplayWidth);
    if (fRow >= fInput.Rows) return;
    // Input rows are Columns wide even when fewer are drawn, so the row stride is fInput.Columns.
    const char16_t* cells = fInput.Cells + size_t(fRow) * fInput.Columns;
    uint32_t barStart = BarStart(cells, columns);
    for (uint32_t x = 0; x < columns; ++x) {
      // Cells inside the bar are left blank because one bar widget drawn at barStart covers them.
      const TGlyphMatch* glyph = Glyph(cells[x]);
      if (!glyph) {
        text[x] = ServerByte(cells[x]);
      } else if (x >= barStart) {
        text[x] = ' ';
      } else {
        text[x] = PaintGlyph(*glyph, x);
      }
    }
    if (barStart < columns) PaintBar(cells, barStart, columns);
  }

 private:
  const TGlyphMatch* Glyph(char16_t ACode) const {
    // Only codes below CustomCharCount are looked up; with no glyph map every code is shown as a
    // plain byte.
    if (ACode >= fInput.CustomCharCount || !fInput.Glyphs) return nullptr;
    auto found = fInput.Glyphs->find(ACode);
    return found == fInput.Glyphs->end() ? nullptr : &found->second;
  }

  // A row is one bar when, after its text, come only bar pieces (full cells,
  // then at most one partly filled) and then blanks. Returns the column the
  // bar starts at, or AColumns when the row is not one bar.
  uint32_t BarStart(const char16_t* ACells, uint32_t AColumns) const {
    // Without icon widgets every glyph shows as its plain character, so no row is a bar.
    if (!fInput.Icons) return AColumns;
    uint32_t end = AColumns;
    while (end > 0 && (ACells[end - 1] == u' ' || IsBlankGlyph(ACells[end - 1]))) --end;
    uint32_t start = end;
    bool partSeen = false;
    while (start > 0) {
      const TGlyphMatch* glyph = Glyph(ACells[start - 1]);
      if (!glyph) break;
      bool full = glyph->Kind == TGlyphMatch::gkShape && glyph->Fill == fInput.CellWidth;
      bool part = glyph->Kind == TGlyphMatch::gkHorizontalBar;
      if (!full && !(part && !partSeen && start == end)) break;
      partSeen = partSeen || part;
      --start;
    }
    if (start == end) return AColumns;
    // A single full cell is kept as an icon, not a bar; a single partial bar glyph still counts as
    // a bar.
    if (end - start == 1 && !partSeen) return AColumns;  // a lone block is an icon
    return start;
  }

  bool IsBlankGlyph(char16_t ACode) const {
    const TGlyphMatch* glyph = Glyph(ACode);
    return glyph && glyph->Kind == TGlyphMatch::gkBlank;
  }

  void PaintBar(const char16_t* ACells, uint32_t AStart, uint32_t AColumns) {
    uint32_t length = 0;
    for (uint32_t x = AStart; x < AColumns; ++x) {
      const TGlyphMatch* glyph = Glyph(ACells[x]);
      // Every glyph cell from AStart to the row's end adds its Fill, trailing blank glyphs
      // included; the example above gives 5+5+3 = 13 pixels.
      if (glyph) length += glyph->Fill;
    }
    Decorate(TLcdprocDecoration::dkHorizontalBar, AStart, std::to_string(length));
  }

  char PaintGlyph(const TGlyphMatch& AGlyph, uint32_t AX) {
    // Without icon widgets the glyph always shows as its plain character.
    if (!fInput.Icons) return AGlyph.Character;
    switch (AGlyph.Kind) {
      case TGlyphMatch::gkBlank:
        return ' ';
      case TGlyphMatch::gkHorizontalBar:
        // When the cap is reached no widget is added and the plain character is shown instead of a
        // blank.
        return Decorate(TLcdprocDecoration::dkHorizontalBar, AX, std::to_string(AGlyph.Fill))
                   ? ' '
                   : AGlyph.Character;
      case TGlyphMatch::gkVerticalBar:
        return Decorate(TLcdprocDecoration::dkVerticalBar, AX, std::to_string(AGlyph.Fill))
                   ? ' '
                   : AGlyph.Character;
      default:
        // A shape glyph without an icon name has no widget to stand for it.
        if (AGlyph.Icon.empty()) return AGlyph.Character;
        return Decorate(TLcdprocDecoration::dkIcon, AX, AGlyph.Icon) ? ' ' : AGlyph.Character;
    }
  }

  bool Decorate(TLcdprocDecoration::TKind AKind, uint32_t AX, const std::string& AValue) {
    if (fPicture.Decorations.size() >= TLcdprocPicturePainter::MaximumDecorations) return false;
    // Converts the 0-based column and row into the protocol's 1-based coordinates.
    fPicture.Decorations.push_back({AKind, AX + 1, fRow + 1, AValue});
    return true;
  }

  const TLcdprocPictureInput& fInput;
  TLcdprocPicture& fPicture;
  uint32_t fRow;
};

}  // namespace

TLcdprocPicture TLcdprocPicturePainter::Paint(const TLcdprocPictureInput& AInput) {
  TLcdprocPicture picture;
  // Rows exist even when Cells is null, so the result is a blank screen of the display's size.
  picture.Rows.assign(AInput.DisplayHeight, std::string(AInput.DisplayWidth, ' '));
  if (!AInput.Cells) return picture;
  for (uint32_t row = 0; row < AInput.DisplayHeight; ++row)
    TRowPainter(AInput, picture, row).Paint();
  return picture;
}

std::string LcdprocQuoted(const std::string& AText) {
  std::string quoted = "\"";
  for (char c : AText) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> LcdprocPictureCommands(const std::string& AScreen,
                                                const TLcdprocPicture& AShown,
                                                const TLcdprocPicture& AWanted) {
  std::vector<std::string> commands;
  // Rows missing from AShown are added before they are set; rows that equal the shown ones are
  // skipped.
  for (size_t row = 0; row < AWanted.Rows.size(); ++row) {
    std::string id = "r" + std::to_string(row + 1);
    if (row >= AShown.Rows.size())
      commands.push_back("widget_add " + AScreen + " " + id + " string");
    if (row < AShown.Rows.size() && AShown.Rows[row] == AWanted.Rows[row]) continue;
    commands.push_back("widget_set " + AScreen + " " + id + " 1 " + std::to_string(row + 1) + " " +
                       LcdprocQuoted(AWanted.Rows[row]));
  }
  // Decorations are added after the rows, so the server draws them on top.
  for (size_t i = 0; i < AWanted.Decorations.size(); ++i) {
    const TLcdprocDecoration& wanted = AWanted.Decorations[i];
    std::string id = "d" + std::to_string(i + 1);
    // Decorations are matched by index: same kind and changed place or value is only set again.
    bool exists = i < AShown.Decorations.size();
    if (exists && AShown.Decorations[i] == wanted) continue;
    // Another kind needs another widget type, so the old widget is deleted and a new one added
    // under the same id.
    if (exists && AShown.Decorations[i].Kind != wanted.Kind) {
      commands.push_back("widget_del " + AScreen + " " + id);
      exists = false;
    }
    if (!exists)
      commands.push_back("widget_add " + AScreen + " " + id + " " + KindName(wanted.Kind));
    // Value is sent unquoted as the last argument.
    commands.push_back("widget_set " + AScreen + " " + id + " " + std::to_string(wanted.X) + " " +
                       std::to_string(wanted.Y) + " " + wanted.Value);
  }
  // Shown decorations beyond the wanted count are deleted, counting on from the last wanted id.
  for (size_t i = AWanted.Decorations.size(); i < AShown.Decorations.size(); ++i)
    commands.push_back("widget_del " + AScreen + " d" + std::to_string(i + 1));
  return commands;
}

}  // namespace pixmora::controller
