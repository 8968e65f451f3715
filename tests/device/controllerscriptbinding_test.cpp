// The controller's scriptengine.xml binds its functions on load and they leave
// the registry on unload.
#include "device/controllerscriptbinding.h"

#include "controllerfixture.h"
#include "script/scriptapplication.h"

namespace {

// An application with no built-in script handlers and no directory, so any function the tree finds
// comes from a controller binding.
class TNoBuiltins : public TScriptApplication {
 public:
  TScriptInternalFunctionPointer FindScriptHandler(QStringView) override { return {}; }
  TFunctionTreeHandler FindFunctionTreeHandler(QStringView) override { return {}; }
  QString ApplicationDirectory() const override { return {}; }
};

using TControllerScriptBinding = TControllerFixture;

}  // namespace

TEST_F(TControllerScriptBinding, RecorderFunctionFollowsTheLibrary) {
  InstallRecorder("recorder");
  Install(PIXMORA_APP_DIR "/controller/recorder/scriptengine.xml",
          "controller/recorder/scriptengine.xml");
  TScriptEngineTree tree;
  TNoBuiltins application;
  QStringList log;
  TOutputDevice device;
  // Binding happens before any load; the log lambda keeps only the texts, which must stay empty
  // for a good load.
  BindControllerScriptFunctions(
      device, tree, &application,
      [&log](const QString&, const QString& AText, TLogInterfaceEntryKind) { log.append(AText); });

  ASSERT_TRUE(LoadForUse(device, "recorder"));
  // After loading, the recorder's scriptengine.xml has put Recorder.Info into the tree, with the
  // library's folder as its path.
  auto* info = tree.Find<TControllerScriptFunctionImplementationFunction>(u"Recorder.Info");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->ImplementationLibraryPath, AppFolder() + "/controller/recorder/");
  // A call record of its own size, carrying the function name and no parameters.
  const TScriptFunctionImplementationParameter call{sizeof(TScriptFunctionImplementationParameter),
                                                    u"Recorder.Info", 0, nullptr};
  EXPECT_EQ(QString::fromUtf16(info->ImplementationPointer(&call)), "Pixmora Recorder 0.1.0.0");
  EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();

  // A failed load binds nothing and the previous library's function is gone.
  EXPECT_FALSE(LoadForUse(device, "recorder", nullptr, "libmissing.so"));
  EXPECT_EQ(tree.Find(u"Recorder.Info"), nullptr);

  // Reloading binds the function again, so the unload below has something to remove.
  ASSERT_TRUE(LoadForUse(device, "recorder"));
  EXPECT_NE(tree.Find(u"Recorder.Info"), nullptr);
  EXPECT_TRUE(device.Unload(true));
  EXPECT_EQ(tree.Find(u"Recorder.Info"), nullptr);
}
