/*
 * Builds and installs the freedesktop file associations for the two file kinds. A static table
 * keyed by TFileAssociationKind holds each kind's MIME type, glob, comment and command-line
 * options. The member functions turn that table into file paths under the data home and into the
 * text of a shared-mime-info package and a desktop entry. Install and Remove write or delete both
 * files and then, unless turned off, have the platform layer rebuild the desktop databases for the
 * data home. Installed only checks that both files exist.
 */
#include "files/fileassociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/desktopdatabase.h"
#include "platform/filewriting.h"
#include "platform/folders.h"

namespace {

// One row per file kind; every field is a string literal that the member functions combine into
// paths and file texts.
struct TAssociationInfo {
  const char* TypeName;  // the name the Windows program registered
  const char* FileStem;  // file names of the mime package and the desktop entry
  const char* MimeType;
  const char* Pattern;
  const char* Comment;
  const char* Arguments;   // after the file argument
  const char* FileOption;  // the option that carries the file
  const char* IconFile;    // below the application's data folder
};

// AKind must be one of the enum's values, and the rows must stay in the enum's order, because the
// value indexes the table directly.
const TAssociationInfo& Info(TFileAssociationKind AKind) {
  static const TAssociationInfo infos[] = {
      {"Pixmora.ScriptDefinitions", "pixmora-scriptdefinitions", "application/x-pixmora-script",
       "*.sd", "Pixmora script collection", "script:0 menu:3",
       "scriptfile:", "icons/scriptdefinitions.png"},
      {"Pixmora.CharDefinitions", "pixmora-chardefinitions", "application/x-pixmora-chars", "*.cd",
       "Pixmora custom characters", "menu:1", "charfile:", "icons/chardefinitions.png"},
  };
  return infos[AKind];
}

// Quotes an Exec argument the way desktop entries require.
QString QuoteExecArgument(const QString& AArgument) {
  // Any of these characters in an argument forces quoting in an Exec line.
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool needsQuotes = false;
  // One reserved character anywhere is enough; an argument without any, such as a path with no
  // spaces, is returned unchanged.
  for (QChar c : AArgument) needsQuotes = needsQuotes || reserved.contains(c);
  if (!needsQuotes) return AArgument;
  QString quoted;
  for (QChar c : AArgument) {
    // Inside the double quotes, the double quote, backquote, dollar sign and backslash each get a
    // backslash in front.
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  // Backslashes are escaped once more for the desktop file's string syntax.
  quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  // Example: for a b\c the result is the quoted text with four backslashes before c, two from the
  // loop, each doubled once more.
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool WriteText(const QString& AFilename, const QString& AText, QString* AErrorMessage) {
  // Creates missing parent folders first, because the mime/packages or applications folder under
  // the data home may not exist yet.
  if (!QDir().mkpath(QFileInfo(AFilename).path())) {
    if (AErrorMessage) *AErrorMessage = QStringLiteral("Cannot create the folder of ") + AFilename;
    return false;
  }
  QString error;
  // The text is stored as UTF-8, and the writer's error text is passed on only when the caller
  // asked for it.
  const bool written = pixmora::platform::WriteWholeFile(AFilename, AText.toUtf8(), error);
  if (!written && AErrorMessage) *AErrorMessage = error;
  return written;
}

}  // namespace

// An empty ADataHome falls back to the platform's data home folder.
TFileAssociation::TFileAssociation(const QString& AApplicationFolder, const QString& ADataHome)
    : fApplicationFolder(AApplicationFolder),
      fDataHome(ADataHome.isEmpty() ? DefaultDataHome() : ADataHome) {}

QString TFileAssociation::DefaultDataHome() {
  return pixmora::platform::DataHomeFolder();
}

QString TFileAssociation::MimeType(TFileAssociationKind AKind) {
  return QString::fromLatin1(Info(AKind).MimeType);
}

QString TFileAssociation::MimePackageFile(TFileAssociationKind AKind) const {
  return fDataHome + QStringLiteral("/mime/packages/") + QLatin1String(Info(AKind).FileStem) +
         QStringLiteral(".xml");
}

QString TFileAssociation::DesktopEntryFile(TFileAssociationKind AKind) const {
  return fDataHome + QStringLiteral("/applications/") + QLatin1String(Info(AKind).FileStem) +
         QStringLiteral(".desktop");
}

QString TFileAssociation::MimePackage(TFileAssociationKind AKind) const {
  const TAssociationInfo& info = Info(AKind);
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <glob pattern=\"%3\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(QLatin1String(info.MimeType), QLatin1String(info.Comment), QLatin1String(info.Pattern));
}

QString TFileAssociation::DesktopEntry(TFileAssociationKind AKind) const {
  const TAssociationInfo& info = Info(AKind);
  // The executable path is quoted, because the application folder may contain spaces or other
  // reserved characters.
  const QString executable = QuoteExecArgument(fApplicationFolder + QStringLiteral("/pixmora"));
  // The file option stands directly before the %f field code, so the file name is joined to the
  // option with no space, and the fixed arguments follow. NoDisplay keeps the entry out of
  // application menus.
  QString text = QStringLiteral(
                     "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Pixmora\n"
                     "Comment=%1\n"
                     "Exec=%2 %3%f %4\n"
                     "MimeType=%5;\n"
                     "NoDisplay=true\n"
                     "Terminal=false\n"
                     "X-Pixmora-Type=%6\n")
                     .arg(QLatin1String(info.Comment), executable, QLatin1String(info.FileOption),
                          QLatin1String(info.Arguments), QLatin1String(info.MimeType),
                          QLatin1String(info.TypeName));
  const QString icon = fApplicationFolder + QStringLiteral("/data/") + QLatin1String(info.IconFile);
  // The Icon key is added only when the icon file exists below the application's data folder.
  if (QFileInfo::exists(icon)) text += QStringLiteral("Icon=") + icon + QLatin1Char('\n');
  return text;
}

bool TFileAssociation::Install(TFileAssociationKind AKind, QString* AErrorMessage) {
  // Both old files go first, and a failed write also removes the new package, so after a failure
  // neither file exists and Installed reports false.
  QFile::remove(MimePackageFile(AKind));
  QFile::remove(DesktopEntryFile(AKind));
  // The desktop entry is written only after the package has been written; AErrorMessage receives
  // the reason of the first failure.
  const bool written = WriteText(MimePackageFile(AKind), MimePackage(AKind), AErrorMessage) &&
                       WriteText(DesktopEntryFile(AKind), DesktopEntry(AKind), AErrorMessage);
  if (!written) QFile::remove(MimePackageFile(AKind));
  // The databases are refreshed after a failure too, so the desktop also sees the removed files.
  if (fRefreshDesktop) pixmora::platform::RefreshDesktopDatabases(fDataHome);
  return written;
}

bool TFileAssociation::Remove(TFileAssociationKind AKind) {
  QFile::remove(MimePackageFile(AKind));
  QFile::remove(DesktopEntryFile(AKind));
  if (fRefreshDesktop) pixmora::platform::RefreshDesktopDatabases(fDataHome);
  // Success means that neither file is left, which also holds when neither existed before.
  return !QFileInfo::exists(MimePackageFile(AKind)) && !QFileInfo::exists(DesktopEntryFile(AKind));
}

bool TFileAssociation::Installed(TFileAssociationKind AKind) const {
  return QFileInfo::exists(MimePackageFile(AKind)) && QFileInfo::exists(DesktopEntryFile(AKind));
}
