// Custom-character files (".cd"): names, bit data and pixels of every line.
#include "files/characterfile.h"
#include "fuzzsupport.h"
#include "render/customcharacters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString path = FuzzFile(AData, ASize, QStringLiteral("fuzz.cd"));
  QStringList lines;
  QString error;
  if (TCharacterFile::Read(path, lines, error)) {
    for (const QString& line : lines) {
      TCharacterFile::Name(line);
      for (int r = 0; r < TCharacterFile::CharacterRows; ++r)
        for (int c = 0; c < TCharacterFile::CharacterColumns; ++c)
          TCharacterFile::Pixel(line, r, c);
    }
    TCharacterFile::NewCharacter(lines);
  }
  QStringList patterns, ids;
  TCustomCharacters::LoadSpecCharsEx(path, patterns, ids, FuzzFolder());
  QStringList one;
  TCustomCharacters::LoadSpecOneChar(path, one, FuzzFolder(), 3);
  // A script merging the file's characters into a screen's set.
  QStringList store;
  TCustomCharacters::MergeCustomChars(patterns, store, 2, 0, int(patterns.size()) - 1);
  return 0;
}
