// Calls from scripts into real plugin libraries: result texts, the picture and
// area exchange, initialisation and clean-up around script switches, and
// libraries that write back nonsense.
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include "engine/framecycle.h"
#include "pluginfixture.h"
#include "render/displaybuffer.h"
#include "render/framestate.h"
#include "script/scriptengineelement.h"

namespace {

using PluginCalls = TPluginFixture;

TPlugin* PluginOf(TPixmoraClass& AEngine, const QString& AName) {
  auto* function = AEngine.ScriptEngineTree().Find<TScriptPluginFunction>(AName);
  return function ? function->Plugin() : nullptr;
}

bool Lit(TPixmoraClass& AEngine, int AX, int AY) {
  const TControllerInterfaceBitmapPixel* pixel = AEngine.DisplayBuffer().GetRawPixel(AX, AY);
  return pixel && (pixel->Red || pixel->Green || pixel->Blue);
}

TEST_F(PluginCalls, ResultTextsAreReadByTheBufferRule) {
  InstallPlugin("text", "getdataonly", "Text");
  Open();
  const struct {
    const char* Script;
    QString Expected;
  } cases[] = {
      {"%Text.Call(echo, hello)", "hello"},
      {"<%Text.Call(abc)>", "<ABC>"},  // followed by zeros
      {"%Text.Call(e9)", QString(QChar(0xE9))},
      {"%Text.Call(full)", QString(65536, u'x')},  // no zero at all
      // The arguments are evaluated, then split at every comma.
      {"%Text.Call('echo,a', b)", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.Script), c.Expected) << c.Script;
}

TEST_F(PluginCalls, GetDataExIsPreferredAndDrawsIntoTheDisplay) {
  InstallPlugin("both", "both", "Both");
  InstallPlugin("drawing", "getdataex", "Draw");
  Open();
  EXPECT_EQ(Eval("%Both.Call(which)"), "GetDataEx");

  // The plugin lights a pixel of the 240 x 128 display and reports it.
  EXPECT_EQ(Eval("%Draw.Call(draw, 200, 100)"), "240x128");
  EXPECT_TRUE(Lit(Engine(), 200, 100));
  ASSERT_EQ(PluginAreas().Count(), 1);
  EXPECT_EQ(PluginAreas().At(0), (TDisplayBufferArea{200, 100, 200, 100}));
  // A second call sees the list so far and appends.
  Eval("%Draw.Call(draw, 3, 4)");
  ASSERT_EQ(PluginAreas().Count(), 2);
  EXPECT_EQ(PluginAreas().At(1), (TDisplayBufferArea{3, 4, 3, 4}));
}

TEST_F(PluginCalls, WildAreasAndCountsAreBroughtIntoRange) {
  InstallPlugin("wild", "getdataex", "Wild");
  Open();
  LoadScreens({{"Wild", "#GfxMode\r\n%Wild.Call(wild)\r\n#EndGfxMode"}});
  R().EnterScreen(0);
  R().RunFrame();
  // The count is cut to the list's size, every rectangle to the display.
  ASSERT_EQ(PluginAreas().Count(), 256);
  EXPECT_EQ(PluginAreas().At(0), (TDisplayBufferArea{0, 0, 239, 127}));
  EXPECT_EQ(PluginAreas().At(1), (TDisplayBufferArea{0, 10, 239, 20}));
  for (const TControllerInterfaceBitmap& sent : R().Controller().BitmapsSent()) {
    EXPECT_LE(sent.X1, sent.X2);
    EXPECT_LT(sent.X2, 240u);
    EXPECT_LT(sent.Y2, 128u);
  }

  Eval("%Wild.Call(negative)");
  EXPECT_EQ(PluginAreas().Count(), 0);
  // Bytes written beyond the display's size are not copied back.
  Eval("%Wild.Call(scribble)");
  EXPECT_TRUE(Lit(Engine(), 239, 127));
  R().RunFrame();
}

TEST_F(PluginCalls, PluginsRunInTheirFolderInitialisedFirst) {
  InstallPlugin("folder", "getdataonly", "Folder");
  Open();
  const QString before = QDir::currentPath();
  EXPECT_EQ(Eval("%Folder.Call(cwd)"), QDir(PluginFolder("folder")).canonicalPath());
  EXPECT_EQ(QDir::currentPath(), before);
  TPlugin* plugin = PluginOf(Engine(), "Folder.Call");
  EXPECT_TRUE(plugin->Initialized());
  EXPECT_EQ(Eval("%Folder.Call(count)"), "1.0.2");
}

TEST_F(PluginCalls, ScriptSwitchesCleanUpAndTheNextCallInitialisesAgain) {
  InstallPlugin("cycle", "getdataonly", "Cycle");
  InstallPlugin("unused", "both", "Unused");
  InstallPlugin("noinit", "noinit", "NoInit");
  Open("text:20x4,cell:5x8,chars:8");
  LoadScreens({{"One", "#TextMode\r\n%Cycle.Call(count)%NoInit.Call(count)\r\n#EndTextMode"},
               {"Two", "#TextMode\r\n%Cycle.Call(count)\r\n#EndTextMode"},
               {"Keep",
                "#TextMode\r\n%Script.AvoidPluginCleanUp()%Cycle.Call(count)\r\n"
                "#EndTextMode"}});
  R().EnterScreen(0);
  R().RunFrame();
  EXPECT_EQ(Engine().FrameState().RowList.value(0), "1.0.10.0.1");
  R().EnterScreen(1);
  R().RunFrame();
  // Init again after the clean-up; a library without Init was cleaned up too,
  // one never used was not.
  EXPECT_EQ(Engine().FrameState().RowList.value(0), "2.1.2");
  EXPECT_EQ(Eval("%NoInit.Call(count)"), "0.1.2");
  EXPECT_FALSE(PluginOf(Engine(), "Unused.Call")->Initialized());
  EXPECT_EQ(Eval("%Unused.Call(count)"), "1.0.1");

  // A screen that asks for it keeps its plugins through the next switch only.
  R().EnterScreen(2);
  R().RunFrame();
  EXPECT_EQ(Engine().FrameState().RowList.value(0), "3.2.3");
  R().EnterScreen(1);
  R().RunFrame();
  EXPECT_EQ(Engine().FrameState().RowList.value(0), "3.2.4");
  R().EnterScreen(0);
  R().RunFrame();
  EXPECT_TRUE(Engine().FrameState().RowList.value(0).startsWith("4.3.5"));
}

TEST_F(PluginCalls, CleanUpExNeedsADisplayBuffer) {
  InstallPlugin("ex", "getdataex", "Ex");
  InstallPlugin("plain", "getdataonly", "Plain");
  Open();
  Eval("%Ex.Call(count)%Plain.Call(count)");
  TPlugin* ex = PluginOf(Engine(), "Ex.Call");
  TPlugin* plain = PluginOf(Engine(), "Plain.Call");
  Cache().CleanUpPluginUsage(nullptr, PluginAreas());
  EXPECT_TRUE(ex->Initialized());
  EXPECT_FALSE(plain->Initialized());
  EXPECT_EQ(Eval("%Ex.Call(count)"), "1.0.2");
  Engine().CleanUpPluginUsage();
  EXPECT_EQ(Eval("%Ex.Call(count)"), "2.1.3");
}

TEST_F(PluginCalls, ScriptFunctionImplementationsOfPlugins) {
  InstallLibrary("command", "getdataonly");
  WriteDefinition("command", Element("Command.Shout", "plugins/command/libgetdataonly.so:Shout",
                                     "etPluginScriptFunctionImplementation") +
                                 Element("Command.Call", "plugins/command/libgetdataonly.so"));
  Open();
  // The arguments are evaluated one by one; the library's text is evaluated again.
  EXPECT_EQ(Eval("<%Command.Shout(%Math.Add(1, 2), ignored)>"), "<3!>");
  // The command initialised the library it lives in.
  EXPECT_EQ(Eval("%Command.Call(count)"), "1.0.1");
}

TEST_F(PluginCalls, TheGuidesExampleBuildsAndAnswers) {
  // docs/plugins.md shows docs/examples/hello.c and its definition file verbatim.
  const QString docs = QStringLiteral(PIXMORA_SOURCE_DIR) + "/docs/";
  auto read = [](const QString& APath) {
    QFile file(APath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    return QString::fromUtf8(file.readAll());
  };
  const QString guide = read(docs + "plugins.md");
  EXPECT_TRUE(guide.contains(read(docs + "examples/hello.c")));
  EXPECT_TRUE(guide.contains(read(docs + "examples/ScriptEngine.xml")));

  InstallLibrary("hello", "hello");
  QFile::copy(docs + "examples/ScriptEngine.xml", PluginFolder("hello") + "/ScriptEngine.xml");
  Open();
  EXPECT_EQ(Eval("%Hello.Greet(World)"), "Hello, World!");
}

}  // namespace
