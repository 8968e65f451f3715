// Plugin folders are found, their definition files read once, their libraries
// loaded once and shared, and libraries that do not load are reported.
#include <QFile>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "config/configapplication.h"
#include "files/languagelist.h"
#include "pluginfixture.h"
#include "script/scriptengineelement.h"

// Implemented in pluginlayout.c, which is compiled as C. It returns the size or offset at AIndex
// in the same order as the list in the test below, and 0 for any index outside that list.
extern "C" size_t PixmoraPluginLayoutFromC(int AIndex);

namespace {

using PluginLoading = TPluginFixture;

// A null result means the element was never bound to a plugin; several tests check exactly that.
TScriptPluginFunction* PluginFunction(TPixmoraClass& AEngine, const QString& AName) {
  return AEngine.ScriptEngineTree().Find<TScriptPluginFunction>(AName);
}

// Compares the six sizes and offsets index by index. A mismatch means the engine and a library
// would read the records they pass to each other at different positions.
TEST(PluginHeader, RecordsHaveTheSameLayoutInC) {
  const size_t cpp[] = {
      sizeof(TPluginData), sizeof(TVRAMBitmap),          sizeof(TAreas),
      sizeof(TConfigInfo), offsetof(TConfigInfo, gLCDy), offsetof(TPluginArea, Y2)};
  for (int i = 0; i < int(std::size(cpp)); ++i)
    EXPECT_EQ(PixmoraPluginLayoutFromC(i), cpp[i]) << "record " << i;
}

TEST(PluginText, ResultBufferRule) {
  auto data = std::make_unique<TPluginData>();
  // Only the bytes written below are non-zero. "ABC" is therefore followed by zeros, and those
  // zeros must be skipped.
  std::memset(data->data, 0, sizeof(data->data));
  std::memcpy(data->data, "ABC", 3);
  EXPECT_EQ(PluginDataToText(*data), "ABC");
  // Zero bytes are skipped wherever they stand; byte n is U+00nn.
  data->data[10] = char(233);
  // The buffer's last byte. The zeros between index 10 and here are skipped, so the text ends
  // "éZ".
  data->data[65535] = 'Z';
  EXPECT_EQ(PluginDataToText(*data), QString::fromUtf8("ABCéZ"));
  // With every byte set, no terminating zero is left. The reader must stop at the buffer's end,
  // which gives 65536 characters.
  std::memset(data->data, 'x', sizeof(data->data));
  EXPECT_EQ(PluginDataToText(*data), QString(65536, u'x'));

  // Each character up to U+00FF becomes its own byte, so é becomes 0xE9. Any other character
  // becomes "?". The emoji is two UTF-16 units and so yields two question marks.
  EXPECT_EQ(TextToPluginParameter(QString::fromUtf8("aé€,😀")), QByteArray("a\xE9?,??"));
}

TEST_F(PluginLoading, ReadsEachPluginFolderOnce) {
  // Two libraries in one folder, both named by its one definition file.
  InstallLibrary("pair", "getdataonly");
  InstallLibrary("pair", "getdataex");
  // The backslash-separated target is still bound, because Pair.New is asserted non-null below.
  WriteDefinition("pair", Element("Pair.Old", "plugins/pair/libgetdataonly.so") +
                              Element("Pair.New", "plugins\\pair\\libgetdataex.so"));
  // The definition file's name in another case counts as well.
  InstallPlugin("lower", "both", "Lower");
  // Lower.Call is still bound below, so the definition file is found whatever its case.
  QFile::rename(PluginFolder("lower") + "/ScriptEngine.xml",
                PluginFolder("lower") + "/scriptengine.xml");
  // Left out: no library, no definition file, a hidden folder.
  WriteDefinition("nolibrary", Element("No.Library", "plugins/nolibrary/libboth.so"));
  InstallLibrary("nodefinition", "both");
  InstallPlugin(".hidden", "both", "Hidden");
  Open();

  // Pair's two libraries and lower's one. Folders without a library or without a definition file,
  // and the hidden folder, contribute none.
  EXPECT_EQ(Cache().Count(), 3);
  TScriptPluginFunction* old = PluginFunction(Engine(), "Pair.Old");
  TScriptPluginFunction* fresh = PluginFunction(Engine(), "Pair.New");
  ASSERT_TRUE(old && fresh);
  // Each library gets its own plugin, even when both share one folder.
  EXPECT_NE(old->Plugin(), fresh->Plugin());
  // The title is what the library's GetID wrote: "test plugin" followed by its variant.
  EXPECT_EQ(old->Title(), "test plugin getdataonly");
  EXPECT_NE(PluginFunction(Engine(), "Lower.Call"), nullptr);
  EXPECT_EQ(PluginFunction(Engine(), "No.Library"), nullptr);
  EXPECT_EQ(PluginFunction(Engine(), "Hidden.Call"), nullptr);

  TScriptEngineTree tree;
  EXPECT_EQ(GetPlugins(tree, Engine(), Cache(), true, {}), 2);
  // Listed in name order, with the hidden folder left out, so the indexes below follow the
  // comment's order.
  const std::vector<TPluginFolder> folders = FindPluginFolders(App());
  ASSERT_EQ(folders.size(), 4u);  // lower, nodefinition, nolibrary, pair
  EXPECT_TRUE(folders[0].Usable());
  EXPECT_EQ(folders[1].Libraries, QStringList({"libboth.so"}));
  // Nodefinition has a library but no definition file; nolibrary has the reverse. Neither is
  // usable.
  EXPECT_FALSE(folders[1].Usable());
  EXPECT_FALSE(folders[2].Usable());
  // Sorted by name, not in the order the libraries were installed.
  EXPECT_EQ(folders[3].Libraries, QStringList({"libgetdataex.so", "libgetdataonly.so"}));
}

TEST_F(PluginLoading, ElementsNamingOneLibraryShareIt) {
  InstallLibrary("shared", "getdataonly");
  // The second element spells the library in other cases: one plugin serves both.
  WriteDefinition("shared", Element("Shared.One", "plugins/shared/libgetdataonly.so") +
                                Element("Shared.Two", "PLUGINS/Shared/LIBGETDATAONLY.SO"));
  Open();
  TScriptPluginFunction* one = PluginFunction(Engine(), "Shared.One");
  TScriptPluginFunction* two = PluginFunction(Engine(), "Shared.Two");
  ASSERT_TRUE(one && two);
  // The two targets differ only in case yet resolve to one plugin, and the cache holds a single
  // library.
  EXPECT_EQ(one->Plugin(), two->Plugin());
  EXPECT_EQ(Cache().Count(), 1);
  // Only the element that loaded the library carries its identification.
  EXPECT_EQ(one->Title(), "test plugin getdataonly");
  EXPECT_EQ(two->Title(), "");
  // Both functions reach one library: one Init, no clean-up, and calls 1 then 2. The results
  // concatenate to "1.0.1" + "1.0.2".
  EXPECT_EQ(Eval("%Shared.One(count)%Shared.Two(count)"), "1.0.11.0.2");
}

TEST_F(PluginLoading, ALibraryThatDoesNotLoadIsLoggedOnceAndItsFunctionsDropped) {
  ASSERT_TRUE(QDir().mkpath(PluginFolder("broken")));
  QFile junk(PluginFolder("broken") + "/libbroken.so");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a shared object");
  junk.close();
  WriteDefinition("broken", Element("Broken.One", "plugins/broken/libbroken.so") +
                                Element("Broken.Two", "plugins/broken/libbroken.so") +
                                Element("Broken.Missing", "plugins/broken/libmissing.so"));
  Open();
  EXPECT_EQ(PluginFunction(Engine(), "Broken.One"), nullptr);
  EXPECT_EQ(PluginFunction(Engine(), "Broken.Two"), nullptr);
  const QStringList failures = Log().filter("Plugin loader: ");
  // One entry for libbroken.so, although two elements name it, and one for the file that does not
  // exist.
  ASSERT_EQ(failures.size(), 2) << Log().join('\n').toStdString();
  // The message starts with the absolute library path, then CRLF, then "Error code".
  EXPECT_TRUE(failures[0].startsWith("Plugin loader: " + PluginFolder("broken") +
                                     "/libbroken.so\r\nError code "))
      << failures[0].toStdString();
  EXPECT_TRUE(failures[0].contains("libbroken.so: ")) << failures[0].toStdString();  // dlerror()
  EXPECT_TRUE(failures[1].contains("libmissing.so"));
  // Both stay in the cache with their reason, so they are not tried again.
  ASSERT_EQ(Cache().Count(), 2);
  // Item(0) is the junk library. A null handle together with a kept error keeps it from being
  // loaded again.
  EXPECT_EQ(Cache().Item(0)->Handle(), nullptr);
  EXPECT_FALSE(Cache().Item(0)->LoadError().isEmpty());
  // A call to an unbound function evaluates to nothing and leaves the surrounding text intact.
  EXPECT_EQ(Eval("a%Broken.One(x)b"), "ab");
}

TEST_F(PluginLoading, ALibraryWithoutExportsDoesNothing) {
  // The noexports variant exports only TestPluginVariant.
  InstallLibrary("bare", "noexports");
  WriteDefinition("bare", Element("Bare.Call", "plugins/bare/libnoexports.so") +
                              Element("Bare.Command", "plugins/bare/libnoexports.so:Shout",
                                      "etPluginScriptFunctionImplementation"));
  Open();
  TScriptPluginFunction* bare = PluginFunction(Engine(), "Bare.Call");
  ASSERT_NE(bare, nullptr);
  // Without GetID there is no identification text.
  EXPECT_EQ(bare->Title(), "");
  // A command whose export is missing is not bound.
  EXPECT_EQ(PluginFunction(Engine(), "Bare.Command"), nullptr);
  EXPECT_EQ(Eval("[%Bare.Call(abc)]"), "[]");
  Engine().CleanUpPluginUsage();
  // Clean-up without a CleanUp export still works, and the later call, lacking GetData, again
  // yields nothing.
  EXPECT_EQ(Eval("[%Bare.Call(abc)]"), "[]");
}

TEST_F(PluginLoading, HelpPageOfTheLanguageOrTheDefault) {
  InstallPlugin("helped", "getdataonly", "Helped");
  Open();
  TPlugin* plugin = PluginFunction(Engine(), "Helped.Call")->Plugin();
  const std::vector<TLanguage> languages = {{"Deutsch", "hilfe.htm", {}, {}, "DE"},
                                            {"English", "info_EN.htm", {}, {}, "EN"}};
  TConfigApplication application;
  application.SetLanguage("Deutsch");
  const QString folder = QDir(PluginFolder("helped")).absolutePath() + "/";
  // No hilfe.htm exists yet, so help.htm in the plugin folder is returned, even though that file
  // is not present either.
  EXPECT_EQ(plugin->GetHelpFile(languages, application), folder + "help.htm");
  QFile page(folder + "hilfe.htm");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  // Once the language's page exists, it takes precedence.
  EXPECT_EQ(plugin->GetHelpFile(languages, application), folder + "hilfe.htm");
  application.SetLanguage("English");
  // English names info_EN.htm, which is absent, so the default is returned.
  EXPECT_EQ(plugin->GetHelpFile(languages, application), folder + "help.htm");
}

}  // namespace
