// pixmoractl controllers [--app DIR] [--configpath DIR]: lists the controller
// libraries of an application folder (default: the folder of pixmoractl).
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "config/configsessiondata.h"
#include "config/versioninformation.h"
#include "ctl/ctlcommand.h"
#include "device/availablecontrollerlibrary.h"

namespace {

// Problems of the libraries go to standard error, one line each.
TPixmoraBoolean PIXMORA_CALL LogToStandardError(const TLogInterfaceEntry* AEntry) {
  // An entry is refused with 0 when it is null, when its StructureSize is smaller than this
  // build's entry, or when it has no text. Otherwise the entry is printed and 1 is returned.
  if (!AEntry || AEntry->StructureSize < sizeof(TLogInterfaceEntry) || !AEntry->Text) return 0;
  QTextStream error(stderr);
  // The source is optional. Without it the line holds only the text; with it the text is prefixed
  // by "SOURCE: ".
  const QString source = AEntry->Source ? QString::fromUtf16(AEntry->Source) : QString();
  error << (source.isEmpty() ? QString() : source + QStringLiteral(": "))
        << QString::fromUtf16(AEntry->Text) << Qt::endl;
  return 1;
}

int Usage(QTextStream& AError, const QString& AProblem) {
  AError << "pixmoractl controllers: " << AProblem << Qt::endl
         << "usage: pixmoractl controllers [--app DIR] [--configpath DIR]" << Qt::endl;
  return CtlExitUsage;
}

int RunControllersCommand(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream error(stderr);
  QString applicationFolder = QCoreApplication::applicationDirPath();
  QString userDataFolder;
  for (int i = 0; i < AArguments.size(); ++i) {
    const QString& option = AArguments[i];
    // Both options need a following word. An option given as the last word, or any other word,
    // ends the command with the usage text.
    if ((option == u"--app" || option == u"--configpath") && i + 1 < AArguments.size()) {
      (option == u"--app" ? applicationFolder : userDataFolder) = AArguments[++i];
    } else {
      return Usage(error, QStringLiteral("unknown argument \"%1\"").arg(option));
    }
  }
  // A listing writes nothing: the libraries get a scratch user data folder for
  // the settings folders that loading creates, unless one was named.
  QTemporaryDir scratch;
  // When no user data folder is named, the scratch folder is used. QTemporaryDir removes it when
  // it goes out of scope at return.
  if (userDataFolder.isEmpty()) userDataFolder = scratch.path();
  TConfigSessionData session;
  session.SetPaths(applicationFolder, userDataFolder);
  TVersionInformation version;
  version.RetrieveApplication();

  TAvailaibleControllerLibraryList list;
  GetAvailLCDDlls(list, {&session, &version, &LogToStandardError, 0, {}});
  // Sorting by working folder makes the order of the listing the same whatever order the libraries
  // were found in.
  std::sort(list.begin(), list.end(),
            [](const auto& A, const auto& B) { return A.WorkingDirectory < B.WorkingDirectory; });
  if (list.isEmpty()) {
    error << "No controllers below " << applicationFolder << "/controller" << Qt::endl;
    return CtlExitFailure;
  }
  const QStringList header = {QStringLiteral("Name"), QStringLiteral("Version"),
                              QStringLiteral("Location"), QStringLiteral("Working folder")};
  // The header is row 0, so the column widths below also cover the header names.
  QList<QStringList> rows = {header};
  for (const TAvailaibleControllerLibrary& library : list)
    rows.append({library.Name, library.Version, library.Location, library.WorkingDirectory});
  QList<int> widths(header.size(), 0);
  for (const QStringList& row : rows)
    for (int column = 0; column < row.size(); ++column)
      widths[column] = std::max<int>(widths[column], row[column].size());
  for (const QStringList& row : rows) {
    QString line;
    for (int column = 0; column < row.size(); ++column)
      line += column + 1 < row.size() ? row[column].leftJustified(widths[column] + 2) : row[column];
    out << line << Qt::endl;
  }
  return CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("controllers", "[--app DIR] [--configpath DIR]",
                   "list the controller libraries: name, version, location, working folder",
                   &RunControllersCommand);
PIXMORACTL_COMMAND_HELP(
    "controllers",
    "Loads each controller library below DIR/controller/ just long enough to ask its name\n"
    "and version. Nothing is written to your user data folder.\n"
    "\n"
    "  --app DIR          the application folder (default: the folder of pixmoractl)\n"
    "  --configpath DIR   the user data folder the libraries are shown (default: a\n"
    "                     temporary folder, removed afterwards)\n"
    "\n"
    "example: pixmoractl controllers\n");
