#pragma once

#include <QString>

// The desktop's file associations for script collections (".sd") and character
// files (".cd"), the freedesktop way: per type a shared-mime-info package in
// <data home>/mime/packages and a desktop entry in <data home>/applications that
// opens the file with the application. An association counts as installed when
// both files exist. <data home> is $XDG_DATA_HOME (default ~/.local/share).
enum TFileAssociationKind { fakScriptDefinitions, fakCharDefinitions };

class TFileAssociation {
 public:
  // AApplicationFolder holds the pixmora executable; ADataHome empty means the
  // user's $XDG_DATA_HOME.
  TFileAssociation(const QString& AApplicationFolder, const QString& ADataHome = QString());

  // Replaces existing files of the association. False with the reason when a file
  // cannot be written.
  bool Install(TFileAssociationKind AKind, QString* AErrorMessage = nullptr);
  bool Remove(TFileAssociationKind AKind);
  bool Installed(TFileAssociationKind AKind) const;

  QString MimePackageFile(TFileAssociationKind AKind) const;
  QString DesktopEntryFile(TFileAssociationKind AKind) const;
  // The desktop entry's text for the association.
  QString DesktopEntry(TFileAssociationKind AKind) const;
  QString MimePackage(TFileAssociationKind AKind) const;

  static QString DefaultDataHome();
  static QString MimeType(TFileAssociationKind AKind);

  // Whether the desktop databases are rebuilt after a change (off in tests).
  void SetRefreshDesktop(bool AValue) { fRefreshDesktop = AValue; }

 private:
  QString fApplicationFolder;
  QString fDataHome;
  bool fRefreshDesktop = true;
};
