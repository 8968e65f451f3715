/*
 * Converts between collection files and TScreenConfig. LoadScreenDefinitions resolves the name,
 * reads the lines through TTextFile and hands them to ReadScreenDefinitions, which finds each
 * "//ScreenDef" block and lets ReadScriptText collect its body. ScreenDefinitionLines builds the
 * reverse line list, and SaveScreenDefinitions writes it and marks the scripts unchanged.
 * CollectionFileProblem checks the raw file on its own.
 */
#include "files/screendefinitionfile.h"

#include <QFile>
#include <QFileInfo>

#include "files/pathrules.h"
#include "files/textfile.h"

namespace {

const QString ScreenDefLine = QStringLiteral("//ScreenDef");
const QString EndDefLine = QStringLiteral("//EndDef");
const QString LineBreak = QStringLiteral("\r\n");
// How much of a file is looked at for zero bytes to tell binary data from text.
constexpr qint64 BinaryProbeLength = 64 * 1024;
// Characters skipped before the values, normally "Title=" and "SpecCharFile=".
constexpr int TitlePrefixLength = 6;
constexpr int SpecCharFilePrefixLength = 13;

// Reads the lines of one script up to "//EndDef". The last line of a file is not
// taken into a script that has no "//EndDef": the old reader stopped as soon as
// it had read it.
void ReadScriptText(TTextLineReader& AReader, TScreenData& AScreen, const QString& AFilename,
                    QStringList* AWarnings) {
  // FirstLine is set before reading: one past the reader's LineNumber, which is the line the first
  // ReadLn below returns.
  const int firstLine = AReader.LineNumber() + 1;
  AScreen.FirstLine = firstLine;
  QString line = AReader.ReadLn();
  // When Eof turns true, the line just read ends the loop without being appended, which is why a
  // block lacking "//EndDef" loses the file's last line.
  while (line != EndDefLine && !AReader.Eof()) {
    AScreen.cfg += line + LineBreak;
    line = AReader.ReadLn();
  }
  if (line != EndDefLine && AWarnings) {
    *AWarnings << QStringLiteral(
                      "%1: line %2: the script \"%3\" has no %4 line; its last line \"%5\" "
                      "was not read")
                      .arg(AFilename)
                      .arg(firstLine)
                      .arg(AScreen.title, EndDefLine, line);
  }
  // Removes the CR LF added after the final line; a script with no lines leaves cfg empty, and the
  // chop then does nothing.
  AScreen.cfg.chop(2);
  AScreen.cfg_before_userchange = AScreen.cfg;
}

}  // namespace

void ReadScreenDefinitions(const QStringList& ALines, TScreenConfig& AScreens,
                           const QString& AFilename, QStringList* AWarnings) {
  AScreens.Clear();
  AScreens.screenconfigname.clear();
  TTextLineReader reader(ALines);
  while (!reader.Eof()) {
    QString line;
    while (line != ScreenDefLine && !reader.Eof()) {
      line = reader.ReadLn();
      // Any line before a block that contains "ID" anywhere renames the collection, taking the
      // text after its first "=" or else the whole line; the last such line wins.
      if (line.contains(QLatin1String("ID"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        AScreens.screenconfigname = equals >= 0 ? line.mid(equals + 1) : line;
      }
    }
    if (reader.Eof()) break;
    TScreenData* screen = AScreens.Append();
    screen->title = reader.ReadLn().mid(TitlePrefixLength);
    screen->speccharfile = ToInternalPath(reader.ReadLn().mid(SpecCharFilePrefixLength));
    ReadScriptText(reader, *screen, AFilename, AWarnings);
  }
}

bool LoadScreenDefinitions(const QString& AFilename, TScreenConfig& AScreens,
                           const QString& AScriptFolder, QString* AErrorMessage,
                           QStringList* AWarnings) {
  AScreens.Clear();
  AScreens.screenconfigname.clear();
  const QString internal = ToInternalPath(AFilename);
  // With AReturnRoot, a name found neither below the script folder nor as given resolves into the
  // script folder, so the existence check below reports the unresolved path.
  const QString filename =
      GetFileDirectory(internal, AScriptFolder, true) + SeperateFilenameFromPath(internal);
  QStringList lines;
  QString message;
  if (!QFileInfo::exists(filename)) {
    message = QStringLiteral("File ") + internal + QStringLiteral(" not found");
  } else {
    TTextFile::ReadLines(filename, lines, message);
  }
  // A non-empty message is the only failure signal from ReadLines. AScreens was already cleared,
  // so a failed load leaves an empty collection.
  if (!message.isEmpty()) {
    if (AErrorMessage) *AErrorMessage = message;
    return false;
  }

  ReadScreenDefinitions(lines, AScreens, filename, AWarnings);
  if (AErrorMessage) AErrorMessage->clear();
  return true;
}

QString CollectionFileProblem(const QString& AFilename) {
  const QFileInfo info(AFilename);
  if (!info.exists()) return AFilename + QStringLiteral(" not found");
  if (info.isDir()) return AFilename + QStringLiteral(" is a folder, not a script collection");
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("cannot read ") + AFilename + QStringLiteral(": ") + file.errorString();
  const QByteArray start = file.read(BinaryProbeLength);
  if (start.isEmpty())
    return AFilename + QStringLiteral(
                           " is empty; a collection holds at least one screen "
                           "(a //ScreenDef line, Title=, SpecCharFile=, the "
                           "script, //EndDef)");
  if (start.contains('\0'))
    return AFilename + QStringLiteral(" is not a script collection (it holds binary data)");
  return QString();
}

QStringList ScreenDefinitionLines(const TScreenConfig& AScreens) {
  QStringList lines;
  lines << QStringLiteral("ID=") + AScreens.screenconfigname;
  for (const auto& screen : AScreens.screens) {
    lines << ScreenDefLine << QStringLiteral("Title=") + screen->title
          << QStringLiteral("SpecCharFile=") + screen->speccharfile;
    // The script's own lines; an empty script is one empty line, as always written.
    QStringList text = screen->cfg.split(QLatin1Char('\n'));
    for (QString& line : text)
      if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    lines << text;
    lines << EndDefLine;
  }
  return lines;
}

bool SaveScreenDefinitions(const QString& AFilename, TScreenConfig& AScreens,
                           QString& AErrorMessage) {
  if (!TTextFile::WriteLines(AFilename, ScreenDefinitionLines(AScreens), AErrorMessage))
    return false;
  for (const auto& screen : AScreens.screens) screen->cfg_before_userchange = screen->cfg;
  return true;
}
