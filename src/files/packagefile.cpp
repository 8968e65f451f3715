/*
 * Reads interface texts from a sectioned key file. Lines caches the file's lines and reloads them
 * only when the name, existence, modification time or size changed. Find walks those lines to a
 * section and then to a key, and GetParameter adds an error report for keys it cannot find.
 * Package holds one shared instance, which Package_Configure must point at the application's data
 * file before the first lookup.
 */
#include "files/packagefile.h"

#include <QFileInfo>
#include <cstdio>

#include "files/textfile.h"
#include "platform/userinterface.h"

namespace {

const QString SectionEndLine = QStringLiteral("//End");

QString KeyOf(const QString& ALine) {
  const qsizetype equals = ALine.indexOf(QLatin1Char('='));
  return equals >= 0 ? ALine.left(equals) : QString();
}

}  // namespace

// The file is read again only when it changed, since every interface text comes
// from here.
const QStringList& TPackageFile::Lines() {
  const QFileInfo info(fFilename);
  // A missing file fails the exists test on every call, so each lookup retries the read until the
  // file appears. The message of a failed read is dropped, and fLines keeps whatever ReadLines
  // left in it.
  if (fFilename != fLoadedFilename || !info.exists() || info.lastModified() != fLoadedModified ||
      info.size() != fLoadedSize) {
    QString message;
    TTextFile::ReadLines(fFilename, fLines, message);
    fLoadedFilename = fFilename;
    fLoadedModified = info.lastModified();
    fLoadedSize = info.exists() ? info.size() : -1;
  }
  return fLines;
}

bool TPackageFile::Find(const QString& ASection, const QString& APara, QString& AValue) {
  AValue.clear();
  TTextLineReader reader(Lines());
  const QString sectionLine = QStringLiteral("//") + ASection;
  QString line;
  while (line != sectionLine && !reader.Eof()) line = reader.ReadLn();
  if (line != sectionLine) return false;
  QString key;
  do {
    line = reader.ReadLn();
    key = KeyOf(line);
  } while (key != APara && line != SectionEndLine && !reader.Eof());
  // Eof is tested after the key's line was read, so a key on the file's final line is refused. The
  // value is everything after the first "=": "Open=File=x" gives "File=x".
  if (key != APara || reader.Eof() || line == SectionEndLine) return false;
  AValue = line.mid(line.indexOf(QLatin1Char('=')) + 1);
  return true;
}

QString TPackageFile::MissingKeyText(const QString& ASection, const QString& APara) {
  return QStringLiteral("Definition \"") + ASection +
         QStringLiteral("\" is corrupt. Cannot find ") + APara + QStringLiteral(".");
}

QString TPackageFile::GetParameter(const QString& ASection, const QString& APara) {
  QString value;
  if (Find(ASection, APara, value)) return value;
  const QString caption = QStringLiteral("Pixmora Error");
  const QString text = MissingKeyText(ASection, APara);
  if (fUserInterface) {
    fUserInterface->ShowError(caption, text);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
  }
  return QString();
}

TPackageFile& Package() {
  static TPackageFile package;
  return package;
}

void Package_Configure(const QString& AApplicationFolder, TUserInterface* AUserInterface) {
  Package().SetFilename(AApplicationFolder + QStringLiteral("/data/package.dat"));
  Package().SetUserInterface(AUserInterface);
}

QString Package_GetParameter(const QString& ASection, const QString& APara) {
  return Package().GetParameter(ASection, APara);
}
