/*
 * Loads built-in summaries and examples from an XML definition file into a hash keyed by lowercase
 * name. Each Element gathers its names and texts and is stored under every one of its names.
 */
#include "lsp/lspreference.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

// An Element with neither a summary nor an example is not stored. A later Element with the same
// name replaces an earlier one, and entries stored before a parse error stay.
bool TLspReference::Read(const QString& AFilename) {
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) return false;
  QXmlStreamReader xml(&file);
  QStringList names;
  TEntry entry;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QStringView tag = xml.name();
      if (tag == u"Element") {
        names.clear();
        entry = TEntry();
      } else if (tag == u"EvaluationString") {
        names << xml.readElementText().trimmed();
      } else if (tag == u"Summary") {
        entry.Summary = xml.readElementText().simplified();
      } else if (tag == u"Example") {
        entry.ExampleResult = xml.attributes().value(QStringLiteral("Result")).toString();
        entry.Example = xml.readElementText();
      }
    } else if (token == QXmlStreamReader::EndElement && xml.name() == u"Element") {
      if (!entry.Summary.isEmpty() || !entry.Example.isEmpty())
        for (const QString& name : names) fEntries.insert(name.toLower(), entry);
    }
  }
  return !xml.hasError();
}

const TLspReference::TEntry* TLspReference::Find(const QString& AName) const {
  // The name is lowercased the same way Read stores it, so lookups ignore case.
  const auto found = fEntries.constFind(AName.toLower());
  return found == fEntries.constEnd() ? nullptr : &*found;
}
