/*
 * Stores code snippets as ".def" files: two header lines "Group = …" and "ID    = …", then the
 * snippet's lines. GetDefs lists a folder's files by name and reads their headers, GroupDefs
 * collects the results by group in first-seen order, and SnippetText returns a file's body without
 * the headers.
 */
#include "files/codedefinitionfile.h"

#include <QDir>
#include <QFile>

#include "files/pathrules.h"
#include "files/textfile.h"

namespace {

// CR LF, used to split the editor text into lines and to join the snippet when it is read back.
const QString LineBreak = QStringLiteral("\r\n");
// The two header lines before the snippet.
constexpr int HeaderLineCount = 2;

// The text after the first "=", or empty when there is none.
QString ValueOf(const QString& ALine) {
  const qsizetype equals = ALine.indexOf(QLatin1Char('='));
  return equals >= 0 ? ALine.mid(equals + 1) : QString();
}

}  // namespace

bool TCodeDefinitionFile::SaveCodeDefinition(const QString& AFilename,
                                             const QString& APreDefinitionFolder,
                                             const QString& AGroup, const QString& AName,
                                             const QString& AText, QString& AErrorMessage,
                                             QString* AWrittenFilename) {
  // The chosen name gets ".def" when needed and is placed in the directory GetFileDirectory
  // returns for it with APreDefinitionFolder; that full path is reported back.
  const QString chosen =
      TTextFile::WithExtension(ToInternalPath(AFilename), QStringLiteral(".def"));
  const QString filename =
      GetFileDirectory(chosen, APreDefinitionFolder, true) + SeperateFilenameFromPath(chosen);
  if (AWrittenFilename) *AWrittenFilename = filename;
  QStringList lines;
  lines << QStringLiteral("Group = ") + AGroup << QStringLiteral("ID    = ") + AName;
  QString text = AText;
  // CR LF is reduced to LF first, so splitting on LF gives one entry per line for either line
  // ending; a lone CR stays inside its line.
  text.replace(LineBreak, QStringLiteral("\n"));
  lines << text.split(QLatin1Char('\n'));
  return TTextFile::WriteLines(filename, lines, AErrorMessage);
}

std::vector<TCodeDefinition> TCodeDefinitionFile::GetDefs(const QString& APreDefinitionFolder) {
  std::vector<TCodeDefinition> result;
  const QDir folder(APreDefinitionFolder);
  for (const QFileInfo& file :
       folder.entryInfoList({QStringLiteral("*.def")}, QDir::Files, QDir::Name)) {
    QStringList lines;
    QString message;
    if (!TTextFile::ReadLines(file.filePath(), lines, message)) continue;
    TTextLineReader reader(lines);
    const QString group = ValueOf(reader.ReadLn());
    // A file is skipped when its first line has no value after "=" or the reader reports its end;
    // the value is tested before trimming, so one of spaces alone still passes and becomes an
    // empty group.
    if (group.isEmpty() || reader.Eof()) continue;
    const QString name = ValueOf(reader.ReadLn());
    // The ID line likewise needs a value, and the file is skipped when the reader reports its end
    // after it.
    if (name.isEmpty() || reader.Eof()) continue;
    result.push_back({group.trimmed(), name.trimmed(), file.filePath()});
  }
  return result;
}

std::vector<TCodeDefinitionGroup> TCodeDefinitionFile::GroupDefs(
    const std::vector<TCodeDefinition>& ADefs) {
  std::vector<TCodeDefinitionGroup> groups;
  for (const TCodeDefinition& def : ADefs) {
    // The linear search keeps groups in the order their first definition appears; e.g. A, B, A
    // gives group A with two entries, then B.
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const TCodeDefinitionGroup& g) { return g.Group == def.Group; });
    if (it == groups.end()) it = groups.insert(groups.end(), {def.Group, {}});
    it->Definitions.push_back(def);
  }
  return groups;
}

QString TCodeDefinitionFile::SnippetText(const QString& AFilename) {
  QStringList lines;
  QString message;
  // An unreadable file gives an empty string, unlike the lone CR LF of an empty snippet.
  if (!TTextFile::ReadLines(AFilename, lines, message)) return QString();
  // Drops the two header lines, then the empty lines at both ends.
  lines = lines.mid(HeaderLineCount);
  while (!lines.isEmpty() && lines.first().isEmpty()) lines.removeFirst();
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // The text starts with CR LF and each line ends with one; e.g. lines x and y give CR LF x CR LF
  // y CR LF.
  QString text = LineBreak;
  for (const QString& line : lines) text += line + LineBreak;
  return text;
}

bool TCodeDefinitionFile::Delete(const QString& AFilename) {
  return QFile::remove(AFilename);
}
