#pragma once

#include <QString>
#include <QtGlobal>

// The user's data folders below the user data folder.
struct TConfigPathApplicationData {
  QString Log;
  QString Configuration;
  QString Controller;
  QString PreDefinition;
  QString Script;
  QString Message;
  QString Temp;
};

// Where the application and the user's data live in this run.
struct TConfigPath {
  // The application's folder, without trailing separator.
  QString ApplicationExecutable;
  // The application folder + "/data/help".
  QString Help;
  TConfigPathApplicationData UserSpecific;
};

// Values that belong to one run only and are never stored: the folders, and a few
// states the windows share.
class TConfigSessionData {
 public:
  TConfigPath Path;
  bool EnabledLCDPreview = false;
  // Cell size of the character generator's drawing board.
  quint8 CustomCharWidth = 0;
  quint8 CustomCharHeight = 0;
  // Icon files of the current skin.
  QString TrayIcon;
  QString TrayMessageIcon;

  // $XDG_DATA_HOME/pixmora, or ~/.local/share/pixmora when XDG_DATA_HOME is unset
  // or not absolute.
  static QString DefaultUserDataFolder();

  // Fills Path from the application folder and the user data folder. An empty
  // AUserDataFolder (no "configpath:" given) means the default folder; trailing
  // separators are removed.
  void SetPaths(const QString& AApplicationFolder, const QString& AUserDataFolder = QString());

  // The user data folder that SetPaths chose.
  QString UserDataFolder() const { return fUserDataFolder; }

  // Creates every user data subfolder (with parents). False with the folder's name in
  // AErrorMessage when one cannot be created.
  bool CreateUserFolders(QString& AErrorMessage) const;

 private:
  QString fUserDataFolder;
};
