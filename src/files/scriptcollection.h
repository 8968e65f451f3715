#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "files/screendata.h"

class TConfigBase;
class TUserInterface;

// The open script collection and the operations the user runs on it: open, save,
// save as, new, add, delete, import and export. Dialogs stay with the front-end: it
// picks the file names and asks about unsaved changes before Open and New; the
// questions and reports of the operations themselves go through TUserInterface.
class TScriptCollection {
 public:
  // Connections to parts of the application that the collection does not own.
  struct THooks {
    // Removes every user-defined element (user functions, variables) from the element
    // registry; called when another collection replaces the scripts.
    std::function<void()> RemoveUserDefinedElements;
    // The registry's script template compiled with the editor's tab width.
    std::function<QString()> ScriptTemplate;
    // Switches the display to the script with this index.
    std::function<void(int)> ChangeDisplay;
  };

  TScriptCollection(TConfigBase& AConfig, TUserInterface& AUserInterface, THooks AHooks = {});

  TScreenConfig& Screens() { return fScreens; }
  const TScreenConfig& Screens() const { return fScreens; }
  int CurrentIndex() const { return fScreens.IndexOf(fScreens.currentscreen); }
  void SetCurrentIndex(int AIndex) { fScreens.currentscreen = fScreens.Screen(AIndex); }

  // The collection changed as a whole (scripts added, deleted, imported, new).
  bool Changed() const { return fChanged; }
  void SetChanged(bool AValue) { fChanged = AValue; }
  // Changed, or a script's text differs from the text last loaded or saved.
  bool Modified() const;

  // The file that ScriptCollection names, resolved below the user's script folder;
  // empty for a new, unsaved collection ("none").
  QString CollectionFilename() const;
  // The character file of a script, resolved against the collection's folder.
  QString CharacterFilename(const TScreenData& AScreen) const;

  // Start-up: the collection that ScriptCollection names, or "default.sd" of the
  // user's script folder (which then becomes ScriptCollection).
  void LoadAtStartUp();
  // Replaces the scripts by those of AFilename. A file that cannot be read changes
  // nothing and gives false with the reason, which also goes to the status log.
  bool Open(const QString& AFilename, bool AForceChangeDisplay, QString* AErrorMessage = nullptr);
  // Writes to the file ScriptCollection names; false for a new collection ("none").
  bool Save(QString& AErrorMessage);
  // Writes to AFilename (".sd" appended unless the lower-cased name contains it).
  bool SaveAs(const QString& AFilename, QString& AErrorMessage);
  void New();
  TScreenData* Add();
  // After the question (unless SkipSecurityMessage is set) removes the first script
  // with ATitle. Returns the index to select afterwards, or -1 when nothing was removed.
  int Delete(const QString& ATitle);
  // Appends the scripts of AFilename, renaming titles that exist already. Returns the
  // report lines ("Clock" or "Clock -> Clock2"); shows them to the user.
  QStringList Import(const QString& AFilename);
  // Writes the scripts named in ATitles (in that order) to AFilename. Returns the
  // exported titles; shows them to the user.
  QStringList Export(const QStringList& ATitles, const QString& AFilename,
                     QString* AErrorMessage = nullptr);

  // The localized text of AKey in the configured language.
  QString Text(const QString& AKey) const;

  // The title an added script gets: "Untitled", else "Untitled 2", "Untitled 3", …
  static QString UnusedTitle(const TScreenConfig& AScreens, const QString& AUntitled);
  // The title an imported script gets: ATitle, else ATitle + "1", "2", …
  static QString ImportTitle(const TScreenConfig& AScreens, const QString& ATitle);

 private:
  QString ScriptFolder() const;
  bool Write(const QString& AFilename, TScreenConfig& AScreens, QString& AErrorMessage);
  void SetCollectionSetting(const QString& AFilename);
  void Report(const QString& AText, bool AError);

  TConfigBase& fConfig;
  TUserInterface& fUserInterface;
  THooks fHooks;
  TScreenConfig fScreens;
  bool fChanged = false;
};
