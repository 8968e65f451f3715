#pragma once

#include <QString>
#include <functional>

// The texts of script errors, in the user-interface language. The English
// texts are the defaults until the interface texts are loaded.
struct TSEMessages {
  QString FuncNotFound = QStringLiteral("Function not found");
  QString ClassNotFound = QStringLiteral("Class not found");
  QString VarNotFound = QStringLiteral("Variable not found");
  QString CallErrorParenthesis = QStringLiteral("Call without parenthesis");
  QString AssignVarNotFound = QStringLiteral("Variable to assign not found");
  QString DoubleDef = QStringLiteral("Already defined");
  QString importnotfound = QStringLiteral("Script to import not found");
  QString csnotfound = QStringLiteral("Script to change to not found");
  QString notanumber = QStringLiteral("Not a number");
  QString endlessloop = QStringLiteral("Endless loop");
  QString filenotfound = QStringLiteral("File not found");
  QString pnotallowed = QStringLiteral("Parameter not allowed");
  QString registerscriptelementfailed = QStringLiteral("Could not register the script element %");
  QString Row = QStringLiteral("Row");
  QString nestingtoodeep = QStringLiteral("Calls and blocks nested too deeply");

  // Reloads every text that APackageText (key -> text, empty when missing)
  // knows; missing keys keep their current text.
  void Load(const std::function<QString(const QString& AKey)>& APackageText);
};
