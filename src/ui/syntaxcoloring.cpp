/*
 * Computes one drawing property per character of a script. Colour fills every character with the
 * outside style (or plain when colouring is off), then finds the block keywords, gives them the
 * segment style and has ColourArea walk the text between them, where strings, comments, calls and
 * brackets get their styles and the block mode goes into Tag2. MarkPartners runs afterwards on
 * that same vector and relies on the Tag and Tag2 that Colour wrote. The parser's searches return
 * 1-based positions with 0 for not found, which is why each result is reduced by one.
 */
#include "ui/syntaxcoloring.h"

#include "config/configsyntaxhighlighting.h"
#include "script/scriptparser.h"

namespace {

// Block modes the colouring writes into Tag2.
constexpr int AreaHeader = 1;
constexpr int AreaTextMode = 2;
constexpr int AreaGfxMode = 3;
constexpr int AreaCode = 4;

struct TSegment {
  QString Begin;
  QString End;
};

const TSegment CodeSegment{QStringLiteral("#Code"), QStringLiteral("#EndCode")};
const TSegment HeaderSegment{QStringLiteral("#Header"), QStringLiteral("#EndHeader")};
const TSegment TextSegment{QStringLiteral("#TextMode"), QStringLiteral("#EndTextMode")};
const TSegment GfxSegment{QStringLiteral("#GfxMode"), QStringLiteral("#EndGfxMode")};

}  // namespace

