/*
 * Reads a skin's text file into global keys, appearance schemes and a table of control to scheme,
 * and lists the skins found in a set of folders. Load checks the file and reads it through
 * TTextFile, then Parse makes two passes over the lines. The first pass collects key=value lines
 * as global keys. The second walks the //Colors and //Components sections, filling each scheme's
 * raw Fields and turning them into typed values. FindSkins loads the skin.cfg of each subfolder to
 * build the list that ChooseSkin picks from.
 */
#include "files/skinfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "files/textfile.h"

// The order of this list is the order Parse requires in the file, and also the position of each
// raw text in Fields, which TSkinScheme::Parse reads by index (0 is BackColor, 13 is FontSize).
const QStringList TSkinScheme::Keys = {
    QStringLiteral("BackColor"), QStringLiteral("FontColor"), QStringLiteral("FrameColor"),
    QStringLiteral("SignColor"), QStringLiteral("BitmapA"),   QStringLiteral("BitmapB"),
    QStringLiteral("BitmapC"),   QStringLiteral("BitmapD"),   QStringLiteral("XPosition"),
    QStringLiteral("YPosition"), QStringLiteral("Width"),     QStringLiteral("Height"),
    QStringLiteral("FontName"),  QStringLiteral("FontSize")};

uint32_t SkinColorWord(const QString& AText) {
  // Empty parts are dropped, so doubled spaces do not shift the channels, and parts after the
  // third are ignored. "10 20 30" gives 10 + (20 << 8) + (30 << 16) = 1971210; "300 x" gives 255,
  // since red is clamped and green is not a number.
  const QStringList parts = AText.split(u' ', Qt::SkipEmptyParts);
  uint32_t word = 0;
  for (int i = 0; i < 3 && i < parts.size(); ++i) {
    bool ok = false;
    const int value = parts.at(i).trimmed().toInt(&ok);
    if (ok) word |= uint32_t(std::clamp(value, 0, 255)) << (8 * i);
  }
  return word;
}

int SkinNumber(const QString& AText, int ANotANumber) {
  bool ok = false;
  // Surrounding spaces are allowed; "12px" or an empty text gives ANotANumber.
  const int value = AText.trimmed().toInt(&ok);
  return ok ? value : ANotANumber;
}

QString TSkinScheme::ToText() const {
  // Fields is joined as read, so ToText gives back the file's own texts, including the empty texts
  // Parse padded in, not the parsed values.
  return (QStringList{Name} + Fields).join(u'%');
}

void TSkinScheme::Parse() {
  while (Fields.size() < Keys.size()) Fields << QString();
  BackColor = SkinColorWord(Fields.at(0));
  FontColor = SkinColorWord(Fields.at(1));
  FrameColor = SkinColorWord(Fields.at(2));
  SignColor = SkinColorWord(Fields.at(3));
  BitmapA = Fields.at(4).trimmed();
  BitmapB = Fields.at(5).trimmed();
  BitmapC = Fields.at(6).trimmed();
  BitmapD = Fields.at(7).trimmed();
  XPosition = SkinNumber(Fields.at(8), KeepPosition);
  YPosition = SkinNumber(Fields.at(9), KeepPosition);
  Width = SkinNumber(Fields.at(10), KeepSize);
  Height = SkinNumber(Fields.at(11), KeepSize);
  FontName = Fields.at(12).trimmed();
  FontSize = SkinNumber(Fields.at(13), DefaultFontSize);
}

void TSkinFile::Clear() {
  fValues.clear();
  fSchemes.clear();
  fSchemeIndex.clear();
  fComponents.clear();
  fProblems.clear();
}

