// pixmoractl counters [PATH] [--once] [--root DIR]: without a path lists the
// performance counters as a tree (machine, object, instance, counter); with a
// path prints the counter's value once a second until interrupted, or once.
#include <QTextStream>
#include <QThread>
#include <algorithm>

#include "ctl/ctlcommand.h"
#include "platform/counterlibrary.h"
#include "platform/systemsource.h"

using namespace pixmora::platform;

namespace {

int Usage(QTextStream& AError, const QString& AProblem) {
  AError << "pixmoractl counters: " << AProblem << Qt::endl
         << "usage: pixmoractl counters [PATH] [--once] [--root DIR]" << Qt::endl;
  return CtlExitUsage;
}

// The list is taken by value, so the caller's list stays untouched. Sorting ignores case, so "cpu"
// and "Disk" sort as c before d.
QStringList Sorted(QStringList AList) {
  std::sort(AList.begin(), AList.end(), [](const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
  });
  return AList;
}

void PrintTree(TCounterLibrary& ALibrary, QTextStream& AOut) {
  QStringList machines;
  ALibrary.PDH_EnumMachines(machines);
  for (const QString& machine : Sorted(machines)) {
    AOut << machine << '\n';
    QStringList objects;
    // A machine whose objects cannot be listed is still printed, but without children.
    if (!ALibrary.PDH_EnumObjects(machine, objects)) continue;
    for (const QString& object : Sorted(objects)) {
      AOut << "  " << object << '\n';
      QStringList counters, instances;
      if (!ALibrary.PDH_EnumObjectItems(machine, object, counters, instances)) continue;
      // An object without instances lists its counters directly below it. Otherwise each instance
      // repeats the object's whole counter list, indented two blanks further.
      if (instances.isEmpty()) {
        for (const QString& counter : Sorted(counters)) AOut << "    " << counter << '\n';
        continue;
      }
      for (const QString& instance : Sorted(instances)) {
        AOut << "    " << instance << '\n';
        for (const QString& counter : Sorted(counters)) AOut << "      " << counter << '\n';
      }
    }
  }
  AOut.flush();
}

int RunCountersCommand(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream error(stderr);
  QString path;
  QString root = QStringLiteral("/");
  bool once = false;
  for (int i = 0; i < AArguments.size(); ++i) {
    const QString& argument = AArguments[i];
    if (argument == u"--once") {
      once = true;
    } else if (argument == u"--root" && i + 1 < AArguments.size()) {
      root = AArguments[++i];
    } else if (!argument.startsWith(QStringLiteral("--")) && path.isEmpty()) {
      path = argument;
    } else {
      return Usage(error, QStringLiteral("unknown argument \"%1\"").arg(argument));
    }
  }
  TSystemSource source(root);
  TCounterLibrary library(source);
  // Initialisation fails when the processor times cannot be read below the root; the message names
  // that file.
  if (!library.PDH_Init()) {
    error << "pixmoractl counters: no processor times in " << source.Root() << "proc/stat"
          << Qt::endl;
    return CtlExitFailure;
  }
  if (path.isEmpty()) {
    PrintTree(library, out);
    return CtlExitSuccess;
  }
  uint32_t handle = 0;
  // The call's result is not used; a path that is rejected leaves the handle at 0, and that is
  // what is checked.
  library.PDH_AddCounter(path, handle);
  if (handle == 0) {
    error << "pixmoractl counters: \"" << path << "\" is no counter path "
          << "(\\\\machine\\Object(Instance)\\Counter)" << Qt::endl;
    // A malformed path gives the usage exit code 2. A well-formed path that names no counter gives
    // exit code 1 at the first read below.
    return CtlExitUsage;
  }
  // Rates need two collections a second apart before they have a value.
  library.PDH_CollectQueryData();
  // "first" is true only on the first pass. Without --once, the loop ends only when a first read
  // fails, so it runs until the process is interrupted.
  for (bool first = true;; first = false) {
    QThread::msleep(1000);
    library.PDH_CollectQueryData();
    int32_t value = 0;
    // After the first pass, a failed read prints "(no value)" and the loop keeps going instead of
    // ending.
    if (library.PDH_GetCounterValue(handle, value)) {
      out << value << Qt::endl;
    } else if (first) {
      error << "pixmoractl counters: \"" << path << "\" names no counter of this machine "
            << "(\"pixmoractl counters\" lists them)" << Qt::endl;
      return CtlExitFailure;
    } else {
      out << "(no value)" << Qt::endl;
    }
    // With --once exactly one line is printed, after one sleep of a second and two collections.
    if (once) return CtlExitSuccess;
  }
}

}  // namespace

PIXMORACTL_COMMAND("counters", "[PATH] [--once] [--root DIR]",
                   "list the performance counters, or print one's value every second",
                   &RunCountersCommand);
PIXMORACTL_COMMAND_HELP(
    "counters",
    "Without a path, lists the machine's performance counters as a tree: machine, object,\n"
    "instance, counter. With a path, prints the counter's value every second until\n"
    "interrupted (Ctrl+C); rates have their first value after one second.\n"
    "\n"
    "  PATH         \\\\machine\\Object(Instance)\\Counter, or \\Object(Instance)\\Counter\n"
    "  --once       print one value and end\n"
    "  --root DIR   read DIR/proc and DIR/sys instead of the machine's (a copied tree)\n"
    "\n"
    "example: pixmoractl counters '\\Processor(_Total)\\% Processor Time' --once\n");
