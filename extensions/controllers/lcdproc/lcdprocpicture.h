// The text screen as an LCDproc server shows it: one string widget per row,
// and on top of them "decorations", the icon and bar widgets that stand in
// for custom characters, which the LCDproc protocol cannot define. Pictures
// are compared to send only the widgets that changed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "glyphmatch.h"

namespace pixmora::controller {

struct TLcdprocDecoration {
  enum TKind { dkIcon, dkHorizontalBar, dkVerticalBar };
  TKind Kind = dkIcon;
  uint32_t X = 1;  // 1-based, as the protocol counts
  uint32_t Y = 1;
  std::string Value;  // icon name, or bar length in pixels
  bool operator==(const TLcdprocDecoration&) const = default;
};

struct TLcdprocPicture {
  std::vector<std::string> Rows;  // ISO-8859-1 bytes, one string per display row
  std::vector<TLcdprocDecoration> Decorations;
};

struct TLcdprocPictureInput {
  const char16_t* Cells = nullptr;  // Columns x Rows character codes
  uint32_t Columns = 0;
  uint32_t Rows = 0;
  uint32_t DisplayWidth = 0;  // the server's display
  uint32_t DisplayHeight = 0;
  uint32_t CellWidth = 5;
  uint32_t CustomCharCount = 0;  // codes below this are custom-character slots
  const std::map<uint32_t, TGlyphMatch>* Glyphs = nullptr;
  bool Icons = true;  // use icon and bar widgets (else plain characters only)
};

class TLcdprocPicturePainter {
 public:
  // Icon and bar widgets at most; further custom characters show as their
  // plain character. Keeps the number of widgets and commands per frame low.
  static constexpr size_t MaximumDecorations = 64;

  static TLcdprocPicture Paint(const TLcdprocPictureInput& AInput);
};

// The protocol commands that turn AShown into AWanted on screen AScreen
// (string widgets "r1".., decorations "d1"..). AShown.Rows empty means
// the widgets do not exist yet.
std::vector<std::string> LcdprocPictureCommands(const std::string& AScreen,
                                                const TLcdprocPicture& AShown,
                                                const TLcdprocPicture& AWanted);
// AText as a quoted protocol argument.
std::string LcdprocQuoted(const std::string& AText);

}  // namespace pixmora::controller
