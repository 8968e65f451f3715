/*
 * Builds the run's folder layout: SetPaths strips trailing separators from the application folder
 * and the user data folder, using the platform data home plus "/pixmora" when the user folder is
 * empty. It then derives the help folder and seven user subfolders from them. CreateUserFolders
 * creates on disk only what SetPaths stored, so it belongs after it.
 */
#include "config/configsessiondata.h"

#include <QDir>
#include <QFileInfo>

#include "platform/folders.h"

namespace {

QString WithoutTrailingSeparators(QString AFolder) {
  while (AFolder.size() > 1 && AFolder.endsWith(QLatin1Char('/'))) AFolder.chop(1);
  return AFolder;
}

}  // namespace

QString TConfigSessionData::DefaultUserDataFolder() {
  return pixmora::platform::DataHomeFolder() + QStringLiteral("/pixmora");
}

void TConfigSessionData::SetPaths(const QString& AApplicationFolder,
                                  const QString& AUserDataFolder) {
  Path.ApplicationExecutable = WithoutTrailingSeparators(AApplicationFolder);
  Path.Help = Path.ApplicationExecutable + QStringLiteral("/data/help");
  // An empty argument is replaced before stripping, so the default folder is normalised as well.
  fUserDataFolder = WithoutTrailingSeparators(AUserDataFolder.isEmpty() ? DefaultUserDataFolder()
                                                                        : AUserDataFolder);
  TConfigPathApplicationData& user = Path.UserSpecific;
  user.Log = fUserDataFolder + QStringLiteral("/log");
  user.Configuration = fUserDataFolder + QStringLiteral("/config");
  user.Controller = fUserDataFolder + QStringLiteral("/controller");
  user.PreDefinition = fUserDataFolder + QStringLiteral("/def");
  user.Script = fUserDataFolder + QStringLiteral("/script");
  user.Message = fUserDataFolder + QStringLiteral("/message");
  user.Temp = fUserDataFolder + QStringLiteral("/temp");
}

bool TConfigSessionData::CreateUserFolders(QString& AErrorMessage) const {
  const TConfigPathApplicationData& user = Path.UserSpecific;
  for (const QString& folder : {user.Log, user.Configuration, user.Controller, user.PreDefinition,
                                user.Script, user.Message, user.Temp}) {
    // mkpath also succeeds for a folder that already exists. On the first failure the loop stops,
    // and the folders made before it stay in place.
    if (!QDir().mkpath(folder)) {
      AErrorMessage = QStringLiteral("Cannot create the folder ") + folder;
      return false;
    }
  }
  AErrorMessage.clear();
  return true;
}
