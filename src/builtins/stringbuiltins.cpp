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
// length of the letter's longest run (the longest run sets the padding of the
// shorter ones too). The units are days "d", hours "h", minutes "m", seconds
// "s" and thousandths "n"; the digits put in hold no letters, so every run is
// a run of the format itself.
QString FormatTime(uint32_t ACount, const QString& AFormat) {
  const std::array<uint32_t, 5> values = {ACount / 86400000, ACount % 86400000 / 3600000,
                                          ACount % 3600000 / 60000, ACount % 60000 / 1000,
                                          ACount % 1000};
  const auto unitOf = [](QChar c) {
    switch (c.unicode()) {
      case u'd':
        return 0;
      case u'h':
        return 1;
      case u'm':
        return 2;
      case u's':
        return 3;
      case u'n':
        return 4;
      default:
        return -1;
    }
  };
  const QStringView format(AFormat);
  std::array<qsizetype, 5> longest{};
  for (qsizetype i = 0; i < format.size();) {
    const int unit = unitOf(format[i]);
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run] == format[i]) ++run;
    if (unit >= 0) longest[size_t(unit)] = std::max(longest[size_t(unit)], run);
    i += run;
  }
  if (std::all_of(longest.begin(), longest.end(), [](qsizetype n) { return n == 0; }))
    return AFormat;
  QString text;
  text.reserve(format.size() + 16);
  for (qsizetype i = 0; i < format.size();) {
    const int unit = unitOf(format[i]);
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run] == format[i]) ++run;
    if (unit < 0) {
      text += format.sliced(i, run);
    } else {
      std::array<char16_t, 10> digits{};
      qsizetype count = 0;
      uint32_t value = values[size_t(unit)];
      do {
        digits[size_t(9 - count++)] = char16_t(u'0' + value % 10);
        value /= 10;
      } while (value != 0);
      const qsizetype padding = longest[size_t(unit)] - count;
      if (padding > 0) text.resize(text.size() + padding, u'0');
      text.append(reinterpret_cast<const QChar*>(digits.data() + 10 - count), count);
    }
    i += run;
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
