// Every example of the guide "Writing your first screen", run as written: the
// files it shows are saved, each "$ pixmoractl …" line is run in their folder
// and must print exactly the lines that follow it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct TGuideCommand {
  QString Command;
  QString Expected;
};

QString ReadGuide() {
  QFile file(QStringLiteral(PIXMORA_SOURCE_DIR "/docs/first-screen.md"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

TEST(Guide, EveryExampleDoesWhatTheGuideSays) {
  const QString guide = ReadGuide();
  ASSERT_FALSE(guide.isEmpty());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());

  // ```sd file=NAME and ```cd file=NAME blocks are files the reader saves.
  const QRegularExpression fileBlock(QStringLiteral("```(?:sd|cd) file=(\\S+)\\n(.*?)```"),
                                     QRegularExpression::DotMatchesEverythingOption);
  int files = 0;
  for (auto it = fileBlock.globalMatch(guide); it.hasNext(); ++files) {
    const QRegularExpressionMatch match = it.next();
    QFile file(folder.filePath(match.captured(1)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(match.captured(2).toUtf8());
  }
  EXPECT_GE(files, 4);

  // ```console blocks: "$ command" lines, each followed by its output.
  const QRegularExpression consoleBlock(QStringLiteral("```console\\n(.*?)```"),
                                        QRegularExpression::DotMatchesEverythingOption);
  QList<TGuideCommand> commands;
  for (auto it = consoleBlock.globalMatch(guide); it.hasNext();) {
    for (const QString& line : it.next().captured(1).split(u'\n')) {
      if (line.startsWith(QLatin1String("$ ")))
        commands.append({line.mid(2), QString()});
      else if (!commands.isEmpty() && !line.isEmpty())
        commands.last().Expected += line + u'\n';
    }
  }
  EXPECT_GE(commands.size(), 10);

  for (const TGuideCommand& command : commands) {
    SCOPED_TRACE(command.Command.toStdString());
    QStringList words = QProcess::splitCommand(command.Command);
    ASSERT_FALSE(words.isEmpty());
    ASSERT_EQ(words.first(), "pixmoractl");
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(PIXMORA_APP_DIR "/pixmoractl"), words.mid(1));
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).toStdString(),
              command.Expected.toStdString());
  }
}

}  // namespace
