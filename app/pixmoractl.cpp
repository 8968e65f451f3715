// pixmoractl: the command-line companion of Pixmora.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  out << "pixmoractl " << PIXMORA_VERSION << Qt::endl;
  return 0;
}
