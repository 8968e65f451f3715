#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>

#include "script/numberformat.h"

// The lexical toolkit shared by every reader of script text. Scripts are
// interpreted straight from their text, so this class owns the character
// classes of the language, the number format and the searches that skip
// strings, comments and nested brackets. It keeps no state between calls.
//
// Positions are 1-based indices of UTF-16 code units; an offset is the number
// of code units already passed (offset 0 starts at position 1).

struct TScriptCharacterPair {
  QChar OpeningCharacter;
  QChar ClosingCharacter;
};

enum TScriptCharacterPairKind {
  cpkFunctionBrackets,
  cpkBlockBrackets,
  cpkStringDelimiter,
  cpkWeakCommentDelimiter,
  cpkStrongCommentDelimter,
};
using TScriptCharacterPairList = std::array<TScriptCharacterPair, 5>;

enum TScriptParserRelationalOperator {
  roUnknown,
  roEqual,
  roBelow,
  roGreater,
  roBelowOrEqual,
  roGreaterOrEqual,
  roNotEqual,
};

enum TScriptParserLogicalOperator { lorUnknown, lorAnd, lorOr, lorXor };

struct TScriptParserLogicalOperatorInfo {
  QString Code;
  int32_t CodeLength = 0;
};
// Indexed by lorAnd - 1 … lorXor - 1.
using TScriptParserLogicalOperatorInfoList = std::array<TScriptParserLogicalOperatorInfo, 3>;

// Character and block kinds the editor tags script text with when colouring it.
enum TScriptCharacterKind {
  ckUnspecified,
  ckStringBeginDelimiter,
  ckString,
  ckStringEndDelimiter,
  ckCommentBeginDelimiter,
  ckComment,
  ckCommentEndDelimiter,
  ckSegmentDelimiter,
};
enum TScriptBlockKind { bkNoScript, bkHeader, bkTextMode, bkGfxMode, bkCode };

// Working record of the comparison evaluator.
struct TParsingStateRelationalComparison {
  TScriptParserRelationalOperator Operator = roUnknown;
  QString LeftOperand;
  bool CurrentElement = false;  // a relational operator is pending
};
struct TParsingStateLogicalComparison {
  TScriptParserLogicalOperator Operator = lorUnknown;
  bool CurrentElement = false;  // a logical operator has been met
};
struct TParsingState {
  TParsingStateRelationalComparison RelationalComparison;
  TParsingStateLogicalComparison LogicalComparison;
  QString UnspecificOperandValue;
  bool Result = false;
};

class TScriptParser {
 public:
  // Evaluates one "%Name(…)" call found inside a condition: the interpreter's
  // DecodeScript with dospaces off. Without one, calls give empty text.
  using TCallEvaluator = std::function<QString(const QString& ACall, bool AScriptErrorCheck)>;

  static constexpr QChar FunctionOpen = u'(';
  static constexpr QChar FunctionClose = u')';
  static constexpr QChar BlockOpen = u'{';
  static constexpr QChar BlockClose = u'}';
  static constexpr QChar StringDelimiter = u'\'';
  static constexpr QChar WeakComment = u'/';
  static constexpr QChar StrongComment = QChar(0x00B0);

  TScriptParser();

  TScriptCharacterPairList CharPairList() const { return CharPairTable; }
  const TScriptNumberFormat& FloatConversionFormatSetting() const {
    return fFloatConversionFormatSetting;
  }
  void SetCallEvaluator(TCallEvaluator AEvaluator) { fCallEvaluator = std::move(AEvaluator); }

  uint32_t SearchStringEnd(QStringView x, uint32_t ABeginSearchOffset,
                           bool ASearchLeftToRight) const;
  int32_t SearchCommentEnd(QChar ACommentCharacter, QStringView AScriptCode,
                           uint32_t ABeginSearchOffset, bool ASearchLeftToRight) const;
  uint32_t SearchClosingBracket(QStringView AScriptCode, TScriptCharacterPair ABracketPair,
                                uint32_t ABeginSearchOffset, bool ASearchLeftToRight) const;
  int32_t SearchCharEx(QChar chr, QStringView x, uint32_t ABeginSearchOffset,
                       bool AStringReversed) const;
  int32_t SearchChar(QChar chr, QStringView x) const;
  // The scan of SearchChar without its fallback: the position of chr at depth
  // zero, or 0 when there is none there.
  int32_t SearchCharAtDepthZero(QChar chr, QStringView x) const;

  // ACode starts with a comment delimiter; the comment is removed from its
  // front. The caller advances its position by the result + 1.
  uint32_t DecodeComment(QStringView& ACode) const;
  uint32_t DecodeComment(QString& ACode) const;
  // ACode starts with "'"; the literal is removed and its content returned.
  QString DecodeString(QStringView& ACode) const;
  QString DecodeString(QString& ACode) const;
  QString MakeString(QStringView ACode) const;

  bool EvaluateComparison(QStringView ACode, bool AScriptErrorCheckRunning) const;

  static bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }
  static bool IsCommentDelimiter(QChar c) { return c == WeakComment || c == StrongComment; }
  // AText.indexOf(AChar, AFrom) without the general text search it goes through.
  static qsizetype IndexOf(QStringView AText, QChar AChar, qsizetype AFrom = 0) {
    if (AFrom < 0 || AFrom >= AText.size()) return -1;
    const QStringView rest = AText.sliced(AFrom);
    const char16_t* found = QtPrivate::qustrchr(rest, AChar.unicode());
    return found == rest.utf16() + rest.size() ? -1 : AFrom + (found - rest.utf16());
  }

 private:
  static constexpr TScriptCharacterPairList CharPairTable = {{
      {FunctionOpen, FunctionClose},
      {BlockOpen, BlockClose},
      {StringDelimiter, StringDelimiter},
      {WeakComment, WeakComment},
      {StrongComment, StrongComment},
  }};

  bool CompareOperands(const QString& ALeft, TScriptParserRelationalOperator AOperator,
                       const QString& ARight) const;
  bool PendingComparisonValue(const TParsingState& AState) const;
  void FoldPendingComparison(TParsingState& AState) const;
  TScriptParserLogicalOperator MatchLogicalOperator(QStringView ARest) const;

  mutable TScriptParserLogicalOperatorInfoList fLogicalOperatorInfo;
  TScriptNumberFormat fFloatConversionFormatSetting;
  TCallEvaluator fCallEvaluator;
};
