#pragma once

#include <QString>
#include <vector>

// One entry of the language list "data/localization.xml".
struct TLanguage {
  QString Name;
  QString DocumentationFile;
  QString Author;
  QString Description;
  QString Abbreviation;
};

// Reads the "Language" elements of the language list; their values may stand as
// attributes or as child elements. Empty when the file cannot be read.
std::vector<TLanguage> ReadLanguageList(const QString& AFilename, QString* AErrorMessage = nullptr);
