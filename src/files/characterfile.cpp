/*
 * Reads and writes ".cd" character files through TTextFile and splits each line at its last "#"
 * into the name and the 64-digit pixel data.
 */
#include "files/characterfile.h"

#include "files/textfile.h"

bool TCharacterFile::Read(const QString& AFilename, QStringList& ALines, QString& AErrorMessage) {
  return TTextFile::ReadLines(AFilename, ALines, AErrorMessage);
}

bool TCharacterFile::Save(const QString& AFilename, const QStringList& ALines,
                          QString& AErrorMessage, QString* AWrittenFilename) {
  // The name with ".cd" is the one written and reported back.
  const QString filename = TTextFile::WithExtension(AFilename, QStringLiteral(".cd"));
  if (AWrittenFilename) *AWrittenFilename = filename;
  return TTextFile::WriteLines(filename, ALines, AErrorMessage);
}

QString TCharacterFile::Name(const QString& ALine) {
  // The last "#" splits, so "A#B#0101…" is named "A#B"; a line without "#" is all name and has
  // empty data.
  const qsizetype hash = ALine.lastIndexOf(QLatin1Char('#'));
  return hash >= 0 ? ALine.left(hash) : ALine;
}

QString TCharacterFile::Data(const QString& ALine) {
  const qsizetype hash = ALine.lastIndexOf(QLatin1Char('#'));
  return hash >= 0 ? ALine.mid(hash + 1) : QString();
}

bool TCharacterFile::Pixel(const QString& ALine, int ARow, int AColumn) {
  const QString data = Data(ALine);
  // Row-major: row 2, column 3 is digit 19; digits past the data's end count as unlit.
  const int index = ARow * CharacterColumns + AColumn;
  return index < data.size() && data.at(index) == QLatin1Char('1');
}

QString TCharacterFile::NewCharacter(const QStringList& ALines) {
  QStringList names;
  for (const QString& line : ALines) names << Name(line);
  // Counts up from 0 until a name is free, e.g. with "Unnamed Char 0" taken it gives "Unnamed Char
  // 1".
  for (int number = 0;; ++number) {
    const QString name = QStringLiteral("Unnamed Char %1").arg(number);
    if (!names.contains(name))
      return name + QLatin1Char('#') + QString(CharacterDataLength, QLatin1Char('0'));
  }
}
