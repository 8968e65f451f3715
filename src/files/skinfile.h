#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// A skin is a folder with a text file "skin.cfg" and the pictures it names.
// The file holds global keys (key=value anywhere), the appearance schemes
// between "//Colors" and "//EndColors" ("#" and the scheme's name, then its 14
// keys in a fixed order) and the controls' schemes between "//Components" and
// "//EndComponents" (control=scheme, compared without regard to case).

// A colour as the skin file writes it ("R G B") turned into the colour word
// red + green * 256 + blue * 65536. Reading stops at the end of the text:
// missing parts are 0, a part that is not a number is 0, and every part is
// clamped to 0..255.
uint32_t SkinColorWord(const QString& AText);

// A number of the skin file; ANotANumber when the text is not a whole number.
int SkinNumber(const QString& AText, int ANotANumber);

struct TSkinScheme {
  // Positions that keep the control where it is, sizes that keep its size,
  // and the font size of a size that is not a number.
  static constexpr int KeepPosition = -65535;
  static constexpr int KeepSize = -1;
  static constexpr int DefaultFontSize = 8;
  // The keys of a scheme, in the order the file must give them.
  static const QStringList Keys;

  QString Name;
  uint32_t BackColor = 0;
  uint32_t FontColor = 0;
  uint32_t FrameColor = 0;
  uint32_t SignColor = 0;
  // Picture names relative to the skin folder (disabled, normal, under the
  // mouse, pressed for buttons; BitmapA is the picture of images and panels).
  QString BitmapA;
  QString BitmapB;
  QString BitmapC;
  QString BitmapD;
  int XPosition = KeepPosition;
  int YPosition = KeepPosition;
  int Width = KeepSize;
  int Height = KeepSize;
  QString FontName;
  int FontSize = DefaultFontSize;
  // The raw texts of the 14 fields, in key order.
  QStringList Fields;

  // The scheme as one text: the name and the 14 field texts joined by "%".
  QString ToText() const;
  // Fills the typed fields from Fields.
  void Parse();
};

class TSkinFile {
 public:
  // Bounds of what is read; a larger file is refused, more schemes or
  // components than these are ignored.
  static constexpr qint64 MaxFileSize = 1024 * 1024;
  static constexpr int MaxLines = 20000;
  static constexpr int MaxSchemes = 1000;
  static constexpr int MaxComponents = 4000;

  // Reads AFilename. False (AErrorMessage set) when it cannot be read.
  bool Load(const QString& AFilename, QString& AErrorMessage);
  // Reads the lines of a skin file (Load uses it; tests and the fuzz target too).
  void Parse(const QStringList& ALines);

  // A global key: the value after the first "=" of the first line whose text
  // before that "=" is exactly AKey; nothing when no line has it.
  std::optional<QString> Value(const QString& AKey) const;
  QString SkinName() const { return Value(QStringLiteral("SkinName")).value_or(QString()); }

  // The scheme named for a control in //Components, or the scheme of that
  // name; nullptr when the control or its scheme is missing.
  const TSkinScheme* SchemeOfComponent(const QString& AControl) const;
  const TSkinScheme* Scheme(const QString& AName) const;
  bool HasComponent(const QString& AControl) const;

  const std::vector<TSkinScheme>& Schemes() const { return fSchemes; }
  // False when a scheme line did not begin with the key its place asks for.
  bool Valid() const { return fProblems.isEmpty(); }
  // What made the file invalid: "line N: ..." for each place.
  const QStringList& Problems() const { return fProblems; }
  QString FileName() const { return fFileName; }
  // The folder of the file, without a trailing separator.
  QString Folder() const { return fFolder; }
  // A picture of the skin: the folder joined with the name; empty for an empty name.
  QString Picture(const QString& AName) const;

 private:
  void Clear();

  QString fFileName;
  QString fFolder;
  QHash<QString, QString> fValues;
  std::vector<TSkinScheme> fSchemes;
  QHash<QString, int> fSchemeIndex;     // lower-cased name -> index
  QHash<QString, QString> fComponents;  // lower-cased control -> scheme name
  QStringList fProblems;
};

// One text per skin found: its name, "§" and the full path of its "skin.cfg".
struct TSkinListEntry {
  QString Name;
  QString FileName;
  QString Text() const { return Name + QChar(0x00a7) + FileName; }
};

// The skins of the folders, in folder order: each subfolder (sorted by name)
// whose "skin.cfg" can be read and names its skin. Folders that do not exist
// are passed over.
std::vector<TSkinListEntry> FindSkins(const QStringList& ASkinFolders);

// The skin to use for AName: the last entry whose name contains AName, or the
// first entry when none does or its file went away. -1 for an empty list.
int ChooseSkin(const std::vector<TSkinListEntry>& ASkins, const QString& AName);
