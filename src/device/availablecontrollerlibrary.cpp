/*
 * Builds the list of controller libraries by probing each subfolder of the application's
 * controller folder, and finds an entry of that list by its working directory. The probe loads
 * candidates through one local TOutputDevice only to read their name and version. It records the
 * first library that loads in each folder and falls back to the shared wrapper library when none
 * does.
 */
#include "device/availablecontrollerlibrary.h"

#include <QDir>

#include "config/configsessiondata.h"
#include "device/outputdevice.h"

namespace {

const QString ControllerFolder = QStringLiteral("controller");

}  // namespace

void GetAvailLCDDlls(TAvailaibleControllerLibraryList& AList,
                     const TControllerListingContext& AContext) {
  AList.clear();
  // Without a session or an application version nothing can be loaded, so the list stays empty.
  if (!AContext.Session || !AContext.ApplicationVersion) return;
  const TConfigSessionData& session = *AContext.Session;
  const QDir root(session.Path.ApplicationExecutable + '/' + ControllerFolder);
  // Each library is only asked for its name: no configuration, no start of
  // communication, and each next load unloads the previous library.
  TOutputDevice device;
  auto load = [&](const QString& ALocation, const QString& AWorkingDirectory, bool AForcePath) {
    return device.Load(session, nullptr, *AContext.ApplicationVersion, AContext.AddLogEntryCallback,
                       AContext.MainWindowHandle, ALocation, AWorkingDirectory, false, AForcePath,
                       false);
  };
  // Folders come in the order the file system gives, so the list is not sorted by folder name.
  const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QString& folder : folders) {
    if (AContext.OnFolder) AContext.OnFolder(folder);
    const QString workingDirectory = ControllerFolder + '/' + folder + '/';
    // Like the wildcard of the original platform, "*.so" also matches a file named ".so".
    const QStringList libraries =
        QDir(root.filePath(folder))
            .entryList({QStringLiteral("*.so")}, QDir::Files | QDir::Hidden, QDir::Name);
    // A folder without any "*.so" file is skipped before the wrapper is tried, so the wrapper only
    // serves folders that hold at least one library.
    if (libraries.isEmpty()) continue;
    QString location;
    for (const QString& library : libraries) {
      if (load(workingDirectory + library, workingDirectory, false)) {
        // The location uses the file name the loaded device reports, not the loop's entry.
        location = workingDirectory + device.Filename();
        break;
      }
    }
    // The wrapper gets this folder as its working directory and AForcePath set, so one wrapper
    // file can serve several folders.
    if (location.isEmpty() &&
        load(QString::fromLatin1(WrapperLibraryLocation), workingDirectory, true))
      location = QString::fromLatin1(WrapperLibraryLocation);
    if (location.isEmpty()) continue;
    // Name and version are read right after the successful load, before the next folder's load
    // replaces the library.
    AList.append({device.Name(), device.Version(), location, workingDirectory});
  }
}

bool GetAvailaibleControllerLibrary(const TAvailaibleControllerLibraryList& ALibraryList,
                                    const QString& AWorkingDirectory,
                                    TAvailaibleControllerLibrary& AAvailaibleControllerLibrary) {
  for (const TAvailaibleControllerLibrary& library : ALibraryList) {
    // The match ignores case, so "controller/LCD/" finds "controller/lcd/"; when several entries
    // differ only in case, the first one wins.
    if (library.WorkingDirectory.compare(AWorkingDirectory, Qt::CaseInsensitive) == 0) {
      AAvailaibleControllerLibrary = library;
      return true;
    }
  }
  return false;
}
