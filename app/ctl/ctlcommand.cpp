/*
 * Keeps the registered commands and their help texts in function-local statics, so the registrars'
 * static objects in other files can add to them whatever order they are constructed in. Add keeps
 * the command list sorted by name. Find and Help look up a name exactly.
 */
#include "ctl/ctlcommand.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

std::vector<TCtlCommand>& Registry() {
  static std::vector<TCtlCommand> commands;
  return commands;
}

std::map<std::string, const char*>& HelpTexts() {
  static std::map<std::string, const char*> texts;
  return texts;
}

}  // namespace

void TCtlCommandRegistry::AddHelp(const char* AName, const char* AText) {
  HelpTexts()[AName] = AText;
}

QString TCtlCommandRegistry::Help(const QString& AName) {
  const auto found = HelpTexts().find(AName.toStdString());
  return found == HelpTexts().end() ? QString() : QString::fromUtf8(found->second);
}

void TCtlCommandRegistry::Add(const TCtlCommand& ACommand) {
  auto& commands = Registry();
  const auto position =
      std::find_if(commands.begin(), commands.end(), [&](const TCtlCommand& AOther) {
        // A command is inserted before the first one with a greater name, so an equal name goes
        // after the existing one and Find still returns the first.
        return QLatin1String(AOther.Name) > QLatin1String(ACommand.Name);
      });
  commands.insert(position, ACommand);
}

const std::vector<TCtlCommand>& TCtlCommandRegistry::Commands() {
  return Registry();
}

const TCtlCommand* TCtlCommandRegistry::Find(const QString& AName) {
  for (const TCtlCommand& command : Registry())
    if (AName == QLatin1String(command.Name)) return &command;
  return nullptr;
}
