#include "render/wordwrap.h"

#include <QStringList>

#include "render/roweffectset.h"

namespace {

const QString NewLineCall = QStringLiteral("%Common.CreateNewLine()");
const QString ParagraphEnd = QStringLiteral("\r\n");

}  // namespace

QString TWordWrap::Quote(const QString& ALine) {
  QString text = ALine;
  text.replace(QLatin1Char('\''), QStringLiteral("'%Convert.ToChar(39)'"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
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
  qsizetype start = 0;
  while (start < text.size()) {
    const qsizetype end = text.indexOf(ParagraphEnd, start);
    const QString paragraph = text.mid(start, end - start);
    start = end + ParagraphEnd.size();
    QString line;
    if (!paragraph.contains(QLatin1Char(' '))) {
      line = paragraph;
    } else {
      // Words are taken up to each space; the appended space ends the last one.
      const QStringList words = (paragraph + QLatin1Char(' ')).split(QLatin1Char(' '));
      for (qsizetype w = 0; w + 1 < words.size(); ++w) {
        const QString& word = words.at(w);
        // "First word": the line holds no word yet, so a word too long for
        // it stands alone instead of leaving an empty line behind.
        const bool firstWord = line.isEmpty();
        if (Measure(line + word) <= available()) {
          line += word + QLatin1Char(' ');
          continue;
        }
        ++lines;
        QString pending = word + QLatin1Char(' ');
        if (firstWord) {
          line = word;
          pending.clear();
        }
        line = line.trimmed();
        if (Measure(line) > available() || lines > MaxLines) line = Shorten(line, available());
        script += Quote(line) + NewLineCall;
        line = pending;
        indentRow();
        ++row;
        if (lines > MaxLines) {
          line.clear();
          break;
        }
      }
    }
    line = line.trimmed();
    if (!line.isEmpty()) {
      if (Measure(line) > available()) line = Shorten(line, available());
      script += Quote(line);
      indentRow();
    }
    if (start < text.size()) {
      ++row;
      script += NewLineCall;
    }
  }
  return script;
}
