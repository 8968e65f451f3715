#pragma once

#include <QString>
#include <QStringList>

// Custom-character files (".cd"): one line per character in slot order, the name,
// "#", then 64 digits "0"/"1" for 8 rows of 8 columns (row 0 first, "1" lit). The
// name is everything before the last "#", so it may itself contain "#".
class TCharacterFile {
 public:
  static constexpr int CharacterRows = 8;
  static constexpr int CharacterColumns = 8;
  static constexpr int CharacterDataLength = CharacterRows * CharacterColumns;

  // One entry per line; false with the reason when the file cannot be read.
  static bool Read(const QString& AFilename, QStringList& ALines, QString& AErrorMessage);
  // ".cd" is appended unless the lower-cased name contains it; returns the name used.
  static bool Save(const QString& AFilename, const QStringList& ALines, QString& AErrorMessage,
                   QString* AWrittenFilename = nullptr);

  static QString Name(const QString& ALine);
  static QString Data(const QString& ALine);
  // Whether the pixel in row ARow, column AColumn of a line's data is lit.
  static bool Pixel(const QString& ALine, int ARow, int AColumn);
  // "Unnamed Char " + the smallest number not yet used as a name, "#" and 64 "0".
  static QString NewCharacter(const QStringList& ALines);
};
