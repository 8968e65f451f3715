/*
 * Manages the one open script collection. fScreens holds its scripts, and the scripting
 * configuration remembers its file: relative to the script folder when the file lies below it, or
 * "none" for a collection never saved. The user interface takes reports and questions, and the
 * hooks let the display drop user-defined elements, redraw and supply new script text. Loading
 * goes through LoadScreenDefinitions and writing through Write. fChanged records added, removed or
 * imported scripts, while edits inside a script are found by comparing cfg with
 * cfg_before_userchange.
 */
#include "files/scriptcollection.h"

#include <QFileInfo>

#include "config/configbase.h"
#include "files/packagefile.h"
#include "files/pathrules.h"
#include "files/screendefinitionfile.h"
#include "files/textfile.h"
#include "platform/userinterface.h"

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString CollectionExtension = QStringLiteral(".sd");
// ScriptCollection of a new collection that was never saved.
const QString NoCollection = QStringLiteral("none");
// The language whose texts stand in while none is configured yet.
const QString DefaultLanguage = QStringLiteral("English");

}  // namespace

TScriptCollection::TScriptCollection(TConfigBase& AConfig, TUserInterface& AUserInterface,
                                     THooks AHooks)
    : fConfig(AConfig), fUserInterface(AUserInterface), fHooks(std::move(AHooks)) {}

QString TScriptCollection::Text(const QString& AKey) const {
  // An unset language falls back to English; a missing key shows the package file's error box and
  // yields an empty text.
  const QString language = fConfig.Application()->Language();
  return Package_GetParameter(language.isEmpty() ? DefaultLanguage : language, AKey);
}

QString TScriptCollection::ScriptFolder() const {
  return fConfig.Session()->Path.UserSpecific.Script;
}

bool TScriptCollection::Modified() const {
  if (fChanged) return true;
  for (const auto& screen : fScreens.screens)
    if (screen->cfg != screen->cfg_before_userchange) return true;
  return false;
}

QString TScriptCollection::CollectionFilename() const {
  // The setting may be relative, so GetFileDirectory resolves it below the script folder first. An
  // empty result tells Save that the collection has no file yet.
  const QString setting = ToInternalPath(fConfig.Scripting()->ScriptCollection());
  if (setting.isEmpty() || setting == NoCollection) return QString();
  return GetFileDirectory(setting, ScriptFolder(), true) + SeperateFilenameFromPath(setting);
}

QString TScriptCollection::CharacterFilename(const TScreenData& AScreen) const {
  if (AScreen.speccharfile.isEmpty()) return QString();
  const QString collection = CollectionFilename();
  // A character file is looked for relative to the collection's own folder, or relative to the
  // script folder for an unsaved collection.
  const QString folder =
      collection.isEmpty() ? ScriptFolder() : SeperatePathFromFilename(collection);
  return FindDirectory(AScreen.speccharfile, folder) +
         SeperateFilenameFromPath(AScreen.speccharfile);
}

void TScriptCollection::SetCollectionSetting(const QString& AFilename) {
  // Example: with script folder "/home/u/scripts", the file "/home/u/scripts/sub/a.sd" is stored
  // as "sub/a.sd"; a file directly in the script folder is stored as "a.sd".
  fConfig.Scripting()->SetScriptCollection(SetRelativeDirectory(AFilename, ScriptFolder()) +
                                           SeperateFilenameFromPath(AFilename));
}

void TScriptCollection::Report(const QString& AText, bool AError) {
  fUserInterface.StatusLog_Add(QStringLiteral("Pixmora"), AText, AError ? ekError : ekAttention);
}

void TScriptCollection::LoadAtStartUp() {
  QString filename = CollectionFilename();
  // A missing or never-saved collection falls back to "default.sd" in the script folder, stored as
  // an absolute path.
  if (filename.isEmpty() || !QFileInfo::exists(filename)) {
    filename = ScriptFolder() + QStringLiteral("/default.sd");
    fConfig.Scripting()->SetScriptCollection(filename);
  }
  QString message;
  QStringList warnings;
  // A missing file loads as an empty collection without an error entry, so a first start without
  // default.sd stays quiet.
  if (!LoadScreenDefinitions(filename, fScreens, ScriptFolder(), &message, &warnings) &&
      QFileInfo::exists(filename))
    Report(message, true);
  for (const QString& warning : warnings) Report(warning, false);
  fChanged = false;
}

