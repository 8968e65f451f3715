#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TUserInterface;

// The package file "data/package.dat" of the interface texts:
//   //<section>          (a language name or "Hints")
//   <key>=<value>
//   //End
// A key that cannot be found shows an error box and gives the empty text.
class TPackageFile {
 public:
  TPackageFile() = default;
  TPackageFile(const QString& AFilename, TUserInterface* AUserInterface)
      : fFilename(AFilename), fUserInterface(AUserInterface) {}

  void SetFilename(const QString& AFilename) { fFilename = AFilename; }
  QString Filename() const { return fFilename; }
  void SetUserInterface(TUserInterface* AUserInterface) { fUserInterface = AUserInterface; }

  // The value of APara in ASection; empty, after the error box, when missing. A key
  // on the very last line of the file counts as missing, as it always did.
  QString GetParameter(const QString& ASection, const QString& APara);
  // The same without the error box; false when missing.
  bool Find(const QString& ASection, const QString& APara, QString& AValue);

  // "Definition "<section>" is corrupt. Cannot find <key>."
  static QString MissingKeyText(const QString& ASection, const QString& APara);

 private:
  const QStringList& Lines();

  QString fFilename;
  TUserInterface* fUserInterface = nullptr;
  QStringList fLines;
  QString fLoadedFilename;
  QDateTime fLoadedModified;
  qint64 fLoadedSize = -1;
};

// The application's package file: "data/package.dat" below the application folder.
void Package_Configure(const QString& AApplicationFolder, TUserInterface* AUserInterface);
TPackageFile& Package();
QString Package_GetParameter(const QString& ASection, const QString& APara);
