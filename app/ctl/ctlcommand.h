#pragma once

#include <QStringList>
#include <vector>

// The sub-commands of pixmoractl. Each lives in its own file below app/ctl/ and
// registers itself with PIXMORACTL_COMMAND, so adding one touches no other file.
struct TCtlCommand {
  const char* Name;
  const char* Usage;    // the arguments, e.g. "FILE.sd"
  const char* Summary;  // one line for the command list
  // Runs with the arguments after the command's name; the result is the exit code.
  int (*Run)(const QStringList& AArguments);
};

class TCtlCommandRegistry {
 public:
  static void Add(const TCtlCommand& ACommand);
  static const std::vector<TCtlCommand>& Commands();
  static const TCtlCommand* Find(const QString& AName);
  // The longer help of a command (PIXMORACTL_COMMAND_HELP); empty when it has none.
  static void AddHelp(const char* AName, const char* AText);
  static QString Help(const QString& AName);
};

// Exit codes shared by the sub-commands.
constexpr int CtlExitSuccess = 0;
constexpr int CtlExitFailure = 1;
constexpr int CtlExitUsage = 2;

struct TCtlCommandRegistrar {
  explicit TCtlCommandRegistrar(const TCtlCommand& ACommand) { TCtlCommandRegistry::Add(ACommand); }
};

struct TCtlCommandHelpRegistrar {
  TCtlCommandHelpRegistrar(const char* AName, const char* AText) {
    TCtlCommandRegistry::AddHelp(AName, AText);
  }
};

// "pixmoractl NAME --help" prints the usage, the summary and this text: every
// option, one per line, and at least one example ("example: pixmoractl …").
#define PIXMORACTL_COMMAND_HELP(NAME, TEXT)                                                    \
  static const TCtlCommandHelpRegistrar PIXMORACTL_COMMAND_CONCAT(gCtlCommandHelp, __LINE__) { \
    NAME, TEXT                                                                                 \
  }

#define PIXMORACTL_COMMAND_CONCAT2(a, b) a##b
#define PIXMORACTL_COMMAND_CONCAT(a, b) PIXMORACTL_COMMAND_CONCAT2(a, b)
#define PIXMORACTL_COMMAND(...)                                                        \
  static const TCtlCommandRegistrar PIXMORACTL_COMMAND_CONCAT(gCtlCommand, __LINE__) { \
    TCtlCommand {                                                                      \
      __VA_ARGS__                                                                      \
    }                                                                                  \
  }
