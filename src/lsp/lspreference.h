#pragma once

#include <QHash>
#include <QString>

// The summaries and examples of the built-ins, from the definition files the
// reference (data/help/builtins.md) is made of: what hovers and completion
// show next to a function's parameters. The engine reads the same files for
// everything else and keeps no documentation.
class TLspReference {
 public:
  struct TEntry {
    QString Summary;
    QString Example;
    QString ExampleResult;
  };
  // Definition files larger than this are not read.
  static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

  // Adds the entries of one definition file; false when it cannot be read.
  bool Read(const QString& AFilename);
  // The entry of a name (any case); none when the file gives none.
  const TEntry* Find(const QString& AName) const;

 private:
  QHash<QString, TEntry> fEntries;
};
