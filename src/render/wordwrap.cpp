#include "render/wordwrap.h"

#include <QStringTokenizer>

#include "render/roweffectset.h"

namespace {

const QString NewLineCall = QStringLiteral("%Common.CreateNewLine()");
const QString ParagraphEnd = QStringLiteral("\r\n");

}  // namespace

void TWordWrap::AppendQuoted(QString& AScript, QStringView ALine) {
  static const QString quote = QStringLiteral("'%Convert.ToChar(39)'");
  AScript += QLatin1Char('\'');
  qsizetype from = 0;
  for (qsizetype at; (at = ALine.indexOf(QLatin1Char('\''), from)) >= 0; from = at + 1) {
    AScript += ALine.mid(from, at - from);
    AScript += quote;
  }
  AScript += ALine.mid(from);
  AScript += QLatin1Char('\'');
}

QString TWordWrap::Shorten(QString ALine, int64_t AAvailable) const {
  while (!ALine.isEmpty() && Measure(ALine + Ellipsis) > AAvailable) ALine.chop(1);
  if (!ALine.isEmpty()) return ALine + Ellipsis;
  QString ellipsis = Ellipsis;
  while (!ellipsis.isEmpty() && Measure(ellipsis) > AAvailable) ellipsis.chop(1);
  return ellipsis;
}

QString TWordWrap::Generate(const QString& AText, TRowEffectSet& ARows) const {
  const int32_t width = std::max(Width, 1);
  int row = FirstRow;
  auto available = [&] {
    return int64_t(width) - (TRowEffectSet::ValidRow(row - 1) ? ARows.XOffset(row - 1) : 0);
  };
  auto indentRow = [&] {
    if (TRowEffectSet::ValidRow(row - 1)) ARows.XOffset(row - 1) += Indent;
  };
  QString script;
  int lines = 0;
  const QString text = AText.trimmed() + ParagraphEnd;
  const QStringView all(text);
  // The line being filled, and the line with the next word on trial (both
  // keep their room from word to word).
  QString line, trial;
  qsizetype start = 0;
  while (start < all.size()) {
    qsizetype end = all.indexOf(QLatin1Char('\r'), start);
    while (all.at(end + 1) != QLatin1Char('\n')) end = all.indexOf(QLatin1Char('\r'), end + 1);
    const QStringView paragraph = all.mid(start, end - start);
    start = end + ParagraphEnd.size();
    line.truncate(0);
    if (!paragraph.contains(QLatin1Char(' '))) {
      line += paragraph;
    } else {
      // Words are taken up to each space; the end of the paragraph ends the last one.
      for (const QStringView word : QStringTokenizer(paragraph, QLatin1Char(' '))) {
        // "First word": the line holds no word yet, so a word too long for
        // it stands alone instead of leaving an empty line behind.
        const bool firstWord = line.isEmpty();
        trial.truncate(0);
        trial += line;
        trial += word;
        if (Measure(trial) <= available()) {
          line += word;
          line += QLatin1Char(' ');
          continue;
        }
        ++lines;
        if (firstWord) line = word.toString();
        line = std::move(line).trimmed();
        if (Measure(line) > available() || lines > MaxLines) line = Shorten(line, available());
        AppendQuoted(script, line);
        script += NewLineCall;
        line.truncate(0);
        if (!firstWord) {
          line += word;
          line += QLatin1Char(' ');
        }
        indentRow();
        ++row;
        if (lines > MaxLines) {
          line.truncate(0);
          break;
        }
      }
    }
    line = std::move(line).trimmed();
    if (!line.isEmpty()) {
      if (Measure(line) > available()) line = Shorten(line, available());
      AppendQuoted(script, line);
      indentRow();
    }
    if (start < all.size()) {
      ++row;
      script += NewLineCall;
    }
  }
  return script;
}
