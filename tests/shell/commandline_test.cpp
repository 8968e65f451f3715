/*
 * Checks how TCommandLine finds name:value options among the arguments and how the instance lock
 * refuses a second holder until the first lets go.
 */
#include "shell/commandline.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/instancelock.h"

namespace {

// Values keep their spaces and colons, surrounding blanks are trimmed, and a missing option yields
// an empty optional.
TEST(CommandLine, OptionsKeepTheirOwnSyntax) {
  const TCommandLine line({"configpath:/home/u/pix", "script:2", "scriptfile:/a b/c.sd",
                           "welcome:1", "delay: 3 ", "clearscreen:0", "--headless", "safe:1"});
  EXPECT_EQ(line.GetCommandLineParameter("configpath", "default"), "/home/u/pix");
  EXPECT_EQ(line.Option("script"), "2");
  EXPECT_EQ(line.Option("scriptfile"), "/a b/c.sd");
  EXPECT_EQ(line.Option("delay"), "3");  // surrounding blanks removed
  EXPECT_TRUE(line.IsOne("welcome"));
  EXPECT_FALSE(line.IsOne("clearscreen"));
  EXPECT_FALSE(line.Option("menu").has_value());
  EXPECT_TRUE(line.Headless());
  EXPECT_TRUE(line.SafeStart());
  EXPECT_FALSE(line.Help());
}

TEST(CommandLine, OptionsAreFoundAnywhereInTheArguments) {
  const TCommandLine line({"xmenu:3", "a-configpath:/x"});
  // The name matches anywhere inside an argument, so xmenu supplies menu.
  EXPECT_EQ(line.Option("menu"), "3");  // anywhere, as the program always did
  // configpath counts only at the start of the first argument holding it.
  EXPECT_EQ(line.GetCommandLineParameter("configpath", "default"), "default");
  EXPECT_EQ(TCommandLine({}).GetCommandLineParameter("configpath", "d"), "d");
}

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  QTemporaryDir runtime;
  // The lock file is created under XDG_RUNTIME_DIR, which the temporary folder replaces.
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  pixmora::platform::TInstanceLock first(QStringLiteral("PixmoraMutex"));
  pixmora::platform::TInstanceLock second(QStringLiteral("PixmoraMutex"));
  EXPECT_TRUE(first.FileName().startsWith(runtime.path()));
  EXPECT_TRUE(first.TryLock());
  EXPECT_FALSE(second.TryLock());
  first.Unlock();
  EXPECT_TRUE(second.TryLock());
}

}  // namespace