// The low byte is red, the next green, the third blue, and the top byte is ignored: 33023 gives
// red 255, green 128, blue 0.
QColor TSyntaxColoring::ColorFromWord(int AValue) {
  const auto value = uint32_t(AValue);
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor TSyntaxColoring::FontColor() const {
  return ColorFromWord(fStyles.Font()->Color());
}

QColor TSyntaxColoring::EditorBackground() const {
  const TConfigSyntaxHighlightingItem* area = fStyles.NoScriptArea();
  return area->BackColorEnabled() ? ColorFromWord(area->BackColor()) : QColor(Qt::white);
}

TCharProperty TSyntaxColoring::Resolve(const TConfigSyntaxHighlightingItem* AItem, bool AForceStyle,
                                       int ABlockMode, int AClass) const {
  TCharProperty property;
  // Each colour falls back on its own: a disabled fore colour takes the editor font's colour, a
  // disabled back colour the editor background. Tag holds the class and Tag2 the block mode, both
  // of which MarkPartners reads later.
  property.Color = AItem->ForeColorEnabled() ? ColorFromWord(AItem->ForeColor()) : FontColor();
  property.BackColor =
      AItem->BackColorEnabled() ? ColorFromWord(AItem->BackColor()) : EditorBackground();
  property.Style = AItem->Style();
  property.ForceStyle = AForceStyle;
  property.Tag = AClass;
  property.Tag2 = ABlockMode;
  return property;
}

// Leaves Tag at 0 and ForceStyle false, so a plain character never counts as a delimiter in
// MarkPartners.
TCharProperty TSyntaxColoring::Plain(int ABlockMode) const {
  TCharProperty property;
  property.Color = FontColor();
  property.BackColor = EditorBackground();
  property.Style = fStyles.Font()->Style();
  property.Tag2 = ABlockMode;
  return property;
}

void TSyntaxColoring::SetRange(std::vector<TCharProperty>& AProperties, int AFirst, int AEnd,
                               const TCharProperty& AProperty) const {
  // Clamped to the vector, so a range past either end is cut rather than written out of bounds; an
  // empty or reversed range writes nothing.
  for (int i = std::max(AFirst, 0); i < AEnd && i < int(AProperties.size()); ++i)
    AProperties[size_t(i)] = AProperty;
}

std::vector<TCharProperty> TSyntaxColoring::Colour(const QString& AText, bool AEnabled,
                                                   TOutputDeviceCapabilities ACapabilities) const {
  const int length = int(AText.size());
  // Every character starts in the outside style with block mode 0; with colouring off it is plain
  // everywhere and nothing else runs.
  std::vector<TCharProperty> properties(
      size_t(length),
      AEnabled ? Resolve(fStyles.NoScriptArea(), false, 0, ckUnspecified) : Plain(0));
  if (!AEnabled) return properties;

  const auto markKeywords = [&](const TSegment& ASegment, qsizetype ABegin, qsizetype AEnd,
                                int AMode) {
    // Only the begin and end keywords get the segment style; the text between them is left to
    // ColourArea.
    const TCharProperty segment = Resolve(fStyles.Segment(), false, AMode, ckSegmentDelimiter);
    SetRange(properties, int(ABegin), int(ABegin + ASegment.Begin.size()), segment);
    SetRange(properties, int(AEnd), int(AEnd + ASegment.End.size()), segment);
  };

  // Every code block is coloured, one after the other.
  qsizetype from = 0;
  for (;;) {
    // Both keywords are searched from the same start, and the loop stops at the first pair that is
    // missing or out of order. For "#Code a #EndCode #Code b" the second round finds no end
    // keyword, so b keeps the outside style.
    const qsizetype begin = AText.indexOf(CodeSegment.Begin, from);
    const qsizetype end = AText.indexOf(CodeSegment.End, from);
    if (begin < 0 || end < 0 || begin >= end) break;
    markKeywords(CodeSegment, begin, end, AreaCode);
    ColourArea(AText, AreaCode, int(begin + CodeSegment.Begin.size()), int(end), properties);
    from = end + CodeSegment.End.size();
  }
  // Only the first block of each other kind.
  const auto colourFirst = [&](const TSegment& ASegment, int AMode) {
    // Searching from the start of the text means only the first header, text-mode and graphic-mode
    // block is coloured; these run after the code loop and overwrite it where they overlap.
    const qsizetype begin = AText.indexOf(ASegment.Begin);
    const qsizetype end = AText.indexOf(ASegment.End);
    if (begin < 0 || end < 0 || begin >= end) return;
    markKeywords(ASegment, begin, end, AMode);
    ColourArea(AText, AMode, int(begin + ASegment.Begin.size()), int(end), properties);
  };
  colourFirst(HeaderSegment, AreaHeader);
  // Text-mode and graphic-mode areas keep the outside style unless the device capabilities include
  // that mode.
  if (ACapabilities & dcTextMode) colourFirst(TextSegment, AreaTextMode);
  if (ACapabilities & dcGraphicMode) colourFirst(GfxSegment, AreaGfxMode);
  return properties;
}

void TSyntaxColoring::ColourArea(const QString& AText, int ABlockMode, int AFirst, int AEnd,
                                 std::vector<TCharProperty>& AProperties) const {
  const QStringView text(AText);
  int i = AFirst;
  // Walks from AFirst to AEnd one token at a time; each branch writes its token's characters and
  // moves i past it.
  while (i < AEnd) {
    const QChar c = AText.at(i);
    if (c == TScriptParser::StringDelimiter) {
      // The search starts after the opening delimiter; a string closing at or past AEnd counts as
      // open, so a string never spills out of its block.
      const uint32_t close = fParser.SearchStringEnd(text, uint32_t(i + 1), true);
      const int closeIndex = int(close) - 1;
      if (close == 0 || closeIndex >= AEnd) {
        // An open string: plain up to the end of the area.
        SetRange(AProperties, i, AEnd, Plain(ABlockMode));
        // Nothing after an open string is coloured further in this area.
        return;
      }
      SetRange(AProperties, i, i + 1,
               Resolve(fStyles.Text(), false, ABlockMode, ckStringBeginDelimiter));
      SetRange(AProperties, i + 1, closeIndex,
               Resolve(fStyles.Text(), false, ABlockMode, ckString));
      SetRange(AProperties, closeIndex, closeIndex + 1,
               Resolve(fStyles.Text(), false, ABlockMode, ckStringEndDelimiter));
      i = closeIndex + 1;
      continue;
    }
    if (TScriptParser::IsCommentDelimiter(c)) {
      // An unclosed comment, or one closing past AEnd, takes the comment style up to AEnd with no
      // end-delimiter class, and i then passes AEnd, ending the loop.
      const int32_t close = fParser.SearchCommentEnd(c, text, uint32_t(i + 1), true);
      int closeIndex = int(close) - 1;
      const bool closed = close > 0 && closeIndex < AEnd;
      if (!closed) closeIndex = AEnd;
      SetRange(AProperties, i, i + 1,
               Resolve(fStyles.Comment(), false, ABlockMode, ckCommentBeginDelimiter));
      SetRange(AProperties, i + 1, closeIndex,
               Resolve(fStyles.Comment(), false, ABlockMode, ckComment));
      if (closed)
        SetRange(AProperties, closeIndex, closeIndex + 1,
                 Resolve(fStyles.Comment(), false, ABlockMode, ckCommentEndDelimiter));
      i = closeIndex + 1;
      continue;
    }
    if (c == u'%') {
      // A '%' starts a call only when a FunctionOpen follows inside the area with at least one
      // character between: in "%ab(" the '%', 'a' and 'b' get the command style and i stops on '('
      // for the bracket branch, while in "%(" the '%' stays plain.
      const int32_t open =
          fParser.SearchCharEx(TScriptParser::FunctionOpen, text, uint32_t(i), false);
      const int openIndex = int(open) - 1;
      if (open > 0 && openIndex < AEnd && openIndex > i + 1) {
        SetRange(AProperties, i, openIndex,
                 Resolve(fStyles.Command(), false, ABlockMode, ckUnspecified));
        i = openIndex;
        continue;
      }
      SetRange(AProperties, i, i + 1, Plain(ABlockMode));
      ++i;
      continue;
    }
    if (c == TScriptParser::FunctionOpen || c == TScriptParser::FunctionClose)
      SetRange(AProperties, i, i + 1,
               Resolve(fStyles.Parenthesis(), false, ABlockMode, ckUnspecified));
    else if (c == TScriptParser::BlockOpen || c == TScriptParser::BlockClose)
      SetRange(AProperties, i, i + 1,
               Resolve(fStyles.BraceParenthesis(), false, ABlockMode, ckUnspecified));
    else
      SetRange(AProperties, i, i + 1, Plain(ABlockMode));
    ++i;
  }
}

bool TSyntaxColoring::MarkForward(const QString& AText, int AIndex, int APairIndex,
                                  std::vector<TCharProperty>& AProperties,
                                  std::vector<int>& AMarked) const {
  // AIndex is the character just before the cursor and must be the pair's opening character. For
  // strings and comments only a character that Colour classed as a begin delimiter counts, and any
  // pair index beyond the two bracket pairs and the string pair is searched as a comment.
  const TScriptCharacterPair pair = fParser.CharPairList()[size_t(APairIndex)];
  if (AText.at(AIndex) != pair.OpeningCharacter) return false;
  const QStringView text(AText);
  const auto offset = uint32_t(AIndex + 1);
  int partner = -1;
  switch (APairIndex) {
    case cpkFunctionBrackets:
    case cpkBlockBrackets:
      partner = int(fParser.SearchClosingBracket(text, pair, offset, true)) - 1;
      break;
    case cpkStringDelimiter:
      if (AProperties[size_t(AIndex)].Tag != ckStringBeginDelimiter) return false;
      partner = int(fParser.SearchStringEnd(text, offset, true)) - 1;
      break;
    default:
      if (AProperties[size_t(AIndex)].Tag != ckCommentBeginDelimiter) return false;
      partner = int(fParser.SearchCommentEnd(pair.OpeningCharacter, text, offset, true)) - 1;
      break;
  }
  // The partner must exist and lie in the same block mode, so a bracket whose match is found in
  // another block is not marked.
  if (partner < 0 || AProperties[size_t(partner)].Tag2 != AProperties[size_t(AIndex)].Tag2)
    return false;
  // Both get the forced marker style while keeping their Tag and Tag2, and are recorded opening
  // first.
  for (const int position : {AIndex, partner}) {
    TCharProperty& property = AProperties[size_t(position)];
    property = Resolve(fStyles.Marker(), true, property.Tag2, property.Tag);
    AMarked.push_back(position);
  }
  return true;
}

bool TSyntaxColoring::MarkBackward(const QString& AText, int AIndex, int APairIndex,
                                   std::vector<TCharProperty>& AProperties,
                                   std::vector<int>& AMarked) const {
  const TScriptCharacterPair pair = fParser.CharPairList()[size_t(APairIndex)];
  if (AText.at(AIndex) != pair.ClosingCharacter) return false;
  const QStringView text(AText);
  // Backward searches count their offset from the end of the text.
  const auto offset = uint32_t(AText.size() - AIndex);
  int partner = -1;
  switch (APairIndex) {
    case cpkFunctionBrackets:
    case cpkBlockBrackets:
      partner = int(fParser.SearchClosingBracket(text, pair, offset, false)) - 1;
      break;
    case cpkStringDelimiter:
      if (AProperties[size_t(AIndex)].Tag != ckStringEndDelimiter) return false;
      partner = int(fParser.SearchStringEnd(text, offset, false)) - 1;
      break;
    default:
      if (AProperties[size_t(AIndex)].Tag != ckCommentEndDelimiter) return false;
      partner = int(fParser.SearchCommentEnd(pair.ClosingCharacter, text, offset, false)) - 1;
      break;
  }
  if (partner < 0 || AProperties[size_t(partner)].Tag2 != AProperties[size_t(AIndex)].Tag2)
    return false;
  // The partner is recorded first, so the marked positions stay in text order.
  for (const int position : {partner, AIndex}) {
    TCharProperty& property = AProperties[size_t(position)];
    property = Resolve(fStyles.Marker(), true, property.Tag2, property.Tag);
    AMarked.push_back(position);
  }
  return true;
}

std::vector<int> TSyntaxColoring::MarkPartners(const QString& AText, int ACursor,
                                               std::vector<TCharProperty>& AProperties) const {
  std::vector<int> marked;
  // Nothing is marked when the cursor lies outside 0 to the text length or the properties do not
  // match the text in size. The character before the cursor is tried first as an opening
  // character, so for "(a)" with cursor 1 the positions 0 and 2 are marked; the character at the
  // cursor is tried as a closing one only when that fails, and the first pair that marks wins.
  if (ACursor < 0 || ACursor > AText.size() || AProperties.size() != size_t(AText.size()))
    return marked;
  const int pairCount = int(fParser.CharPairList().size());
  if (ACursor > 0)
    for (int pair = 0; pair < pairCount; ++pair)
      if (MarkForward(AText, ACursor - 1, pair, AProperties, marked)) return marked;
  if (ACursor < AText.size())
    for (int pair = 0; pair < pairCount; ++pair)
      if (MarkBackward(AText, ACursor, pair, AProperties, marked)) return marked;
  return marked;
}
