/*
 * Implements the parser's text searches: the end of a quoted string, of a comment, of a matching
 * bracket and of a character outside brackets, plus reading and building string literals. Results
 * are 1-based positions, with 0 (or -1 from SearchCharEx) for "not found". Offsets count code
 * units already passed from the end the search starts at. SearchClosingBracket skips literals and
 * comments through SearchStringEnd and SearchCommentEnd, while DecodeString and DecodeComment
 * consume a literal or comment from the front of the code. Apart from the logical operator table
 * filled in the constructor, no call keeps state.
 */
#include "script/scriptparser.h"

#include <vector>

TScriptParser::TScriptParser() {
  // The table has no slot for lorUnknown, so each operator sits at its value minus one.
  fLogicalOperatorInfo[lorAnd - 1].Code = QStringLiteral("AND");
  fLogicalOperatorInfo[lorOr - 1].Code = QStringLiteral("OR");
  fLogicalOperatorInfo[lorXor - 1].Code = QStringLiteral("XOR");
  for (auto& info : fLogicalOperatorInfo) info.CodeLength = int32_t(info.Code.size());
  fFloatConversionFormatSetting.DecimalSeparator = u'.';
}

// Right to left, the offset counts from the end: with length 10 and offset 2 the scan starts at
// position 8. Left to right on "ab''c'd" from offset 0, the quotes at 3 and 4 are skipped as a
// pair and 6 is returned.
uint32_t TScriptParser::SearchStringEnd(QStringView x, uint32_t ABeginSearchOffset,
                                        bool ASearchLeftToRight) const {
  const qsizetype length = x.size();
  const int step = ASearchLeftToRight ? 1 : -1;
  qsizetype pos = ASearchLeftToRight ? qsizetype(ABeginSearchOffset) + 1
                                     : length - qsizetype(ABeginSearchOffset);
  while (pos >= 1 && pos <= length) {
    if (x[pos - 1] != StringDelimiter) {
      pos += step;
      continue;
    }
    const qsizetype neighbour = pos + step;
    if (neighbour >= 1 && neighbour <= length && x[neighbour - 1] == StringDelimiter) {
      pos += 2 * step;  // a doubled quote stands for one quote
      continue;
    }
    return uint32_t(pos);
  }
  return 0;
}

// Comments have no escape, so the first delimiter found ends the comment. An offset at or past the
// end gives 0.
int32_t TScriptParser::SearchCommentEnd(QChar ACommentCharacter, QStringView AScriptCode,
                                        uint32_t ABeginSearchOffset,
                                        bool ASearchLeftToRight) const {
  const qsizetype length = AScriptCode.size();
  if (length == 0) return 0;
  if (ASearchLeftToRight) {
    if (length < qsizetype(ABeginSearchOffset) + 1) return 0;
    const qsizetype found = AScriptCode.indexOf(ACommentCharacter, ABeginSearchOffset);
    return found < 0 ? 0 : int32_t(found + 1);
  }
  if (qsizetype(ABeginSearchOffset) >= length) return 0;
  for (qsizetype pos = length - ABeginSearchOffset; pos >= 1; --pos)
    if (AScriptCode[pos - 1] == ACommentCharacter) return int32_t(pos);
  return 0;
}

