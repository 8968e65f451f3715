#pragma once

#include <QString>
#include <QStringList>

#include "files/screendata.h"

// The script collection file (".sd"):
//   ID=<collection name>
//   //ScreenDef
//   Title=<title>
//   SpecCharFile=<character file>
//   <script lines>
//   //EndDef
// The reader keeps the old reader's tolerance: the title line is read from its 7th
// character and the file line from its 14th whatever they hold, any line before a
// "//ScreenDef" that contains "ID" names the collection, and a last script without
// "//EndDef" takes the remaining lines except the file's very last one.

// Loads AFilename (resolved below AScriptFolder first) into AScreens. A file that
// does not exist or cannot be read leaves an empty collection and returns false
// with the reason in AErrorMessage. Recoverable faults of a read file (a script
// without "//EndDef") are added to AWarnings, one text each with file and line.
bool LoadScreenDefinitions(const QString& AFilename, TScreenConfig& AScreens,
                           const QString& AScriptFolder, QString* AErrorMessage = nullptr,
                           QStringList* AWarnings = nullptr);

// Reads the lines of a collection (as TTextFile::ReadLines gives them) into
// AScreens by the same rules; AFilename only names the file in AWarnings.
void ReadScreenDefinitions(const QStringList& ALines, TScreenConfig& AScreens,
                           const QString& AFilename, QStringList* AWarnings = nullptr);

// What makes AFilename unfit to be opened as a collection, as a sentence for the
// user ("… is a folder, not a script collection"); empty when nothing does. It
// looks at the file only: missing, a folder, unreadable, empty, or binary data
// (a zero byte near its start, which no text file holds).
QString CollectionFileProblem(const QString& AFilename);

// The lines of a collection file.
QStringList ScreenDefinitionLines(const TScreenConfig& AScreens);

// Writes the collection; the file is replaced only when complete. Sets every script's
// cfg_before_userchange to its cfg when the write succeeded.
bool SaveScreenDefinitions(const QString& AFilename, TScreenConfig& AScreens,
                           QString& AErrorMessage);
