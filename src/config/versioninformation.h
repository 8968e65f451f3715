#pragma once

#include <QString>

// The version of a program file. The application's own version comes from the build;
// a shared library gives it by the version in its file name ("libfoo.so.1.2.3"), and
// a caller that has loaded the library can pass the text of its exported
// PixmoraLibraryVersion ("1.2.3.4") to RetrieveFromText.
class TVersionInformation {
 public:
  // Clears all values, then reads the version of AFilename. The running application
  // (its executable or any program file in the application folder named "pixmora"
  // or "pixmoractl") gives the build's version. True when a version was found.
  bool Retrieve(const QString& AFilename);
  // The build's version and description.
  bool RetrieveApplication();
  // From a dotted text of 1-4 numbers; false (values cleared) when it is none.
  bool RetrieveFromText(const QString& AVersion, const QString& AFileDescription = QString());

  QString Version() const { return fVersion; }
  QString FileDescription() const { return fFileDescription; }
  quint16 Major() const { return fMajor; }
  quint16 Minor() const { return fMinor; }
  quint16 Release() const { return fRelease; }
  quint16 Build() const { return fBuild; }

  // The description the application's own files carry.
  static QString ApplicationFileDescription();

 private:
  void Clear();
  void SetNumbers(quint16 AMajor, quint16 AMinor, quint16 ARelease, quint16 ABuild);

  QString fVersion;
  QString fFileDescription;
  quint16 fMajor = 0;
  quint16 fMinor = 0;
  quint16 fRelease = 0;
  quint16 fBuild = 0;
};