uint32_t TScriptParser::SearchClosingBracket(QStringView AScriptCode,
                                             TScriptCharacterPair ABracketPair,
                                             uint32_t ABeginSearchOffset,
                                             bool ASearchLeftToRight) const {
  // A nested bracket starts a search of its own for its partner; when that
  // search fails, the enclosing one goes on right after the nested bracket.
  // The nesting is kept on a list of its own rather than on the call stack,
  // so that no depth of brackets can exhaust the stack, and a bracket whose
  // search failed once is not searched from again (the search from a place
  // always ends the same way), so unclosed brackets cost no more than a scan
  // each.
  struct TOpenSearch {
    QChar Target;
    qsizetype OpenedAt;
  };
  const qsizetype length = AScriptCode.size();
  const int step = ASearchLeftToRight ? 1 : -1;
  const auto targetOf = [ASearchLeftToRight](TScriptCharacterPair APair) {
    return ASearchLeftToRight ? APair.ClosingCharacter : APair.OpeningCharacter;
  };
  const QChar nestedRound = ASearchLeftToRight ? FunctionOpen : FunctionClose;
  const QChar nestedBlock = ASearchLeftToRight ? BlockOpen : BlockClose;
  std::vector<TOpenSearch> open;
  std::vector<bool> failedFrom;
  QChar target = targetOf(ABracketPair);
  qsizetype pos = ASearchLeftToRight ? qsizetype(ABeginSearchOffset) + 1
                                     : length - qsizetype(ABeginSearchOffset);
  for (;;) {
    // The search ran off the text, so the innermost pending search failed.
    if (pos < 1 || pos > length) {
      // The innermost search failed: its bracket counts as an ordinary character.
      if (open.empty()) return 0;
      // The failure table is only allocated the first time a nested search fails, so plain
      // searches pay nothing for it.
      if (failedFrom.empty()) failedFrom.assign(size_t(length) + 1, false);
      failedFrom[size_t(open.back().OpenedAt)] = true;
      target = open.back().Target;
      // The enclosing search resumes just past the failed bracket, with its own target restored.
      pos = open.back().OpenedAt + step;
      open.pop_back();
      continue;
    }
    const QChar c = AScriptCode[pos - 1];
    if (c == target) {
      // Only a partner found with no nested search pending answers the caller.
      if (open.empty()) return uint32_t(pos);
      target = open.back().Target;
      open.pop_back();
      pos += step;
      continue;
    }
    // The nested search starts at the neighbour of the current character.
    const uint32_t nestedOffset = uint32_t(ASearchLeftToRight ? pos : length - pos + 1);
    qsizetype skippedTo = 0;
    if (c == StringDelimiter) {
      skippedTo = SearchStringEnd(AScriptCode, nestedOffset, ASearchLeftToRight);
    } else if (IsCommentDelimiter(c)) {
      skippedTo = SearchCommentEnd(c, AScriptCode, nestedOffset, ASearchLeftToRight);
    } else if ((c == nestedRound || c == nestedBlock) &&
               (failedFrom.empty() || !failedFrom[size_t(pos)])) {
      open.push_back({target, pos});
      target = targetOf(CharPairTable[c == nestedRound ? cpkFunctionBrackets : cpkBlockBrackets]);
    }
    // skippedTo is the closing quote or comment delimiter, and the step below passes it. An
    // unclosed string or comment gives 0, so only its opening character is passed.
    if (skippedTo > 0) pos = skippedTo;
    pos += step;
  }
}

// Takes a 0-based offset and returns a 1-based position, or -1. Normally a closer with no opener
// is ignored. Reversed, closers push the depth below zero and openers only climb back toward zero.
// Searching ")" in "f(x))" finds position 5, because the first ")" only closes the "(".
int32_t TScriptParser::SearchCharEx(QChar chr, QStringView x, uint32_t ABeginSearchOffset,
                                    bool AStringReversed) const {
  const qsizetype length = x.size();
  if (length == 0) return -1;
  const char16_t wanted = chr.unicode();
  const char16_t* data = reinterpret_cast<const char16_t*>(x.data());
  int roundDepth = 0, blockDepth = 0;
  bool inString = false;
  for (qsizetype i = ABeginSearchOffset; i < length; ++i) {
    const char16_t c = data[i];
    // The match is tested before the character changes any depth, so a wanted bracket is found at
    // depth zero.
    if (c == wanted && roundDepth == 0 && blockDepth == 0 && !inString) return int32_t(i + 1);
    if (inString) {
      // A doubled quote closes the string and the next quote reopens it, so it needs no case of
      // its own.
      if (c == u'\'') inString = false;
      continue;
    }
    switch (c) {
      case u'/':
      case u'\u00B0': {
        // Jump to the end of the comment; an open comment skips nothing.
        const qsizetype end = x.indexOf(QChar(c), i + 1);
        if (end >= 0) i = end;
        break;
      }
      case u'(':
        if (!AStringReversed || roundDepth < 0) ++roundDepth;
        break;
      case u')':
        if (AStringReversed || roundDepth > 0) --roundDepth;
        break;
      case u'{':
        if (!AStringReversed || blockDepth < 0) ++blockDepth;
        break;
      case u'}':
        if (AStringReversed || blockDepth > 0) --blockDepth;
        break;
      case u'\'':
        inString = true;
        break;
      default:
        break;
    }
  }
  return -1;
}

