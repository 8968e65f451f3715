// pixmoractl status: reads the shared record a running Pixmora keeps in
// shared memory and prints its fields, one "name: value" line each. It is
// also the worked example for other programs that want to read the record
// (see include/pixmora/sharedconfigdata.h and docs/shared-state.md).
#include <QTextStream>
#include <cstring>

#include "ctl/ctlcommand.h"
#include "engine/sharedconfigdatahost.h"
#include "pixmora/sharedconfigdata.h"
#include "platform/sharedmemory.h"

namespace {

// The controller folder: up to the first zero, or all 256 units when full.
QString ControllerFolder(const TSharedConfigData& AData) {
  qsizetype length = 0;
  while (length < PIXMORA_SHARED_CONTROLLER_LENGTH && AData.Controller[length] != 0) ++length;
  return QString::fromUtf16(AData.Controller, length);
}

int RunStatus(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (!AArguments.isEmpty()) {
    err << "usage: pixmoractl status" << Qt::endl;
    return CtlExitUsage;
  }
  const QString name = TSharedConfigDataHost::SharedConfigDataName();
  pixmora::platform::TSharedMemory memory;
  if (!memory.OpenReadOnly(name, sizeof(TSharedConfigData))) {
    err << "Pixmora is not running: no shared record " << name << " (" << memory.ErrorText() << ")"
        << Qt::endl;
    return CtlExitFailure;
  }
  // Copied at once: the record may change while it is being printed.
  TSharedConfigData data;
  std::memcpy(&data, memory.Data(), sizeof(data));
  out << "isTextLCD: " << data.isTextLCD << '\n'
      << "LCDx: " << data.LCDx << '\n'
      << "LCDy: " << data.LCDy << '\n'
      << "isGraphicLCD: " << data.isGraphicLCD << '\n'
      << "LCDgx: " << data.LCDgx << '\n'
      << "LCDgy: " << data.LCDgy << '\n'
      << "VerticalOutput: " << data.VerticalOutput << '\n'
      << "Controller: " << ControllerFolder(data) << '\n'
      << "CurrentScript: " << data.CurrentScript << '\n'
      << "Status: " << data.Status << Qt::endl;
  return CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("status", "",
                   "print the shared record of the running Pixmora (display, controller, script)",
                   &RunStatus);
PIXMORACTL_COMMAND_HELP("status",
                        "Reads the record a running Pixmora shares (see docs/shared-state.md) and\n"
                        "prints one \"name: value\" line per field; exit status 1 when Pixmora\n"
                        "is not running.\n"
                        "\n"
                        "example: pixmoractl status\n");
