#include "ctl/ctlcommand.h"

#include <algorithm>

namespace {

std::vector<TCtlCommand>& Registry() {
  static std::vector<TCtlCommand> commands;
  return commands;
}

}  // namespace

void TCtlCommandRegistry::Add(const TCtlCommand& ACommand) {
  auto& commands = Registry();
  const auto position =
      std::find_if(commands.begin(), commands.end(), [&](const TCtlCommand& AOther) {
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