bool TScriptCollection::Open(const QString& AFilename, bool AForceChangeDisplay,
                             QString* AErrorMessage) {
  const QString filename = ToInternalPath(AFilename);
  TScreenConfig loaded;
  QString message;
  QStringList warnings;
  // Read into a separate collection, so a file that cannot be read neither empties
  // the open collection nor becomes the file a later save overwrites.
  if (!LoadScreenDefinitions(filename, loaded, ScriptFolder(), &message, &warnings)) {
    Report(message, true);
    if (AErrorMessage) *AErrorMessage = message;
    return false;
  }
  for (const QString& warning : warnings) Report(warning, false);
  // The old scripts are destroyed by this move, so the current script must be reset before the
  // hooks or ChangeDisplay run.
  fScreens.screens = std::move(loaded.screens);
  fScreens.screenconfigname = loaded.screenconfigname;
  fScreens.currentscreen = nullptr;
  if (fHooks.RemoveUserDefinedElements) fHooks.RemoveUserDefinedElements();
  const QString resolved =
      GetFileDirectory(filename, ScriptFolder(), true) + SeperateFilenameFromPath(filename);
  SetCollectionSetting(resolved);
  fConfig.Scripting()->Write();
  if (AForceChangeDisplay && fHooks.ChangeDisplay) fHooks.ChangeDisplay(0);
  fChanged = false;
  if (AErrorMessage) AErrorMessage->clear();
  return true;
}

bool TScriptCollection::Write(const QString& AFilename, TScreenConfig& AScreens,
                              QString& AErrorMessage) {
  if (!SaveScreenDefinitions(AFilename, AScreens, AErrorMessage)) {
    // The failure goes to the status log here, and the caller still receives the message.
    Report(AErrorMessage, true);
    return false;
  }
  return true;
}

bool TScriptCollection::Save(QString& AErrorMessage) {
  const QString filename = CollectionFilename();
  if (filename.isEmpty()) {
    AErrorMessage = QStringLiteral("The collection has not been saved yet; choose a file name");
    return false;
  }
  if (!Write(filename, fScreens, AErrorMessage)) return false;
  // Rewrites the setting, so an absolute path set at start-up becomes relative when it lies below
  // the script folder.
  SetCollectionSetting(filename);
  fChanged = false;
  return true;
}

bool TScriptCollection::SaveAs(const QString& AFilename, QString& AErrorMessage) {
  const QString filename = TTextFile::WithExtension(ToInternalPath(AFilename), CollectionExtension);
  if (!Write(filename, fScreens, AErrorMessage)) return false;
  SetCollectionSetting(filename);
  fChanged = false;
  return true;
}

void TScriptCollection::New() {
  fScreens.Clear();
  if (fHooks.RemoveUserDefinedElements) fHooks.RemoveUserDefinedElements();
  fConfig.Scripting()->SetScriptCollection(NoCollection);
  fScreens.screenconfigname.clear();
  fScreens.currentscreen = nullptr;
  // A new collection counts as changed although it has no scripts, and Save refuses it until
  // SaveAs gives it a file.
  fChanged = true;
}

QString TScriptCollection::UnusedTitle(const TScreenConfig& AScreens, const QString& AUntitled) {
  if (!AScreens.Find(AUntitled)) return AUntitled;
  // If the untitled text is "Untitled" and that title is taken, the result is "Untitled 2", then
  // "Untitled 3", and so on; the loop ends because the collection is finite.
  for (int number = 2;; ++number) {
    const QString title = AUntitled + QLatin1Char(' ') + QString::number(number);
    if (!AScreens.Find(title)) return title;
  }
}

