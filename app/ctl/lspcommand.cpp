// pixmoractl lsp: the language server of Pixmora's collections on standard
// input and output, for editors that speak the Language Server Protocol.
#include <QCoreApplication>
#include <QTextStream>

#include "ctl/ctlcommand.h"
#include "lsp/lspserver.h"

namespace {

int RunLsp(const QStringList& AArguments) {
  for (const QString& word : AArguments) {
    // Editors often start servers with "--stdio"; it is what the server speaks anyway.
    if (word == u"--stdio") continue;
    QTextStream(stderr) << "pixmoractl lsp: unknown argument \"" << word << "\"\n"
                        << "usage: pixmoractl lsp [--stdio]" << Qt::endl;
    return CtlExitUsage;
  }
  return RunLanguageServer(QCoreApplication::applicationDirPath());
}

}  // namespace

PIXMORACTL_COMMAND("lsp", "[--stdio]",
                   "serve the language server protocol on standard input and output for editors",
                   &RunLsp);
PIXMORACTL_COMMAND_HELP(
    "lsp",
    "Runs the language server of Pixmora's collections (.sd) and code definitions (.def)\n"
    "on standard input and output; an editor starts it and talks to it. It reports the\n"
    "problems `pixmoractl check` finds while you type, completes names after %, # and .,\n"
    "shows what a built-in does, its parameters while a call is typed, and the screens\n"
    "and blocks of a collection; it finds where your own variables, lists, colours and\n"
    "functions are defined and used. docs/editors.md shows how to set up each editor.\n"
    "\n"
    "  --stdio   accepted and ignored (the server always speaks over standard I/O)\n"
    "\n"
    "example: pixmoractl lsp\n");