bool TSkinFile::Load(const QString& AFilename, QString& AErrorMessage) {
  Clear();
  // The name and folder are set before the checks, so even a failed Load leaves Folder and Picture
  // on the requested file's folder.
  fFileName = QFileInfo(AFilename).absoluteFilePath();
  fFolder = QFileInfo(fFileName).absolutePath();
  const QFileInfo info(AFilename);
  if (!info.isFile()) {
    AErrorMessage = AFilename + QStringLiteral(": the file does not exist");
    return false;
  }
  // This one-megabyte cap is stricter than TTextFile's limit and refuses the file before any of it
  // is read.
  if (info.size() > MaxFileSize) {
    AErrorMessage = AFilename + QStringLiteral(": larger than %1 bytes").arg(MaxFileSize);
    return false;
  }
  QStringList lines;
  if (!TTextFile::ReadLines(AFilename, lines, AErrorMessage)) return false;
  Parse(lines);
  return true;
}

void TSkinFile::Parse(const QStringList& ALines) {
  Clear();
  // Lines past MaxLines are left out of both passes and reported once.
  const int count = int(std::min<qsizetype>(ALines.size(), MaxLines));
  if (ALines.size() > MaxLines)
    fProblems << QStringLiteral("more than %1 lines; the rest is not read").arg(MaxLines);

  // Global keys: the first line of each key counts.
  for (int i = 0; i < count; ++i) {
    const QString& line = ALines.at(i);
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    // The key is not trimmed, and lines inside the sections count too, so a scheme's
    // "BackColor=..." line is also a global key named BackColor.
    const QString key = line.left(equals);
    if (!fValues.contains(key)) fValues.insert(key, line.mid(equals + 1));
  }

  // Marker lines are compared after trimming, while scheme key lines must begin with the key
  // exactly.
  enum { Outside, Colors, Components } section = Outside;
  TSkinScheme* scheme = nullptr;
  int field = 0;
  // endScheme reports the first key the scheme never reached and parses its texts. scheme points
  // into fSchemes, so it must be cleared before a later push_back can move the vector.
  const auto endScheme = [&](int ALine) {
    if (!scheme) return;
    if (field < TSkinScheme::Keys.size())
      fProblems << QStringLiteral("line %1: the scheme \"%2\" ends before its key %3")
                       .arg(ALine)
                       .arg(scheme->Name, TSkinScheme::Keys.at(field));
    scheme->Parse();
    scheme = nullptr;
  };
  for (int i = 0; i < count; ++i) {
    const QString& line = ALines.at(i);
    const int number = i + 1;
    if (section == Outside) {
      if (line.trimmed() == QStringLiteral("//Colors"))
        section = Colors;
      else if (line.trimmed() == QStringLiteral("//Components"))
        section = Components;
      continue;
    }
    if (section == Components) {
      if (line.trimmed() == QStringLiteral("//EndComponents")) {
        section = Outside;
        continue;
      }
      const qsizetype equals = line.indexOf(u'=');
      // A line whose "=" is missing or comes first is skipped, and so is every line once
      // MaxComponents controls are held. For a control listed twice, the first scheme name stays.
      if (equals <= 0 || fComponents.size() >= MaxComponents) continue;
      const QString control = line.left(equals).trimmed().toLower();
      if (!fComponents.contains(control))
        fComponents.insert(control, line.mid(equals + 1).trimmed());
      continue;
    }
    // Inside //Colors.
    if (line.trimmed() == QStringLiteral("//EndColors")) {
      endScheme(number);
      section = Outside;
      continue;
    }
    if (line.startsWith(u'#')) {
      // The open scheme is closed before push_back, since push_back may reallocate fSchemes. Past
      // MaxSchemes no scheme is added, and with scheme null its key lines are passed over.
      endScheme(number);
      if (int(fSchemes.size()) >= MaxSchemes) continue;
      fSchemes.push_back(TSkinScheme{});
      scheme = &fSchemes.back();
      scheme->Name = line.mid(1).trimmed();
      field = 0;
      continue;
    }
    if (!scheme) continue;  // between schemes
    const QString& key = TSkinScheme::Keys.at(field);
    // Keys are matched by position: the field-th line must start with the field-th key and "=". A
    // line that does not fit still uses up its slot as an empty text, so a scheme missing one key
    // reports each later line as out of place.
    if (line.startsWith(key + u'=')) {
      scheme->Fields << line.mid(key.size() + 1);
    } else {
      fProblems << QStringLiteral("line %1: the scheme \"%2\" needs %3= here")
                       .arg(number)
                       .arg(scheme->Name, key);
      scheme->Fields << QString();
    }
    // After the 14th key the scheme is closed at once, and lines up to the next "#" are passed
    // over.
    if (++field == TSkinScheme::Keys.size()) {
      scheme->Parse();
      scheme = nullptr;
    }
  }
  // A scheme still open when the lines run out is closed here, with the last line number in its
  // report.
  endScheme(count);
  // The index is built only after every scheme is in place. When two names are equal once
  // lower-cased, the first scheme wins.
  for (size_t i = 0; i < fSchemes.size(); ++i) {
    const QString name = fSchemes[i].Name.toLower();
    if (!fSchemeIndex.contains(name)) fSchemeIndex.insert(name, int(i));
  }
}

