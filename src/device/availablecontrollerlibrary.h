#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "pixmora/controller.h"

class TConfigSessionData;
class TVersionInformation;

// One controller found below the application's controller/ folder.
struct TAvailaibleControllerLibrary {
  QString Name;              // the library's gpName
  QString Version;           // the library file's version text
  QString Location;          // library file relative to the application folder
  QString WorkingDirectory;  // "controller/" + folder name + "/"
};

using TAvailaibleControllerLibraryList = QList<TAvailaibleControllerLibrary>;

// What listing the controllers needs from the application.
struct TControllerListingContext {
  const TConfigSessionData* Session = nullptr;
  const TVersionInformation* ApplicationVersion = nullptr;
  TLogInterfaceAddEntryCallback AddLogEntryCallback = nullptr;
  uint32_t MainWindowHandle = 0;
  // Called with each folder's name before it is searched (the splash line).
  std::function<void(const QString& AFolderName)> OnFolder;
};

// The library the listing falls back to for a folder whose own libraries do
// not load: it learns the folder through its configuration path.
inline constexpr char WrapperLibraryLocation[] = "data/wrapper.so";

// Rebuilds AList: one entry per subfolder of controller/ (not hidden) whose
// first loadable "*.so" answers as a controller, else through the wrapper.
void GetAvailLCDDlls(TAvailaibleControllerLibraryList& AList,
                     const TControllerListingContext& AContext);

// The first entry whose WorkingDirectory equals AWorkingDirectory without
// regard to case.
bool GetAvailaibleControllerLibrary(const TAvailaibleControllerLibraryList& ALibraryList,
                                    const QString& AWorkingDirectory,
                                    TAvailaibleControllerLibrary& AAvailaibleControllerLibrary);
