/*
 * Tests TScriptEngineTree::ReadFromXML, which reads a script-engine definition file and registers
 * each element under its EvaluationString name. An element is bound to a named handler from the
 * application, a function from a controller library, or a plugin export. The fixture writes the
 * XML to a temporary file and passes a stub application, an optional device and plugin binder, a
 * template, and a lambda that collects log lines. Each test then looks names up with Find and
 * checks the bound pointers, modes, parameter lists, function-tree placement and logged binding
 * failures.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "platform/xmllimits.h"
#include "script/scriptenginetree.h"
#include "script/scriptlibrarybinding.h"

namespace {

// The engine's side of binding: a few named handlers that return their name.
class TTestApplication : public TScriptApplication {
 public:
  // Names the stub can resolve, all lower case; FindScriptHandler lowers the requested name, so a
  // Target's case does not matter.
  std::set<QString> Handlers{"evaluatestrcopy", "evaluatepos"};
  // Lets the shipped-file test bind every name without listing each handler.
  bool AcceptEveryHandler = false;

  // An unknown name returns an empty function, which the reader reports as a binding failure. A
  // known name returns a lambda that yields the lower-cased key, so a test can see which handler
  // was bound by calling it.
  TScriptInternalFunctionPointer FindScriptHandler(QStringView AName) override {
    const QString key = AName.toString().toLower();
    if (!AcceptEveryHandler && !Handlers.count(key)) return {};
    return [key](QStringView&, bool, bool) { return key; };
  }
  // Only "ShowHelp", in any case, gets a handler; a function-tree leaf naming it therefore reports
  // a handler.
  TFunctionTreeHandler FindFunctionTreeHandler(QStringView AName) override {
    if (AName.compare(u"ShowHelp", Qt::CaseInsensitive) != 0) return {};
    return [](TFunctionTreeLeaf*, TFunctionTreeHandlerNotificationType) { return true; };
  }
  // Relative plugin paths are resolved against this directory, as the requested
  // "/opt/pixmora/plugins/good/libgood.so" shows.
  QString ApplicationDirectory() const override { return QStringLiteral("/opt/pixmora"); }
};

// One call of the reader's log callback: source, message text and kind.
struct TLogLine {
  QString Source, Text;
  TLogInterfaceEntryKind Kind;
};

class ScriptDefinitionReader : public ::testing::Test {
 protected:
  // Overwrites scriptengine.xml in the temporary folder with AXml and reads it into the fixture's
  // tree and template. Log lines go to fLog, and the reader's result is returned.
  bool Read(const QString& AXml, TScriptFunctionImplementationProvider* ADevice = nullptr,
            TScriptPluginBinder* APlugins = nullptr) {
    const QString path = fDir.filePath(QStringLiteral("scriptengine.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AXml.toUtf8());
    file.close();
    return fTree.ReadFromXML(&fApplication, APlugins, &fTemplate, ADevice, path,
                             [this](const QString& s, const QString& t, TLogInterfaceEntryKind k) {
                               fLog.push_back({s, t, k});
                             });
  }
  // Wraps element markup in an XML declaration and the ScriptEngine root element.
  static QString Doc(const QString& AElements) {
    return QStringLiteral("<?xml version=\"1.0\"?><ScriptEngine>") + AElements +
           QStringLiteral("</ScriptEngine>");
  }

  QTemporaryDir fDir;
  TScriptEngineTree fTree;
  TTestApplication fApplication;
  TScriptTemplate fTemplate;
  std::vector<TLogLine> fLog;
};

TEST_F(ScriptDefinitionReader, BindsTargetsWithoutRegardToCase) {
  Read(Doc(R"(
    <element Type="etFunction" Target="evaluatestrcopy" Mode="[pmTextMode, pmGfxMode]">
      <EVALUATIONSTRING Obsolete="True">Str.Copy</EVALUATIONSTRING>
      <Parameter Name="Text"/>
      <Parameter Name="Start" Format="pfNumeric" Mode="pmTextMode,pmGfxMode"/>
      <Body>{ }</Body>
      <Documentation Source="functions.html#Str.Copy"/>
    </element>
    <Element Type="etFunction" Target="EvaluatePos" Obsolete="True">
      <EvaluationString>Str.Pos</EvaluationString>
    </Element>)"));
  auto* copy = fTree.Find<TScriptInternalFunction>(u"Str.Copy");
  ASSERT_NE(copy, nullptr);
  QStringView rest;
  // Calling the bound pointer returns the stub's key, showing that the Target "evaluatestrcopy"
  // matched.
  EXPECT_EQ(copy->MethodPointer(rest, false, false), QStringLiteral("evaluatestrcopy"));
  EXPECT_EQ(copy->Mode(), (TScriptBaseFunctionParameterModeSet{pmTextMode, pmGfxMode}));
  EXPECT_TRUE(copy->Obsolete());
  EXPECT_EQ(copy->Body(), QStringLiteral("{ }"));
  EXPECT_EQ(copy->Documentation, QStringLiteral("functions.html#Str.Copy"));
  // "Text" exists in the default modes; "Start" as two separate objects.
  EXPECT_EQ(copy->ParameterList(pmHeaderMode).Count(), 1);
  ASSERT_EQ(copy->ParameterList(pmTextMode).Count(), 2);
  ASSERT_EQ(copy->ParameterList(pmGfxMode).Count(), 2);
  EXPECT_EQ(copy->ParameterList(pmCodeMode).Count(), 0);
  auto* textStart = copy->ParameterList(pmTextMode).Item(1);
  auto* gfxStart = copy->ParameterList(pmGfxMode).Item(1);
  EXPECT_NE(textStart, gfxStart);
  EXPECT_EQ(textStart->Mode(), pmTextMode);
  EXPECT_EQ(gfxStart->Mode(), pmGfxMode);
  EXPECT_EQ(gfxStart->Format, pfNumeric);
  EXPECT_EQ(gfxStart->Name, QStringLiteral("Start"));

  // "Obsolete" counts only on the EvaluationString element.
  auto* pos = fTree.Find<TScriptInternalFunction>(u"Str.Pos");
  ASSERT_NE(pos, nullptr);
  EXPECT_FALSE(pos->Obsolete());
  EXPECT_EQ(pos->Mode(),
            (TScriptBaseFunctionParameterModeSet{pmHeaderMode, pmTextMode, pmGfxMode}));
  EXPECT_TRUE(fLog.empty());
}

// Seven elements produce three log lines. A missing handler, a controller function read without a
// device, and a plugin implementation whose Target has no ':' each log a failure. The repeated
// Str.Copy is dropped silently, keeping the first parameters and empty body. A plugin without a
// binder and an unknown Type are skipped without a message.
TEST_F(ScriptDefinitionReader, ReportsBindingFailuresAndKeepsFirstDefinition) {
  // Each failure line starts with this text, followed by the element's name in parentheses.
  fTree.BindingScriptElementFailedText = QStringLiteral("Binding failed");
  Read(Doc(R"(
    <Element Type="etFunction" Target="EvaluateNothing"><EvaluationString>No.Such</EvaluationString></Element>
    <Element Type="etFunction" Target="EvaluateStrCopy"><EvaluationString>Str.Copy</EvaluationString>
      <Parameter Name="First"/></Element>
    <Element Type="etFunction" Target="EvaluatePos"><EvaluationString>Str.Copy</EvaluationString>
      <Parameter Name="Second"/><Body>ignored</Body></Element>
    <Element Type="etControllerScriptFunctionImplementation" Target="Version">
      <EvaluationString>LCD.Version</EvaluationString></Element>
    <Element Type="etPluginScriptFunctionImplementation" Target="nocolon">
      <EvaluationString>Plugin.X</EvaluationString></Element>
    <Element Type="etPlugin" Target="plugins/a/liba.so"><EvaluationString>Plugin.A</EvaluationString></Element>
    <Element Type="Unknown"><EvaluationString>Nothing</EvaluationString></Element>)"));
  EXPECT_EQ(fTree.Find(u"No.Such"), nullptr);
  auto* copy = fTree.Find<TScriptInternalFunction>(u"Str.Copy");
  ASSERT_NE(copy, nullptr);
  QStringView rest;
  EXPECT_EQ(copy->MethodPointer(rest, false, false), QStringLiteral("evaluatestrcopy"));
  ASSERT_EQ(copy->ParameterList(pmTextMode).Count(), 1);
  EXPECT_EQ(copy->ParameterList(pmTextMode).Item(0)->Name, QStringLiteral("First"));
  EXPECT_TRUE(copy->Body().isEmpty());
  EXPECT_EQ(fTree.Find(u"Plugin.A"), nullptr);  // no plugin cache: unbound, no message
  EXPECT_EQ(fTree.Find(u"Nothing"), nullptr);

  ASSERT_EQ(fLog.size(), 3u);
  // Binding failures are logged as errors with an empty source.
  EXPECT_EQ(fLog[0].Text, QStringLiteral("Binding failed (No.Such)"));
  EXPECT_EQ(fLog[0].Kind, ekError);
  EXPECT_TRUE(fLog[0].Source.isEmpty());
  EXPECT_EQ(fLog[1].Text, QStringLiteral("Binding failed (LCD.Version)"));
  EXPECT_EQ(fLog[2].Text, QStringLiteral("Binding failed (nocolon -> Plugin.X)"));
}

// The loaded controller library, as the definition reader sees it.
class TTestDevice : public TScriptFunctionImplementationProvider {
 public:
  static const char16_t* PIXMORA_CALL Version(const TScriptFunctionImplementationParameter*) {
    return u"1.0";
  }
  TScriptFunctionImplementation GetScriptFunctionImplementation(const QString& AName) override {
    return AName == u"Version" ? &Version : nullptr;
  }
  QString LibraryPath() const override {
    return QStringLiteral("/opt/pixmora/controller/x/libx.so");
  }
  QString Filename() const override { return QStringLiteral("libx.so"); }
};

// A failed controller binding names the library file and the "target -> name" pair. After that,
// removing by element class deletes the bound controller functions from the tree.
TEST_F(ScriptDefinitionReader, BindsControllerFunctions) {
  TTestDevice device;
  Read(Doc(R"(
    <Element Type="etControllerScriptFunctionImplementation" Target="Version">
      <EvaluationString>LCD.Version</EvaluationString></Element>
    <Element Type="etControllerScriptFunctionImplementation" Target="Missing">
      <EvaluationString>LCD.Missing</EvaluationString></Element>)"),
       &device);
  auto* version = fTree.Find<TControllerScriptFunctionImplementationFunction>(u"LCD.Version");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->ImplementationPointer, &TTestDevice::Version);
  EXPECT_EQ(version->ImplementationLibraryPath, device.LibraryPath());
  ASSERT_EQ(fLog.size(), 1u);
  EXPECT_TRUE(fLog[0].Text.endsWith(QStringLiteral("(libx.so, Missing -> LCD.Missing)")));

  // Matches elements by their class info rather than by name.
  TScriptEngineMatchParameter controllerFunctions;
  controllerFunctions.Option = {moElementClass};
  controllerFunctions.ElementClass = &TControllerScriptFunctionImplementationFunction::ClassInfo;
  fTree.Remove(controllerFunctions);
  EXPECT_EQ(fTree.Find(u"LCD.Version"), nullptr);
}

// A plugin cache that knows one library with one export.
class TTestPlugins : public TScriptPluginBinder {
 public:
  static const char16_t* PIXMORA_CALL Run(const TScriptFunctionImplementationParameter*) {
    return u"";
  }
  QStringList Requested;
  TPlugin* AcquirePlugin(const QString& ALibraryPath, QString& ATitle) override {
    Requested << ALibraryPath;
    if (!ALibraryPath.endsWith(u"libgood.so")) return nullptr;
    ATitle = QStringLiteral("Good plugin");
    return reinterpret_cast<TPlugin*>(this);
  }
  TScriptFunctionImplementation GetPluginExport(TPlugin*, const QString& AName) override {
    return AName == u"Run" ? &Run : nullptr;
  }
};

// The backslashes in the first Target come out as '/' and the path is joined to the application
// directory. An implementation Target has the form "library:export". A missing export or an
// unacquired library leaves the name unregistered without any log line.
TEST_F(ScriptDefinitionReader, BindsPluginFunctionsRelativeToTheApplication) {
  TTestPlugins plugins;
  Read(Doc(R"(
    <Element Type="etPlugin" Target="plugins\good\libgood.so"><EvaluationString>Good.Data</EvaluationString></Element>
    <Element Type="etOldPlugin" Target="plugins/good/libgood.so"><EvaluationString>Good.Old</EvaluationString></Element>
    <Element Type="etPluginScriptFunctionImplementation" Target="plugins/good/libgood.so:Run">
      <EvaluationString>Good.Run</EvaluationString></Element>
    <Element Type="etPluginScriptFunctionImplementation" Target="plugins/good/libgood.so:Walk">
      <EvaluationString>Good.Walk</EvaluationString></Element>
    <Element Type="etPlugin" Target="plugins/bad/libbad.so"><EvaluationString>Bad.Data</EvaluationString></Element>)"),
       nullptr, &plugins);
  auto* data = fTree.Find<TScriptPluginFunction>(u"Good.Data");
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->Bound());
  EXPECT_EQ(data->Title(), QStringLiteral("Good plugin"));
  EXPECT_NE(fTree.Find<TScriptOldPluginFunction>(u"Good.Old"), nullptr);
  auto* run = fTree.Find<TScriptPluginScriptCommandImplementationFunction>(u"Good.Run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->ImplementationPointer(), &TTestPlugins::Run);
  EXPECT_EQ(fTree.Find(u"Good.Walk"), nullptr);  // export missing: unbound
  EXPECT_EQ(fTree.Find(u"Bad.Data"), nullptr);
  EXPECT_EQ(plugins.Requested.first(), QStringLiteral("/opt/pixmora/plugins/good/libgood.so"));
  EXPECT_TRUE(fLog.empty());
}

// Block code is stored with its entity line breaks, and Compile(2) writes them as CR LF. Template
// code keeps plain "\n". Function-tree leaves take their name from a Name attribute or a Name
// child element and point back to their element. Branches with the same name, such as the two
// "Text" branches, merge into one.
TEST_F(ScriptDefinitionReader, BlocksSnippetsTemplateAndFunctionTree) {
  Read(Doc(R"(
    <Element Type="etScriptBlock"><EvaluationString>#Header</EvaluationString>
      <Code>#Header&#10;&#10;#EndHeader</Code>
      <FunctionTree><Branch Name="Blocks"><Leaf Name="#Header" Handler="showhelp"/></Branch></FunctionTree></Element>
    <Element Type="etFunction" Target="EvaluateStrCopy"><EvaluationString>Str.Copy</EvaluationString>
      <FunctionTree><Branch Name="Text"><Branch Name="Str"><Leaf><Name>Copy</Name></Leaf></Branch></Branch></FunctionTree></Element>
    <Element Type="etScriptCode"><Code>%Common.CreateNewLine()</Code>
      <FunctionTree><Branch Name="Text"><Leaf Name="New line"/></Branch></FunctionTree></Element>
    <Element Type="etScriptTemplate"><Code>#TextMode&#10;#EndTextMode</Code></Element>)"));
  auto* header = fTree.Find<TScriptBlock>(u"#Header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Compile(2), QStringLiteral("#Header\r\n\r\n#EndHeader"));
  EXPECT_EQ(fTemplate.Code, QStringLiteral("#TextMode\n#EndTextMode"));

  TFunctionTreeBranch* root = fTree.FunctionTree().Root();
  // The root holds only "Blocks" and "Text", because the snippet's "Text" branch joins the one
  // from Str.Copy.
  ASSERT_EQ(root->SubBranchList().Count(), 2);
  TFunctionTreeBranch* blocks = root->SubBranchList().Find(QStringLiteral("Blocks"));
  ASSERT_NE(blocks, nullptr);
  auto* headerLeaf = static_cast<TFunctionTreeLeaf*>(blocks->Leaf);
  EXPECT_EQ(headerLeaf->Name(), QStringLiteral("#Header"));
  EXPECT_EQ(headerLeaf->ScriptEngineElement, header);
  // The leaf's Handler="showhelp" was bound through FindFunctionTreeHandler without regard to
  // case.
  EXPECT_TRUE(headerLeaf->Handler());

  TFunctionTreeBranch* text = root->SubBranchList().Find(QStringLiteral("Text"));
  ASSERT_NE(text, nullptr);
  TFunctionTreeBranch* str = text->SubBranchList().Find(QStringLiteral("Str"));
  ASSERT_NE(str, nullptr);
  auto* copyLeaf = static_cast<TFunctionTreeLeaf*>(str->Leaf);
  EXPECT_EQ(copyLeaf->Name(), QStringLiteral("Copy"));
  EXPECT_EQ(copyLeaf->ScriptEngineElement, fTree.Find(u"Str.Copy"));
  // The snippet is shown in the tree but not registered as a name.
  auto* snippetLeaf = static_cast<TFunctionTreeLeaf*>(text->Leaf);
  ASSERT_NE(snippetLeaf, nullptr);
  auto* snippet = dynamic_cast<TScriptCode*>(snippetLeaf->ScriptEngineElement);
  ASSERT_NE(snippet, nullptr);
  EXPECT_EQ(snippet->Code, QStringLiteral("%Common.CreateNewLine()"));
}

// An unknown mode name makes the read return false and stops it at that element. A truncated
// document registers nothing, while a missing file returns true even with null arguments and no
// log callback.
TEST_F(ScriptDefinitionReader, MalformedInputEndsTheReadingKeepingWhatCameBefore) {
  // An unknown mode name stops the file; the entry before it stays.
  EXPECT_FALSE(Read(Doc(R"(
    <Element Type="etFunction" Target="EvaluateStrCopy"><EvaluationString>Str.Copy</EvaluationString></Element>
    <Element Type="etFunction" Target="EvaluatePos" Mode="pmTextMode,pmNoSuchMode">
      <EvaluationString>Str.Pos</EvaluationString></Element>
    <Element Type="etScriptBlock"><EvaluationString>#After</EvaluationString></Element>)")));
  EXPECT_NE(fTree.Find(u"Str.Copy"), nullptr);
  EXPECT_EQ(fTree.Find(u"Str.Pos"), nullptr);
  EXPECT_EQ(fTree.Find(u"#After"), nullptr);

  // A truncated file registers nothing; a missing file is quietly ignored.
  const int before = fTree.LeafCount();
  EXPECT_FALSE(Read(QStringLiteral("<ScriptEngine><Element Type=\"etScriptBlock\"><Evaluation")));
  EXPECT_EQ(fTree.LeafCount(), before);
  EXPECT_TRUE(fTree.ReadFromXML(&fApplication, nullptr, nullptr, nullptr,
                                fDir.filePath(QStringLiteral("missing.xml")), {}));

  // Elements nested past the limit refuse the whole file, also the entries before them.
  QString deep;
  for (int i = 0; i < pixmora::platform::MaxXmlDepth; ++i)
    deep = QStringLiteral("<Branch>") + deep + QStringLiteral("</Branch>");
  EXPECT_FALSE(Read(Doc(
      R"(<Element Type="etScriptBlock"><EvaluationString>#Before</EvaluationString></Element>
         <Element Type="etScriptBlock"><FunctionTree>)" +
      deep + "</FunctionTree></Element>")));
  EXPECT_EQ(fTree.Find(u"#Before"), nullptr);
  EXPECT_EQ(fTree.LeafCount(), before);
}

// Without an application, nothing is registered, not even a script block.
TEST_F(ScriptDefinitionReader, WithoutTheApplicationNoNamesAreBound) {
  const QString path = fDir.filePath(QStringLiteral("x.xml"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      Doc(R"(<Element Type="etScriptBlock"><EvaluationString>#X</EvaluationString></Element>)")
          .toUtf8());
  file.close();
  fTree.ReadFromXML(nullptr, nullptr, nullptr, nullptr, path, {});
  EXPECT_EQ(fTree.Find(u"#X"), nullptr);
}

// The shipped definition file names every built-in; with all handlers present
// every name binds, and every name has its place in the function tree.
TEST_F(ScriptDefinitionReader, ShippedDefinitionFileIsComplete) {
  // With every handler accepted, any log line would point at an element the reader cannot bind for
  // other reasons.
  fApplication.AcceptEveryHandler = true;
  const QString path = QStringLiteral(PIXMORA_APP_DIR "/data/scriptengine.xml");
  ASSERT_TRUE(QFile::exists(path));
  ASSERT_TRUE(
      fTree.ReadFromXML(&fApplication, nullptr, &fTemplate, nullptr, path,
                        [this](const QString& s, const QString& t, TLogInterfaceEntryKind k) {
                          fLog.push_back({s, t, k});
                        }));
  EXPECT_TRUE(fLog.empty());
  for (const char16_t* name :
       {u"If", u"For", u"While", u"Var.Def", u"Common.CreateNewLine", u"Format.AlignLeft",
        u"Format.AlignCenter", u"Format.AlignRight", u"Convert.ToChar", u"Str.Copy",
        u"Player.Spectrum", u"Message.Count", u"Gfx.Clear", u"Math.Pi"})
    EXPECT_NE(fTree.Find<TScriptInternalFunction>(name), nullptr)
        << QString::fromUtf16(name).toStdString();
  for (const char16_t* block : {u"#Header", u"#EndHeader", u"#TextMode", u"#EndTextMode",
                                u"#GfxMode", u"#EndGfxMode", u"#Code", u"#EndCode"})
    EXPECT_NE(fTree.Find<TScriptBlock>(block), nullptr);
  EXPECT_TRUE(fTemplate.Code.contains(QStringLiteral("#TextMode")));

  // Every function is shown by exactly one leaf of the function tree.
  int functions = 0, shown = 0;
  // Walks the tree's linked list of leaf references and counts the elements that are internal
  // functions.
  for (TLeafReference* ref = fTree.LeafReference(); ref; ref = ref->Next)
    if (static_cast<TScriptEngineElement*>(ref->Leaf.get())->As<TScriptInternalFunction>())
      ++functions;
  for (TLeafReference* ref = fTree.FunctionTree().LeafReference(); ref; ref = ref->Next) {
    auto* leaf = static_cast<TFunctionTreeLeaf*>(ref->Leaf.get());
    if (leaf->ScriptEngineElement && leaf->ScriptEngineElement->As<TScriptInternalFunction>())
      ++shown;
  }
  // The lower bound keeps an empty or partial definition file from passing the equality check
  // below.
  EXPECT_GT(functions, 140);
  EXPECT_EQ(shown, functions);

  // With no handlers at all, every function is one binding-failure line.
  TScriptEngineTree bare;
  // An application with no handlers, so each internal function in the file should log one failure.
  TTestApplication none;
  none.Handlers.clear();
  int failures = 0;
  bare.ReadFromXML(&none, nullptr, nullptr, nullptr, path,
                   [&](const QString&, const QString&, TLogInterfaceEntryKind) { ++failures; });
  EXPECT_EQ(failures, functions);
}

}  // namespace
