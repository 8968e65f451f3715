// The Debian package of this build: made by cpack, unpacked into a scratch
// root as dpkg would install it, and the programs run from there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "e2esupport.h"

namespace {

TEST(Package, UnpacksIntoAWorkingInstallation) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  // cpack builds from the build folder's configuration into a scratch output folder, with a
  // timeout of 600000 ms, ten minutes.
  const TProgramRun pack =
      RunProgram("cpack",
                 {"--config", QStringLiteral(PIXMORA_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                  temp.filePath("out")},
                 QProcessEnvironment::systemEnvironment(), 600000);
  ASSERT_EQ(pack.ExitCode, 0) << pack.Out.toStdString() << pack.Err.toStdString();
  // Exactly one package must result; none or more than one fails.
  const QStringList packages = QDir(temp.filePath("out")).entryList({"pixmora_*.deb"});
  ASSERT_EQ(packages.size(), 1) << pack.Out.toStdString();
  const QString package = temp.filePath("out/" + packages.first());

  // The libraries it needs are declared, the fonts it reads as files too.
  const TProgramRun depends = RunProgram("dpkg-deb", {"-f", package, "Depends"});
  // dpkg-deb -f prints the Depends field, and each name is searched for in it as a substring.
  for (const char* dependency :
       {"libqt6core6", "libqt6gui6", "xfonts-terminus", "fonts-dejavu-core"})
    EXPECT_TRUE(depends.Out.contains(dependency))
        << dependency << ": " << depends.Out.toStdString();

  const QString root = temp.filePath("root");
  // dpkg -x only unpacks the files into root, without installing anything or running package
  // scripts.
  ASSERT_EQ(RunProgram("dpkg", {"-x", package, root}).ExitCode, 0);
  const QString app = root + "/usr/lib/pixmora";
  for (const QString& file :
       {app + "/pixmora", app + "/pixmoractl", app + "/data/scriptengine.xml",
        app + "/controller/terminal/libterminal.so", root + "/usr/share/man/man1/pixmora.1",
        root + "/usr/share/man/man1/pixmoractl.1", root + "/usr/share/applications/pixmora.desktop",
        root + "/usr/share/icons/hicolor/scalable/apps/pixmora.svg",
        root + "/usr/share/doc/pixmora/LICENSE"})
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  // Files left over from the build tree must not be packaged.
  EXPECT_FALSE(QFileInfo::exists(app + "/CMakeFiles"));
  EXPECT_FALSE(QFileInfo::exists(app + "/cmake_install.cmake"));
  // The command on the path is a link that resolves to the same program inside /usr/lib/pixmora.
  EXPECT_TRUE(QFileInfo(root + "/usr/bin/pixmoractl").isSymLink());
  EXPECT_EQ(QFileInfo(root + "/usr/bin/pixmoractl").canonicalFilePath(),
            QFileInfo(app + "/pixmoractl").canonicalFilePath());
  QFile unit(root + "/usr/lib/systemd/user/pixmora.service");
  ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
  // The user service starts the program headless from its installed path.
  EXPECT_TRUE(unit.readAll().contains("ExecStart=/usr/lib/pixmora/pixmora --headless"));
  // The media companion and its unit beside it.
  EXPECT_TRUE(QFileInfo(root + "/usr/bin/pixmora-media").isSymLink());
  QFile mediaUnit(root + "/usr/lib/systemd/user/pixmora-media.service");
  ASSERT_TRUE(mediaUnit.open(QIODevice::ReadOnly));
  // The newline pins the end of the line, so the media companion starts with no arguments.
  EXPECT_TRUE(mediaUnit.readAll().contains("ExecStart=/usr/lib/pixmora/pixmora-media\n"));

  // Run from the unpacked tree: the programs find their data beside them.
  const QString ctl = root + "/usr/bin/pixmoractl";
  // Evaluating 1 + 2 through the link must print 3 and a newline.
  TProgramRun run = RunProgram(ctl, {"eval", "%Math.Add(1, 2)"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "3\n");
  // Rendering two frames of the demo prints 10 lines in all.
  run = RunProgram(ctl, {"render", app + "/data/scripts/demo.sd", "--frames", "2"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out.count('\n'), 10) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains("Shown 00:00:00.192")) << run.Out.toStdString();  // frame 2
}

}  // namespace
