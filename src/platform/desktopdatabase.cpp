#include "platform/desktopdatabase.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace pixmora::platform {

namespace {

// The tools run briefly; a hanging one must not hold the program up for long.
constexpr int ToolTimeoutMilliseconds = 10000;

void RunTool(const QString& AName, const QString& AFolder) {
  const QString tool = QStandardPaths::findExecutable(AName);
  if (tool.isEmpty() || !QDir(AFolder).exists()) return;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(tool, {AFolder});
  if (!process.waitForFinished(ToolTimeoutMilliseconds)) process.kill();
}

}  // namespace

void RefreshDesktopDatabases(const QString& ADataHome) {
  RunTool(QStringLiteral("update-mime-database"), ADataHome + QStringLiteral("/mime"));
  RunTool(QStringLiteral("update-desktop-database"), ADataHome + QStringLiteral("/applications"));
}

}  // namespace pixmora::platform
