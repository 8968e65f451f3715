// pixmora: the application. Options keep their own "name:value" syntax.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Pixmora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PIXMORA_VERSION));
  QTextStream out(stdout);
  const QStringList args = app.arguments().mid(1);
  if (args.contains(QStringLiteral("--version"))) {
    out << "Pixmora " << PIXMORA_VERSION << Qt::endl;
    return 0;
  }
  out << "Pixmora " << PIXMORA_VERSION
      << ": drives small character and graphic displays with screens written in its script "
         "language.\n"
         "Try an expression with: pixmoractl --help"
      << Qt::endl;
  return 0;
}
