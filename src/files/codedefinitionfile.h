#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Code definitions (".def"): reusable snippets in the user's pre-definition folder.
//   Group = <group>
//   ID    = <snippet name>
//   <snippet lines>
struct TCodeDefinition {
  QString Group;
  QString Name;
  QString Filename;
};

// The snippet menu: groups in order of first appearance, snippets in file order.
struct TCodeDefinitionGroup {
  QString Group;
  std::vector<TCodeDefinition> Definitions;
};

class TCodeDefinitionFile {
 public:
  // Writes the snippet to the folder that GetFileDirectory gives for AFilename with
  // APreDefinitionFolder as root; ".def" is appended unless the lower-cased name
  // contains it. AWrittenFilename receives the file written.
  static bool SaveCodeDefinition(const QString& AFilename, const QString& APreDefinitionFolder,
                                 const QString& AGroup, const QString& AName, const QString& AText,
                                 QString& AErrorMessage, QString* AWrittenFilename = nullptr);

  // Every "*.def" file of the folder with a group, a name and at least one snippet
  // line; files without are skipped.
  static std::vector<TCodeDefinition> GetDefs(const QString& APreDefinitionFolder);
  static std::vector<TCodeDefinitionGroup> GroupDefs(const std::vector<TCodeDefinition>& ADefs);

  // The text inserted into the editor: the snippet lines without leading and trailing
  // empty lines, as CR LF followed by each line and CR LF. Empty when the file cannot
  // be read.
  static QString SnippetText(const QString& AFilename);

  static bool Delete(const QString& AFilename);
};
