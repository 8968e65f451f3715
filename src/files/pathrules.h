#pragma once

#include <QString>

// The rules by which stored paths are resolved. Stored paths are relative to a root
// (the user's script folder, a collection's folder) when possible and absolute
// otherwise. Folder parts keep their trailing "/". Paths read from files written on
// Windows have their "\" turned into "/" with ToInternalPath first.

// Every "\" becomes "/".
QString ToInternalPath(const QString& APath);
// The part after the last "/" (all of APath when there is none).
QString SeperateFilenameFromPath(const QString& APath);
// The part up to and including the last "/" (empty when there is none).
QString SeperatePathFromFilename(const QString& APath);
// The folder in which AFilename is found: below ARoot, else as given, else ARoot + "/"
// when AReturnRoot, else the folder part of AFilename.
QString GetFileDirectory(const QString& AFilename, const QString& ARoot, bool AReturnRoot);
// The folder part of AFilename relative to ARoot when it lies below it (possibly empty),
// else the folder part unchanged.
QString SetRelativeDirectory(const QString& AFilename, const QString& ARoot);
// AScriptRoot + the folder part of AFilename when the file is there, else the folder
// part alone.
QString FindDirectory(const QString& AFilename, const QString& AScriptRoot);
// Replaces $NAME, ${NAME} and %NAME% by the environment's values; unknown names stay.
QString ExpandEnvironmentStrings(const QString& AText);
// Replaces only %NAME% (the form scripts use) by the environment's values; unknown
// names stay as written.
QString ExpandPercentVariables(const QString& AText);
