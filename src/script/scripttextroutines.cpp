/*
 * Scans and trims script text: it finds the block closer that matches the first block opener,
 * strips blanks and one string delimiter from both ends, and finds the last given character at
 * nesting depth zero by searching backwards. Every returned position is 1-based.
 */
#include "script/scripttextroutines.h"

#include "script/scriptparser.h"

int32_t SearchCmpCloseParenthesis(QStringView x) {
  int depth = 0;
  for (qsizetype i = 0; i < x.size(); ++i) {
    if (x[i] == TScriptParser::BlockOpen) {
      ++depth;
    } else if (x[i] == TScriptParser::BlockClose) {
      // Depth is tested before the decrement, so the closer that takes the count from 1 to 0 wins.
      // For O a O b C c C (O BlockOpen, C BlockClose) the first C only brings depth from 2 to 1,
      // and the second gives 7.
      if (depth == 1) return int32_t(i + 1);
      --depth;
    }
  }
  return 1;
}

void Strip(QString& s) {
  qsizetype begin = 0;
  while (begin < s.size() && s[begin] == u' ') ++begin;
  if (begin < s.size() && s[begin] == TScriptParser::StringDelimiter) ++begin;
  qsizetype end = s.size();
  while (end > begin && s[end - 1] == u' ') --end;
  if (end > begin && s[end - 1] == TScriptParser::StringDelimiter) --end;
  s = s.mid(begin, end - begin);
}

int32_t SearchCharReverseEx(QChar chr, QStringView x) {
  int depth = 0;
  bool inString = false;
  for (qsizetype i = x.size() - 1; i >= 0; --i) {
    const QChar c = x[i];
    if (c == chr && depth == 0) return int32_t(i + 1);
    if (TScriptParser::IsCommentDelimiter(c) && !inString) {
      // Back to the comment's opening delimiter; an unopened comment runs to the start.
      const qsizetype opening = i > 0 ? x.lastIndexOf(c, i - 1) : -1;
      if (opening < 0) return -1;
      i = opening;
    } else if (c == TScriptParser::FunctionClose) {
      ++depth;
    } else if (c == TScriptParser::FunctionOpen) {
      --depth;
    } else if (c == TScriptParser::StringDelimiter) {
      // Scanning backwards, the first delimiter met closes a string, so depth rises until its
      // opening delimiter; a chr inside a string is therefore never at depth zero.
      depth += inString ? -1 : 1;
      inString = !inString;
    }
  }
  return -1;
}
