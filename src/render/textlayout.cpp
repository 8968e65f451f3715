/*
 * Rebuilds the text rows from a row effect set, using alignment, x offsets and accumulating y
 * offsets. It also writes overlay entries into rows at a cell; each entry is a string of column,
 * row and text joined by one separator character.
 */
#include "render/textlayout.h"

#include <algorithm>

#include "script/numberformat.h"

namespace {

// Used both to build and to split entries; only the first two separators count, so a text holding
// it is kept whole.
constexpr QChar kOverlaySeparator = QChar(0x00A7);  // "§"

int32_t StartColumn(int32_t AAlignment, int AColumns, qsizetype ALength) {
  // 1-based. Right alignment with 10 columns and length 4 gives 7, filling columns 7 to 10; centre
  // gives 10/2 - 4/2 + 1 = 4.
  switch (AAlignment) {
    case raRight:
      return int32_t(AColumns - ALength + 1);
    case raCentre:
      return int32_t(AColumns / 2 - ALength / 2 + 1);
    default:
      return 1;
  }
}

// Integer reading of an entry's number; empty text counts as 0.
bool ReadPosition(QStringView AText, int32_t& AValue) {
  AValue = 0;
  if (AText.isEmpty()) return true;
  return TScriptNumberFormat().TryTextToInt(AText, AValue);
}

}  // namespace

void ApplyRowLayout(QStringList& ARows, const TRowEffectSet& ASet, int AColumns) {
  const QStringList source = ARows;
  ARows.clear();
  const QString blank(std::max(AColumns, 0), u' ');
  int64_t verticalShift = 0;
  // Rows moved past the last row a block can have are never shown.
  const int64_t rowLimit = std::max<int64_t>(RowEffectRowCount, source.size());
  for (qsizetype i = 0; i < source.size(); ++i) {
    const bool inTable = TRowEffectSet::ValidRow(int(i));
    // Vertical offsets accumulate: a row moved down moves the rows below it.
    if (inTable) verticalShift += ASet.YOffset(int(i));
    const int64_t target = i + verticalShift;
    QString text = source[i];
    // An empty row has already added its y offset above but is not written.
    if (text.isEmpty()) continue;
    int64_t start = (inTable ? ASet.XOffset(int(i)) : 0) +
                    StartColumn(inTable ? ASet.Alignment(int(i)) : raLeft, AColumns, text.size());
    if (start <= 0) {
      // 1 - start characters lie left of column 1: start -2 on "abcdef" keeps "def" from column 1.
      text = text.mid(qsizetype(std::min<int64_t>(1 - start, text.size())), AColumns);
      start = 1;
    }
    if (start + text.size() - 1 > AColumns) {
      // Start 8 with 10 columns keeps 3 characters; a start past the width keeps none.
      text.truncate(qsizetype(std::max<int64_t>(AColumns - start + 1, 0)));
    }
    if (target < 0 || target >= rowLimit) continue;
    while (ARows.size() <= target) ARows.append(blank);
    QString& row = ARows[qsizetype(target)];
    if (row.size() < AColumns) row.append(QString(AColumns - row.size(), u' '));
    // start - 1 turns the 1-based column into the string index.
    if (!text.isEmpty()) row.replace(qsizetype(start - 1), text.size(), text);
  }
}

QString MakeOverlayEntry(const QString& AColumn, const QString& ARow, const QString& AText) {
  return AColumn + kOverlaySeparator + ARow + kOverlaySeparator + AText;
}

void ApplyOverlayEntries(QStringList& ARows, const QStringList& AEntries, int AColumns) {
  for (const QString& entry : AEntries) {
    const qsizetype first = entry.indexOf(kOverlaySeparator);
    const qsizetype second = first < 0 ? -1 : entry.indexOf(kOverlaySeparator, first + 1);
    if (second < 0) continue;
    int32_t column = 0, row = 0;
    if (!ReadPosition(QStringView(entry).left(first), column) ||
        !ReadPosition(QStringView(entry).mid(first + 1, second - first - 1), row)) {
      continue;
    }
    // The column is not checked against the width here; the loop below writes nothing past it.
    if (column < 0 || row < 0 || row >= RowEffectRowCount) continue;
    const QStringView text = QStringView(entry).mid(second + 1);
    while (ARows.size() <= row) ARows.append(QString());
    QString& target = ARows[row];
    // Padding beyond the display's width would never be shown.
    const qsizetype padded = std::min<qsizetype>(column, std::max(AColumns, 0));
    if (target.size() < padded) target.append(QString(padded - target.size(), u' '));
    for (qsizetype k = 0; column + k <= AColumns - 1 && k < text.size(); ++k) {
      const qsizetype at = column + k;
      // The padding makes at equal the row's size whenever it is past the end, so each append
      // lands in the right cell.
      if (at < target.size()) {
        target[at] = text[k];
      } else {
        target.append(text[k]);
      }
    }
  }
}
