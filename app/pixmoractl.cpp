// pixmoractl: the command-line companion of Pixmora.
#include <QCoreApplication>
#include <QTextStream>

#include "controllerscommand.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (!arguments.isEmpty() && arguments[0] == u"controllers")
    return RunControllersCommand(arguments.mid(1));
  QTextStream out(stdout);
  out << "pixmoractl " << PIXMORA_VERSION << Qt::endl;
  return 0;
}
