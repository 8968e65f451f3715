// Arguments of the listing, reading and environment built-ins: patterns and
// names below a scratch folder with a few files and folders.
#include <QDir>

#include "fuzzengine.h"
#include "platform/tickcount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  FuzzApplication();
  TPixmoraClass& engine = FuzzEngine();
  // The scratch folder is built once per process: a subfolder, a hidden folder and a file with
  // both CR LF and LF line ends.
  static const QString folder = [] {
    QDir dir(FuzzFolder());
    dir.mkpath(QStringLiteral("listing/sub"));
    dir.mkpath(QStringLiteral("listing/.hidden"));
    QFile file(dir.filePath(QStringLiteral("listing/a.txt")));
    if (file.open(QIODevice::WriteOnly)) file.write("one\r\ntwo\n");
    return dir.filePath(QStringLiteral("listing"));
  }();
  QString text = FuzzText(AData, ASize);
  // Doubling each quote keeps the fuzzed text inside the one quoted argument that wraps it below.
  text.replace(QLatin1Char('\''), QStringLiteral("''"));
  const QString path = QLatin1Char('\'') + folder + QLatin1Char('/') + text + QLatin1Char('\'');
  TScriptInterpreter& interpreter = engine.Interpreter();
  interpreter.ErrorPosition = 1;
  // The block start is set to now, so the one-second hang-up guard set by FuzzDisarm counts from
  // this call.
  interpreter.BlockStartTick = pixmora::platform::GetTickCount();
  // The script defines and empties FuzzList, lists the files and folders for the path into it,
  // reads the path into FileSize and expands the environment in the path.
  engine.DecodeScript(QStringLiteral("%List.Def(FuzzList)%List.Clear(FuzzList)") +
                          QStringLiteral("%File.List(") + path + QStringLiteral(", FuzzList, 1)") +
                          QStringLiteral("%File.Folders(") + path +
                          QStringLiteral(", FuzzList, 1)") + QStringLiteral("%File.Read(") + path +
                          QStringLiteral(", FileSize)") + QStringLiteral("%System.ExpandEnv(") +
                          path + QStringLiteral(")"),
                      false, false);
  return 0;
}