// Falls back to the first occurrence anywhere, then to the last position. For "(a,b)" and ",", the
// result is 3. For "abc" and ",", it is 3 as well. Empty text gives 0.
int32_t TScriptParser::SearchChar(QChar chr, QStringView x) const {
  const qsizetype length = x.size();
  if (length == 0) return 0;
  const int32_t found = SearchCharAtDepthZero(chr, x);
  if (found > 0) return found;
  const qsizetype anywhere = x.indexOf(chr);
  return int32_t(anywhere >= 0 ? anywhere + 1 : length);
}

// Only round brackets change the depth; braces do not. A ")" with no opener takes the depth below
// zero, so nothing after it matches.
int32_t TScriptParser::SearchCharAtDepthZero(QChar chr, QStringView x) const {
  const qsizetype length = x.size();
  int depth = 0;
  bool inString = false;
  for (qsizetype i = 0; i < length; ++i) {
    const QChar c = x[i];
    // Inside a string only its closing quote counts: brackets there are text.
    if (inString) {
      if (c == StringDelimiter) inString = false;
      continue;
    }
    if (c == chr && depth == 0) return int32_t(i + 1);
    if (IsCommentDelimiter(c)) {
      const qsizetype end = x.indexOf(c, i + 1);
      if (end >= 0) i = end;
    } else if (c == FunctionOpen) {
      ++depth;
    } else if (c == FunctionClose) {
      --depth;
    } else if (c == StringDelimiter) {
      inString = true;
    }
  }
  return 0;
}

// The result is the closing delimiter's position in the text after the opening one. For "/ab/cd"
// it is 3, and "cd" remains. One character or an unclosed comment empties ACode and gives 0.
uint32_t TScriptParser::DecodeComment(QStringView& ACode) const {
  if (ACode.size() <= 1) {
    ACode = ACode.last(0);
    return 0;
  }
  const int32_t p = SearchCommentEnd(ACode[0], ACode.mid(1), 0, true);
  if (p <= 0) {
    ACode = ACode.last(0);
    return 0;
  }
  ACode = ACode.mid(p + 1);
  return uint32_t(p);
}

uint32_t TScriptParser::DecodeComment(QString& ACode) const {
  QStringView view(ACode);
  const uint32_t result = DecodeComment(view);
  // The consumed prefix is whatever the view lost.
  ACode.remove(0, ACode.size() - view.size());
  return result;
}

// For "'it''s'x" the result is "it's" and "x" remains. An unclosed literal returns everything
// after the opening quote unchanged and empties ACode.
QString TScriptParser::DecodeString(QStringView& ACode) const {
  const QStringView text = ACode.mid(1);
  const uint32_t p = SearchStringEnd(text, 0, true);
  if (p == 0) {
    ACode = ACode.last(0);
    return text.toString();
  }
  const QStringView inner = text.left(p - 1);
  ACode = ACode.mid(p + 1);
  // Only a doubled quote needs the copy rewritten.
  if (!inner.contains(StringDelimiter)) return inner.toString();
  QString content = inner.toString();
  content.replace(QStringLiteral("''"), QStringLiteral("'"));
  return content;
}

QString TScriptParser::DecodeString(QString& ACode) const {
  QStringView view(ACode);
  QString result = DecodeString(view);
  ACode.remove(0, ACode.size() - view.size());
  return result;
}

// Undoes DecodeString: each quote is doubled and the whole is wrapped, so "it's" becomes
// "'it''s'".
QString TScriptParser::MakeString(QStringView ACode) const {
  QString result;
  result.reserve(ACode.size() + 2);
  result += StringDelimiter;
  for (QChar c : ACode) {
    result += c;
    if (c == StringDelimiter) result += c;
  }
  result += StringDelimiter;
  return result;
}