QString TScriptCollection::ImportTitle(const TScreenConfig& AScreens, const QString& ATitle) {
  if (!AScreens.Find(ATitle)) return ATitle;
  // Imported titles get a number without a space, starting at 1: "Clock" becomes "Clock1", then
  // "Clock2".
  for (int number = 1;; ++number) {
    const QString title = ATitle + QString::number(number);
    if (!AScreens.Find(title)) return title;
  }
}

TScreenData* TScriptCollection::Add() {
  const QString title = UnusedTitle(fScreens, Text(QStringLiteral("Common_Untitled")));
  TScreenData* screen = fScreens.Append();
  screen->title = title;
  if (fHooks.ScriptTemplate) screen->cfg = fHooks.ScriptTemplate();
  if (!fScreens.currentscreen) fScreens.currentscreen = screen;
  fChanged = true;
  return screen;
}

int TScriptCollection::Delete(const QString& ATitle) {
  const int index = fScreens.IndexOf(ATitle);
  if (index < 0) return -1;
  if (!fConfig.Application()->SkipSecurityMessage()) {
    const QString caption = QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Question"));
    if (!fUserInterface.AskYesNo(caption, Text(QStringLiteral("Message_ScriptDelete")), false))
      return -1;
  }
  // The current script is cleared before erase destroys its object.
  if (fScreens.currentscreen == fScreens.Screen(index)) fScreens.currentscreen = nullptr;
  fScreens.screens.erase(fScreens.screens.begin() + index);
  fChanged = true;
  // Returns the position to select next: deleting index 2 of 3 scripts gives min(2, 1) = 1, and
  // deleting the only script gives -1.
  return std::min(index, fScreens.Count() - 1);
}

QStringList TScriptCollection::Import(const QString& AFilename) {
  TScreenConfig imported;
  QString message;
  QStringList warnings;
  QStringList report;
  const QString caption = QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Hint"));
  // A file that cannot be read is reported, imports nothing and ends in the "none imported" hint.
  if (!LoadScreenDefinitions(ToInternalPath(AFilename), imported, ScriptFolder(), &message,
                             &warnings))
    Report(message, true);
  for (const QString& warning : warnings) Report(warning, false);
  for (auto& screen : imported.screens) {
    // Titles are checked against fScreens, which grows as each script is moved in. Two imported
    // "A" scripts therefore become "A" and "A1" when no "A" existed.
    const QString title = ImportTitle(fScreens, screen->title);
    report << (title == screen->title ? title : screen->title + QStringLiteral(" -> ") + title);
    screen->title = title;
    fScreens.screens.push_back(std::move(screen));
  }
  if (report.isEmpty()) {
    fUserInterface.ShowHint(caption, Text(QStringLiteral("Message_ImportNone")));
  } else {
    fChanged = true;
    fUserInterface.ShowHint(caption, Text(QStringLiteral("Message_Import")) + LineBreak +
                                         LineBreak + report.join(LineBreak));
  }
  return report;
}

QStringList TScriptCollection::Export(const QStringList& ATitles, const QString& AFilename,
                                      QString* AErrorMessage) {
  const QString caption = QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Hint"));
  TScreenConfig exported;
  exported.screenconfigname = fScreens.screenconfigname;
  QStringList titles;
  for (const QString& title : ATitles) {
    const TScreenData* screen = fScreens.Find(title);
    if (!screen) continue;
    *exported.Append() = *screen;
    titles << title;
  }
  if (titles.isEmpty()) {
    fUserInterface.ShowHint(caption, Text(QStringLiteral("Message_ExportNone")));
    return titles;
  }
  QString message;
  const QString filename = TTextFile::WithExtension(ToInternalPath(AFilename), CollectionExtension);
  // A failed write is reported twice, in the status log by Write and in an error box here, and the
  // caller gets an empty list.
  if (!Write(filename, exported, message)) {
    if (AErrorMessage) *AErrorMessage = message;
    fUserInterface.ShowError(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error")),
                             message);
    return QStringList();
  }
  fUserInterface.ShowHint(caption, Text(QStringLiteral("Message_Export")) + LineBreak + LineBreak +
                                       titles.join(LineBreak));
  return titles;
}
