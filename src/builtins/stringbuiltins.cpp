// The built-ins that work on texts: copying, searching, trimming, replacing,
// case mapping, character codes and the formatting of a millisecond count.
// None of them reports a script error: unreadable numbers give fallbacks.

#include <algorithm>
#include <array>

#include "builtins/builtinreading.h"
#include "builtins/texthelpers.h"
#include "engine/pixmoraclass.h"
#include "script/builtincall.h"

namespace {

// %Str.Copy(text, start, count): count characters from the 1-based start.
QString EvaluateStrCopy(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString text = call.Next();
  const int64_t start = std::max(ReadIntegerSoFar(AEngine, call.Next()), 1);
  const int64_t count = ReadIntegerSoFar(AEngine, call.TakeRest());
  if (count <= 0 || start > text.size()) return call.Finish();
  return call.Finish(text.mid(start - 1, std::min<int64_t>(count, text.size() - start + 1)));
}

// %Str.Pos(needle, text): 1-based position of the first occurrence, 0 if none.
QString EvaluatePos(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString needle = call.Next();
  const QString text = call.TakeRest();
  const qsizetype index = needle.isEmpty() ? -1 : text.indexOf(needle);
  return call.Finish(QString::number(index + 1));
}

// %Str.Length(text): the number of UTF-16 code units.
QString EvaluateStrLength(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  return call.Finish(QString::number(call.TakeRest().size()));
}

// %Str.Trim(text): without leading and trailing blanks and control characters.
QString EvaluateStrTrim(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString text = call.TakeRest();
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 32) ++begin;
  while (end > begin && text[end - 1].unicode() <= 32) --end;
  return call.Finish(text.mid(begin, end - begin));
}

// Upper case for matching without regard to case: one code unit for one, so
// positions found in the upper-cased text hold in the original.
QString UpperCaseForMatching(const QString& AText) {
  QString text = AText;
  for (QChar& c : text) c = c.toUpper();
  return text;
}

// Replaces the first (or every) occurrence of AOld; an empty AOld changes nothing.
QString ReplaceText(const QString& AText, const QString& AOld, const QString& ANew,
                    bool AReplaceAll, bool AIgnoreCase) {
  if (AOld.isEmpty()) return AText;
  const QString haystack = AIgnoreCase ? UpperCaseForMatching(AText) : AText;
  const QString needle = AIgnoreCase ? UpperCaseForMatching(AOld) : AOld;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype found = haystack.indexOf(needle, from);
    if (found < 0) break;
    result.append(QStringView(AText).mid(from, found - from)).append(ANew);
    from = found + needle.size();
    if (!AReplaceAll) break;
  }
  result.append(QStringView(AText).mid(from));
  return result;
}

// %Str.Replace(text, old, new [, flags]): the flags are read as written, not
// evaluated: "ReplaceAll" and "IgnoreCase" anywhere in them.
QString EvaluateStrReplace(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString text = call.Next();
  const QString oldText = call.Next();
  bool flagsFollow = false;
  const QStringView newPiece = call.NextRaw(&flagsFollow);
  const QString newText = call.Evaluate(newPiece, flagsFollow);
  const QStringView flags = flagsFollow ? call.Remaining() : QStringView();
  const bool replaceAll = flags.contains(u"ReplaceAll");
  const bool ignoreCase = flags.contains(u"IgnoreCase");
  return call.Finish(ReplaceText(text, oldText, newText, replaceAll, ignoreCase));
}

// The text up to its first character with code 0.
QString CutAtNull(QString AText) {
  const qsizetype nul = AText.indexOf(QChar(0));
  if (nul >= 0) AText.truncate(nul);
  return AText;
}

// %Str.Upper(text): "a" to "z" made upper case.
QString EvaluateUpperCase(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  return call.Finish(CutAtNull(DoUpCase(call.TakeRest())));
}

// %Str.Lower(text): "A" to "Z" made lower case.
QString EvaluateLowerCase(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  return call.Finish(CutAtNull(DoLowCase(call.TakeRest())));
}

// %Convert.ToByte(text): the code of the first character, 0 for an empty text.
QString EvaluateToByte(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString text = call.TakeRest();
  return call.Finish(QString::number(text.isEmpty() ? 0 : text[0].unicode()));
}

// %Convert.ToChar(code): the character with the low 16 bits of code.
QString EvaluateToChar(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const uint32_t code = uint32_t(ReadIntegerSoFar(AEngine, call.TakeRest()));
  return call.Finish(QString(QChar(char16_t(code & 0xFFFF))));
}

// Replaces the unit letters of AFormat by the parts of a millisecond count.
// Every run of a unit's letter becomes the value, left-padded with zeros to the
// length of the letter's longest run (the longest run is filled first and its
// padding stays for the shorter ones). The units are filled in the order d, h,
// m, s, n, each in one pass: the digits put in hold no letters.
QString FormatTime(uint32_t ACount, const QString& AFormat) {
  struct TUnit {
    char16_t Letter;
    uint32_t Value;
  };
  const std::array<TUnit, 5> units = {{
      {u'd', ACount / 86400000},
      {u'h', ACount % 86400000 / 3600000},
      {u'm', ACount % 3600000 / 60000},
      {u's', ACount % 60000 / 1000},
      {u'n', ACount % 1000},
  }};
  QString text = AFormat;
  QString next;
  for (const TUnit& unit : units) {
    const QChar letter(unit.Letter);
    const QStringView view(text);
    qsizetype longest = 0;
    for (qsizetype i = 0; i < view.size();) {
      if (view[i] != letter) {
        ++i;
        continue;
      }
      qsizetype run = 0;
      while (i < view.size() && view[i] == letter) ++i, ++run;
      longest = std::max(longest, run);
    }
    if (longest == 0) continue;
    QString value = QString::number(unit.Value);
    if (value.size() < longest) value = value.rightJustified(longest, u'0');
    next.clear();
    next.reserve(view.size() + value.size() * 4);
    // The text between runs goes over in one piece, each run becomes the value.
    qsizetype from = 0;
    for (qsizetype i = 0; i < view.size();) {
      if (view[i] != letter) {
        ++i;
        continue;
      }
      next += view.sliced(from, i - from);
      while (i < view.size() && view[i] == letter) ++i;
      next += value;
      from = i;
    }
    next += view.sliced(from);
    std::swap(text, next);
  }
  return text;
}

// %Convert.AsTime(milliseconds, format): days "d", hours "h", minutes "m",
// seconds "s" and thousandths "n" put into the format text.
QString EvaluateAsTime(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString milliseconds = call.Next();
  const QString format = call.TakeRest();
  int64_t count = 0;
  if (!NumberFormat(AEngine).TryTextToInt64(milliseconds, count)) return call.Finish();
  // The count wraps like the tick count it usually is.
  return call.Finish(FormatTime(uint32_t(uint64_t(count)), format));
}

}  // namespace

void RegisterStringBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateStrCopy", &EvaluateStrCopy},
      {"EvaluatePos", &EvaluatePos},
      {"EvaluateStrLength", &EvaluateStrLength},
      {"EvaluateStrTrim", &EvaluateStrTrim},
      {"EvaluateStrReplace", &EvaluateStrReplace},
      {"EvaluateUpperCase", &EvaluateUpperCase},
      {"EvaluateLowerCase", &EvaluateLowerCase},
      {"EvaluateToByte", &EvaluateToByte},
      {"EvaluateToChar", &EvaluateToChar},
      {"EvaluateAsTime", &EvaluateAsTime},
  });
}
