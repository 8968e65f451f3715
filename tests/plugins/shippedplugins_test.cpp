// The plugins we ship, loaded from the built application folder, and
// pixmoractl's list of plugins.
#include <QProcess>

#include "pluginfixture.h"
#include "render/displaybuffer.h"

namespace {

// Opens the built application folder itself instead of the temporary one, so the shipped plugins
// are loaded. TearDown still releases fRenderer.
class ShippedPlugins : public TPluginFixture {
 protected:
  void OpenApplication(const char* ADisplay) {
    TVirtualDisplayGeometry geometry;
    QString error;
    ASSERT_TRUE(TVirtualDisplayGeometry::Parse(QString::fromLatin1(ADisplay), geometry, error));
    fRenderer = std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), geometry);
  }
  // The pixels the display shows in column AX between rows AY1 and AY2, as
  // "#" (lit) and "." (a display 240 pixels wide).
  QString Column(int AX, int AY1, int AY2) {
    QString column;
    const auto& pixels = R().Controller().Pixels();
    for (int y = AY1; y <= AY2; ++y) {
      // Row-major indexing with a fixed width of 240 holds only for the 240 x 128 display used
      // here.
      const TControllerInterfaceBitmapPixel& p = pixels.at(size_t(y) * 240 + size_t(AX));
      column += p.Red || p.Green || p.Blue ? u'#' : u'.';
    }
    return column;
  }
};

TEST_F(ShippedPlugins, TextFxFunctions) {
  OpenApplication("text:20x4,cell:5x8,chars:8");
  const struct {
    const char* Script;
    const char* Expected;
  } cases[] = {
      {"[%TextFx.Center(10, abc)]", "[   abc    ]"}, {"[%TextFx.Center(4, 'abcdef')]", "[abcd]"},
      {"[%TextFx.Right(5, 'a''b')]", "[  a'b]"},     {"[%TextFx.Marquee(5, Hi)]", "[Hi   ]"},
      {"%TextFx.Progress(12, 50)", "[#####-----]"},  {"%TextFx.Progress(5, 3, 4)", "[##-]"},
      {"%TextFx.Progress(5, 500)", "[###]"},         {"%TextFx.Progress(5, -2)", "[---]"},
      {"%TextFx.Reverse('a,b c')", "c b,a"},         {"%TextFx.Reverse(%Math.Add(12, 30))", "24"},
  };
  // Center puts the odd space on the right: 10 - 3 = 7 gives 3 + 4. Over-long text is cut. The
  // doubled quote is one quote. Progress counts the brackets in its width, so 12 leaves 10 cells
  // and 50 fills 5. With 5, three cells remain; 3 of 4 fills 2, and values beyond the range clamp.
  // Reverse receives 42 already evaluated.
  for (const auto& c : cases)
    EXPECT_EQ(Eval(QString::fromUtf8(c.Script)), QString::fromUtf8(c.Expected)) << c.Script;

  // A marquee moves one column per call and comes round after three blanks.
  QStringList frames;
  // The text plus three blanks is 14 columns. Call i shows four columns from offset i, so offset
  // 11 is "   H".
  for (int i = 0; i < 12; ++i) frames << Eval("%TextFx.Marquee(4, 'Hello world')");
  EXPECT_EQ(frames.mid(0, 3), QStringList({"Hell", "ello", "llo "}));
  EXPECT_EQ(frames.at(11), "   H");
  // The switch to another script starts it again.
  Engine().CleanUpPluginUsage();
  EXPECT_EQ(Eval("%TextFx.Marquee(4, 'Hello world')"), "Hell");
}

TEST_F(ShippedPlugins, HistoryDrawsARollingGraph) {
  OpenApplication("gfx:240x128");
  LoadScreens({{"Graph",
                "#Header\r\n%Var.Def(v = 100)\r\n#EndHeader\r\n#GfxMode\r\n"
                "%History.Graph(%v(), 10, 20, 30, 10)%Var.Set(v, %Math.Sub(%v(), 50))\r\n"
                "#EndGfxMode"},
               {"Other", "#GfxMode\r\n#EndGfxMode"}});
  R().EnterScreen(0);
  R().RunFrame();  // 100
  // 100 fills rows 20 to 29 exactly, so the graph occupies x 10 to 39 and y 20 to 29, as the
  // sent-rectangle check below also expects.
  EXPECT_EQ(Column(39, 19, 30), ".##########.");
  EXPECT_EQ(Column(38, 20, 29), "..........");
  R().RunFrame();  // 50
  R().RunFrame();  // 0
  // Newest on the right: 100, 50, 0.
  EXPECT_EQ(Column(37, 20, 29), "##########");
  // Values shift left each frame: 100, 50 and 0 sit in columns 37 to 39. Half of 100 lights the
  // lower five rows, and 0 lights none.
  EXPECT_EQ(Column(38, 20, 29), ".....#####");
  EXPECT_EQ(Column(39, 20, 29), "..........");
  // The graph's rectangle was reported and sent.
  bool sent = false;
  for (const TControllerInterfaceBitmap& b : R().Controller().BitmapsSent())
    sent |= b.X1 <= 10 && b.Y1 <= 20 && b.X2 >= 39 && b.Y2 >= 29;
  EXPECT_TRUE(sent);

  // A switch drops the history: the graph starts again from its newest value.
  R().EnterScreen(1);
  R().RunFrame();
  R().EnterScreen(0);
  R().RunFrame();
  EXPECT_EQ(Column(39, 20, 29), "##########");
  // After switching back, only the newest value 100 remains, in column 39. Column 38 is empty
  // because the earlier history was dropped.
  EXPECT_EQ(Column(38, 20, 29), "..........");
}

TEST_F(ShippedPlugins, PixmoractlListsThePlugins) {
  InstallPlugin("test", "getdataonly", "Test");
  InstallLibrary("nodefinition", "both");
  ASSERT_TRUE(QDir().mkpath(PluginFolder("broken")));
  QFile junk(PluginFolder("broken") + "/libbroken.so");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();
  WriteDefinition("broken", Element("Broken.Call", "plugins/broken/libbroken.so"));

  QProcess process;
  // Lists the temporary application folder, including a library that fails to load. The exit code
  // must still be 0.
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", {"plugins", "--app", App()});
  ASSERT_TRUE(process.waitForFinished());
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("  nodefinition  (not used: no ScriptEngine.xml)")) << out.toStdString();
  // The test library's block: its path, the ID from GetID, the exports that getdataonly has, and
  // its one function.
  EXPECT_TRUE(
      out.contains("plugins/test/libgetdataonly.so\n"
                   "  ID         test plugin getdataonly\n"
                   "  Exports    Init GetID GetData CleanUp\n"
                   "  Functions  Test.Call\n"))
      << out.toStdString();
  EXPECT_TRUE(out.contains("Not loaded:\n  plugins/broken/libbroken.so: ")) << out.toStdString();

  // The shipped ones in the application folder.
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", {"plugins"});
  ASSERT_TRUE(process.waitForFinished());
  const QString shipped = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_TRUE(
      shipped.contains("Functions  TextFx.Center TextFx.Marquee TextFx.Progress "
                       "TextFx.Reverse TextFx.Right"))
      << shipped.toStdString();
  EXPECT_TRUE(shipped.contains("Functions  History.Graph"));

  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl",
                {"plugins", "--app", fTemp.path() + "/nowhere"});
  ASSERT_TRUE(process.waitForFinished());
  // A folder with no plugin folders gives exit code 1 and a message on standard error.
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("No plugin folders below"));
}

}  // namespace
