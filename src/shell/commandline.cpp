/*
 * Splits the raw arguments into the four dash flags and the rest, and keeps the rest both as a
 * list and joined with CRLF after each argument. Two lookup rules work side by side.
 * GetCommandLineParameter walks the list argument by argument. Option searches the joined text,
 * and IsOne and SafeStart build on it. UnknownArguments checks each kept argument against the
 * fixed table of option names.
 */
#include "shell/commandline.h"

namespace {

// Every "name:value" option the program reads.
const char* const KnownOptionNames[] = {
    "configpath", "configmode", "controller",        "scriptfile", "script",   "splash",
    "welcome",    "delay",      "useskin",           "lcdpreview", "shutdown", "clearscreen",
    "menu",       "charfile",   "multipleinstances", "safe"};

// Only the text before the first colon is compared. An argument with no colon, or one that begins
// with a colon such as ":1", is unknown. "script:a:b" counts as the known name "script".
bool IsKnownOption(const QString& AArgument) {
  const qsizetype colon = AArgument.indexOf(u':');
  if (colon <= 0) return false;
  const QStringView name = QStringView(AArgument).left(colon);
  for (const char* known : KnownOptionNames)
    if (name == QLatin1String(known)) return true;
  return false;
}

}  // namespace

TCommandLine::TCommandLine(const QStringList& AArguments) {
  for (const QString& argument : AArguments) {
    // The flags must match exactly and are left out of fArguments, so neither Option nor
    // UnknownArguments ever sees them.
    if (argument == u"--headless")
      fHeadless = true;
    else if (argument == u"--help" || argument == u"-h")
      fHelp = true;
    else if (argument == u"--version")
      fVersion = true;
    else if (argument == u"--verbose")
      fVerbose = true;
    else
      fArguments.append(argument);
  }
  // Every argument is followed by CRLF, so a value found in the joined text stops at the end of
  // its own argument. For example ["script:2", "delay:5"] becomes "script:2\r\ndelay:5\r\n".
  for (const QString& argument : fArguments) fJoined += argument + QStringLiteral("\r\n");
}

QString TCommandLine::GetCommandLineParameter(const QString& AParameterName,
                                              const QString& ADefaultValue) const {
  const QString key = AParameterName + u':';
  for (const QString& argument : fArguments) {
    // Only the first argument that contains the key anywhere decides. With "xconfigpath:a" before
    // "configpath:b", the default comes back.
    if (!argument.contains(key)) continue;
    return argument.startsWith(key) ? argument.mid(key.size()) : ADefaultValue;
  }
  return ADefaultValue;
}

std::optional<QString> TCommandLine::Option(const QString& AName) const {
  const QString key = AName + u':';
  // The first occurrence wins, even one inside a longer argument such as "myscript:4" for the name
  // "script".
  const qsizetype at = fJoined.indexOf(key);
  if (at < 0) return std::nullopt;
  const qsizetype begin = at + key.size();
  // A CRLF after the key is always found, because the constructor ended every argument with one.
  // For example " 5 \r\n" after "delay:" yields "5" once trimmed.
  const qsizetype end = fJoined.indexOf(QStringLiteral("\r\n"), begin);
  return fJoined.mid(begin, end - begin).trimmed();
}

bool TCommandLine::IsOne(const QString& AName) const {
  const auto value = Option(AName);
  // The comparison happens after trimming, so " 1" counts, but "01" or "true" does not.
  return value && *value == u"1";
}

QStringList TCommandLine::UnknownArguments() const {
  QStringList unknown;
  for (const QString& argument : fArguments)
    if (!IsKnownOption(argument)) unknown << argument;
  return unknown;
}

QString TCommandLine::HelpText() {
  return QStringLiteral(
      "usage: pixmora [--headless] [--verbose] [name:value ...]\n"
      "\n"
      "  configpath:DIR        user data folder (default $XDG_DATA_HOME/pixmora)\n"
      "  scriptfile:FILE       script collection to open\n"
      "  script:N              start with script N (0-based)\n"
      "  controller:NAME       controller library folder below controller/\n"
      "  welcome:1 delay:N     run the welcome script for N seconds\n"
      "  clearscreen:1         clear the display after the welcome script and at the end\n"
      "  shutdown:1            end as soon as start-up is complete\n"
      "  configmode:1          never write the configuration\n"
      "  multipleinstances:1   allow a second instance\n"
      "  safe:1                safe start: no delay, no welcome script, no automatic run\n"
      "  splash:0|1, useskin:0|1, lcdpreview:0|1, menu:N, charfile:FILE\n"
      "\n"
      "  --headless            run without windows (also chosen without a display server)\n"
      "  --verbose             echo every status-log line on standard error\n"
      "  --version             print the version\n"
      "\n"
      "example: pixmora --headless scriptfile:data/scripts/demo.sd controller:terminal\n"
      "See man pixmora and docs/first-screen.md.\n");
}