std::optional<QString> TSkinFile::Value(const QString& AKey) const {
  const auto found = fValues.constFind(AKey);
  if (found == fValues.constEnd()) return std::nullopt;
  return *found;
}

const TSkinScheme* TSkinFile::Scheme(const QString& AName) const {
  // The name is trimmed and lower-cased, so " Button " finds a scheme written "#button".
  const auto found = fSchemeIndex.constFind(AName.trimmed().toLower());
  return found == fSchemeIndex.constEnd() ? nullptr : &fSchemes[size_t(*found)];
}

bool TSkinFile::HasComponent(const QString& AControl) const {
  return fComponents.contains(AControl.toLower());
}

const TSkinScheme* TSkinFile::SchemeOfComponent(const QString& AControl) const {
  const auto found = fComponents.constFind(AControl.toLower());
  // The scheme name from //Components goes through Scheme, so it is matched the same way as a
  // direct lookup.
  return found == fComponents.constEnd() ? nullptr : Scheme(*found);
}

QString TSkinFile::Picture(const QString& AName) const {
  const QString name = AName.trimmed();
  if (name.isEmpty()) return {};
  // Backslashes become slashes: "img\btn.bmp" gives the folder + "/img/btn.bmp".
  return fFolder + u'/' + QString(name).replace(u'\\', u'/');
}

std::vector<TSkinListEntry> FindSkins(const QStringList& ASkinFolders) {
  std::vector<TSkinListEntry> skins;
  for (const QString& folder : ASkinFolders) {
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    if (!dir.exists()) continue;
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      const QString filename = dir.absoluteFilePath(sub) + QStringLiteral("/skin.cfg");
      TSkinFile file;
      QString error;
      // A subfolder whose skin.cfg is missing, too large or unreadable is skipped without a
      // message. The entry keeps the absolute path that Load stored.
      if (!file.Load(filename, error)) continue;
      const QString name = file.SkinName().trimmed();
      if (name.isEmpty()) continue;
      skins.push_back({name, file.FileName()});
    }
  }
  return skins;
}

int ChooseSkin(const std::vector<TSkinListEntry>& ASkins, const QString& AName) {
  if (ASkins.empty()) return -1;
  int chosen = -1;
  // The loop does not stop at a match, so the last entry whose name contains AName
  // (case-sensitive) wins; an empty AName matches none.
  if (!AName.isEmpty())
    for (size_t i = 0; i < ASkins.size(); ++i)
      if (ASkins[i].Name.contains(AName)) chosen = int(i);
  // A chosen entry whose file is gone falls back to entry 0, and that entry's file is not checked.
  if (chosen < 0 || !QFileInfo::exists(ASkins[size_t(chosen)].FileName)) chosen = 0;
  return chosen;
}
