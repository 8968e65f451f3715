#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's options in their own "name:value" syntax (configpath:DIR,
// scriptfile:FILE, script:N …) plus the usual --headless, --help, --version.
class TCommandLine {
 public:
  explicit TCommandLine(const QStringList& AArguments);

  // "configpath": the first argument containing the name and a colon decides;
  // it gives its value only when it begins with it.
  QString GetCommandLineParameter(const QString& AParameterName,
                                  const QString& ADefaultValue) const;
  // Every other option: present when "name:" occurs anywhere in the joined
  // arguments; its value runs to the end of that argument, trimmed.
  std::optional<QString> Option(const QString& AName) const;
  // The option's value is exactly "1".
  bool IsOne(const QString& AName) const;

  bool Headless() const { return fHeadless; }
  bool Help() const { return fHelp; }
  bool Version() const { return fVersion; }
  // Every status-log line is echoed on standard error.
  bool Verbose() const { return fVerbose; }
  // "safe:1" stands for holding Shift at start: no delay, no welcome script,
  // no automatic start of script processing.
  bool SafeStart() const { return IsOne(QStringLiteral("safe")); }

  // Arguments that are neither one of the flags above nor "name:value" with a
  // name the program knows: "--bogus", "bogus:1", a stray word. The program
  // refuses to start with any of them.
  QStringList UnknownArguments() const;

  static QString HelpText();

 private:
  QStringList fArguments;
  QString fJoined;
  bool fHeadless = false;
  bool fHelp = false;
  bool fVersion = false;
  bool fVerbose = false;
};
