/*
 * Exercises the registry that holds script elements by name, and the code that turns functions and
 * blocks back into text. Elements go in as unique pointers and are looked up by exact name,
 * optionally limited to one class. A newer element of the same name hides the older one until it
 * is removed. Removal takes either one element or a match parameter whose Option set picks the
 * fields to compare. The later tests cover wildcard patterns, splitting names at dots, compiling
 * parameter lists for each target and reformatting code for the editor.
 */
#include "script/scriptenginetree.h"

#include <gtest/gtest.h>

namespace {

// Builds a T with the given flags and hands it to the tree. The returned raw pointer stays owned
// by the tree and is valid only while the tree holds the element; a refused Add is recorded as a
// failure.
template <typename T>
T* Make(TScriptEngineTree& ATree, const QString& AName, bool AUserDefined = false,
        bool AGlobal = false, int AContext = 0) {
  auto* element = new T;
  element->SetName(AName);
  element->UserDefined = AUserDefined;
  element->Global = AGlobal;
  element->ContextID = AContext;
  EXPECT_TRUE(ATree.Add(std::unique_ptr<T>(element)));
  return element;
}

TEST(ScriptEngineTree, NewerElementHidesOlderUntilRemoved) {
  TScriptEngineTree tree;
  auto* older = Make<TScriptVariable>(tree, "x");
  auto* newer = Make<TScriptVariable>(tree, "x");
  EXPECT_EQ(tree.Find(u"x"), newer);
  tree.Remove(newer);
  EXPECT_EQ(tree.Find(u"x"), older);
  tree.Remove(older);
  EXPECT_EQ(tree.Find(u"x"), nullptr);
}

// Lookup compares whole names by full 16-bit code unit: a different case, a prefix or a longer
// name all miss.
TEST(ScriptEngineTree, FindIsExactAndCaseSensitive) {
  TScriptEngineTree tree;
  auto* align = Make<TScriptInternalFunction>(tree, "Format.AlignRight");
  auto* a = Make<TScriptVariable>(tree, QString(QChar(0x0041)));
  auto* aStroke = Make<TScriptVariable>(tree, QString(QChar(0x0141)));  // same low byte
  EXPECT_EQ(tree.Find(u"Format.AlignRight"), align);
  EXPECT_EQ(tree.Find(u"Format.alignright"), nullptr);
  EXPECT_EQ(tree.Find(u"Format.Align"), nullptr);  // a prefix is no name
  EXPECT_EQ(tree.Find(u"Format.AlignRightX"), nullptr);
  EXPECT_EQ(tree.Find(QString(QChar(0x0041))), a);
  EXPECT_EQ(tree.Find(QString(QChar(0x0141))), aStroke);
  EXPECT_EQ(tree.Find(u""), nullptr);
}

// Plain Find ignores the class and returns the newest element. Find<T> passes over newer elements
// that are not a T and accepts classes derived from T.
TEST(ScriptEngineTree, FindWithRequiredClassSkipsOtherKinds) {
  TScriptEngineTree tree;
  auto* variable = Make<TScriptVariable>(tree, "v");
  auto* list = Make<TScriptList>(tree, "v");
  EXPECT_EQ(tree.Find(u"v"), list);
  EXPECT_EQ(tree.Find<TScriptVariable>(u"v"), variable);
  EXPECT_EQ(tree.Find<TScriptColor>(u"v"), nullptr);
  auto* controller = Make<TControllerScriptFunctionImplementationFunction>(tree, "c");
  EXPECT_EQ(tree.Find<TScriptFunctionImplementationFunction>(u"c"), controller);  // derived
  EXPECT_EQ(tree.Find<TScriptBaseFunction>(u"c"), controller);
}

TEST(ScriptEngineTree, EmptyNameIsRefused) {
  TScriptEngineTree tree;
  const int before = tree.LeafCount();
  // A refused element is reported by a nullptr result and never counts as a leaf.
  EXPECT_EQ(tree.Add(std::make_unique<TScriptVariable>()), nullptr);
  EXPECT_EQ(tree.LeafCount(), before);
}

TEST(ScriptEngineTree, RemoveByCriteria) {
  TScriptEngineTree tree;
  Make<TScriptInternalFunction>(tree, "Str.Copy");
  Make<TScriptVariable>(tree, "Tmp1", true, false, 0);
  Make<TScriptVariable>(tree, "Tmp", true, false, 1);
  Make<TScriptVariable>(tree, "xTmpy", true, true, 1);
  Make<TScriptList>(tree, "keep", true, true, 0);
  // The tree starts with the two predefined colours; with Str.Copy that makes three leaves that
  // are not user-defined.
  const int builtins = 3;  // Str.Copy and the colours "0" and "1"
  ASSERT_EQ(tree.LeafCount(), builtins + 4);

  TScriptEngineMatchParameter depth1;
  // Only fields named in Option are compared. Global is left unset, yet the global xTmpy survives,
  // so the default asks for non-global elements; Tmp1 stays because its ContextID is 0.
  depth1.Option = {moContextID, moGlobal, moUserDefined};
  depth1.ContextID = 1;
  depth1.UserDefined = true;
  tree.Remove(depth1);  // only the non-global element of depth 1
  EXPECT_EQ(tree.Find(u"Tmp"), nullptr);
  EXPECT_NE(tree.Find(u"xTmpy"), nullptr);

  TScriptEngineMatchParameter pattern;
  // moElementClass limits the removal to TScriptVariable, so only variables whose names fit the
  // pattern go: Tmp1 and xTmpy.
  pattern.Option = {moNameWithPattern, moElementClass};
  pattern.Name = QStringLiteral("*Tmp");
  pattern.ElementClass = &TScriptVariable::ClassInfo;
  tree.Remove(pattern);  // "*Tmp" finds the part anywhere
  EXPECT_EQ(tree.Find(u"xTmpy"), nullptr);
  EXPECT_EQ(tree.Find(u"Tmp1"), nullptr);

  TScriptEngineMatchParameter userDefined;
  userDefined.Option = {moUserDefined};
  userDefined.UserDefined = true;
  // This also removes the user-defined list keep; the builtins carry no flag and stay.
  tree.Remove(userDefined);
  EXPECT_EQ(tree.LeafCount(), builtins);
  EXPECT_NE(tree.Find(u"Str.Copy"), nullptr);
  EXPECT_NE(tree.Find<TScriptColor>(u"0"), nullptr);
  EXPECT_NE(tree.Find<TScriptColor>(u"1"), nullptr);
}

// Without a star the pattern must equal the whole name, a trailing star allows any suffix and a
// leading star any prefix, case sensitively. Parts are only checked for presence, so "*a*b" fits
// "ba".
TEST(ScriptEngineTree, PatternTest) {
  struct {
    const char16_t* Name;
    const char16_t* Pattern;
    bool Matches;
  } cases[] = {
      {u"Tmp1", u"Tmp*", true},  {u"Tmp", u"Tmp*", true},
      {u"xTmp", u"Tmp*", false}, {u"xTmpy", u"*Tmp", true},
      {u"Tmp", u"Tmp", true},    {u"Tmpx", u"Tmp", false},
      {u"abc", u"*", true},      {u"a1b", u"a*b", true},
      {u"ba", u"*a*b", true},  // order unchecked
      {u"tmp1", u"Tmp*", false}, {u"aXb", u"a**b", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TScriptEngineElement::MatchesPattern(c.Name, c.Pattern), c.Matches)
        << QString::fromUtf16(c.Name).toStdString() << " ~ "
        << QString::fromUtf16(c.Pattern).toStdString();
}

// Colour "0" is the background and "1" the foreground. ResetColors undoes any overwrite, for
// example taking {1, 2, 3, 4} back to a Blue of 255.
TEST(ScriptEngineTree, PredefinedColoursSurviveAndReset) {
  TScriptEngineTree tree;
  auto& colors = tree.PredefinedElement();
  EXPECT_EQ(tree.Find<TScriptColor>(u"0"), colors.BackgroundColor);
  EXPECT_EQ(tree.Find<TScriptColor>(u"1"), colors.ForegroundColor);
  EXPECT_TRUE(colors.ForegroundColor->Global);
  EXPECT_EQ(colors.ForegroundColor->Data.Red, 255);
  EXPECT_EQ(colors.ForegroundColor->Data.Alpha, 0);
  colors.ForegroundColor->Data = {1, 2, 3, 4};
  colors.ResetColors();
  EXPECT_EQ(colors.ForegroundColor->Data.Blue, 255);
  EXPECT_EQ(colors.BackgroundColor->Data.Red, 0);

  tree.Remove(colors.ForegroundColor);  // refused: they live as long as the registry
  EXPECT_EQ(tree.Find<TScriptColor>(u"1"), colors.ForegroundColor);

  Make<TScriptVariable>(tree, "v");
  // Reset drops every added element and leaves just the two colours, hence a count of 2.
  tree.Reset();
  EXPECT_EQ(tree.Find(u"v"), nullptr);
  EXPECT_EQ(tree.Find<TScriptColor>(u"1"), tree.PredefinedElement().ForegroundColor);
  EXPECT_EQ(tree.LeafCount(), 2);
}

// Names split at every dot, and empty parts before or between dots are kept, but "abc." yields
// only {"abc"}. Without a list GetNamespace returns false; an empty name also returns false and
// empties the list.
TEST(ScriptEngineTree, NamespaceFollowsTheName) {
  struct {
    const char16_t* Name;
    QStringList Parts;
  } cases[] = {
      {u"Format.AlignRight", {"Format", "AlignRight"}},
      {u"a..b", {"a", "", "b"}},
      {u"abc.", {"abc"}},
      {u".x", {"", "x"}},
      {u"plain", {"plain"}},
  };
  for (const auto& c : cases) {
    QStringList parts;
    EXPECT_TRUE(TScriptEngineElement::GetNamespace(c.Name, &parts));
    EXPECT_EQ(parts, c.Parts);
  }
  EXPECT_FALSE(TScriptEngineElement::GetNamespace(u"x", nullptr));
  QStringList none{"stale"};
  EXPECT_FALSE(TScriptEngineElement::GetNamespace(u"", &none));
  EXPECT_TRUE(none.isEmpty());

  // Namespace() follows the current name, so renaming gives the new parts.
  TScriptVariable v;
  v.SetName(QStringLiteral("A.B"));
  EXPECT_EQ(v.Namespace(), (QStringList{"A", "B"}));
  v.SetName(QStringLiteral("C"));
  EXPECT_EQ(v.Namespace(), QStringList{"C"});
}

// A function "Format.AlignRight" with Text (string «abc»), Width (numeric «10»)
// and an optional Fill.
void AddAlignParameters(TScriptBaseFunction& AFunction) {
  // Every parameter goes into the text-mode list, and the order of the calls below is the order of
  // the compiled arguments.
  auto add = [&](const char* AName, TScriptBaseFunctionParameterFormat AFormat, const char* AValue,
                 bool AOptional) {
    auto p = std::make_unique<TScriptBaseFunctionParameter>(pmTextMode);
    p->Name = AName;
    p->Format = AFormat;
    p->Value = AValue;
    p->Optional = AOptional;
    AFunction.ParameterList(pmTextMode).Add(std::move(p));
  };
  add("Text", pfString, "abc", false);
  add("Width", pfNumeric, "10", false);
  add("Fill", pfString, " ", true);
}

// The tooltip lists names after a % and marks the optional Fill with *. Intellisense drops both.
// Script code writes values, quoting strings and leaving numbers bare, without Fill. Plugin
// parameters join raw values with commas and include Fill's blank. The graphics mode has its own,
// empty list.
TEST(ScriptEngineTree, CompileFunctionForEachUse) {
  TScriptInternalFunction f;
  AddAlignParameters(f);
  const QString name = QStringLiteral("Format.AlignRight");
  EXPECT_EQ(f.Compile(name, 2, pmTextMode, nullptr, ctToolTip),
            QStringLiteral("%Format.AlignRight(Text, Width, Fill*)"));
  EXPECT_EQ(f.Compile(name, 2, pmTextMode, nullptr, ctIntellisense),
            QStringLiteral("Format.AlignRight(Text, Width)"));
  EXPECT_EQ(f.Compile(name, 2, pmTextMode, nullptr, ctScriptCode),
            QStringLiteral("%Format.AlignRight('abc', 10)"));
  EXPECT_EQ(f.Compile(name, 2, pmTextMode, nullptr, ctPluginParameter),
            QStringLiteral("%Format.AlignRight(abc,10, )"));
  EXPECT_EQ(f.Compile(name, 2, pmGfxMode, nullptr, ctToolTip),
            QStringLiteral("%Format.AlignRight()"));  // no parameters in that mode

  // A value link replaces both name and value; prefixes and suffixes wrap values.
  TScriptBaseFunctionParameterValueLinkList links;
  // The linked text stands in for Text, and script code doubles the quote inside the literal, so
  // it's becomes 'it''s'.
  links.Add(f.ParameterList(pmTextMode).Item(0), QStringLiteral("it's"));
  f.ParameterList(pmTextMode).Item(1)->ValuePrefix = QStringLiteral("<");
  f.ParameterList(pmTextMode).Item(1)->ValueSuffix = QStringLiteral(">");
  EXPECT_EQ(f.Compile(name, 2, pmTextMode, &links, ctScriptCode),
            QStringLiteral("%Format.AlignRight('it''s', <10>)"));

  // The body loses its shared indentation of two and follows the signature, with CR LF line ends.
  f.SetBody(QStringLiteral("  {\n    a\n  }"));
  EXPECT_EQ(f.Compile(name, 2, pmGfxMode, nullptr, ctIntellisense),
            QStringLiteral("Format.AlignRight()\r\n{\r\n  a\r\n}"));
}

// A syntax element prints its name in place, with no comma on either side. A hidden parameter
// appears only in plugin parameters, after a comma.
TEST(ScriptEngineTree, CompileSyntaxElementsAndHiddenParameters) {
  TScriptBaseFunctionParameterList list;
  auto add = [&](const char* AName, TScriptBaseFunctionParameterKind AKind, const char* AValue) {
    auto p = std::make_unique<TScriptBaseFunctionParameter>(pmTextMode);
    p->Name = AName;
    p->Kind = AKind;
    p->Value = AValue;
    p->Format = pfNumeric;
    list.Add(std::move(p));
  };
  add("a", pkDefault, "1");
  add("Then", pkSyntaxElement, "");
  add("b", pkDefault, "2");
  add("h", pkHidden, "secret");
  EXPECT_EQ(list.Compile(ctToolTip, pmTextMode, nullptr), QStringLiteral("aThenb"));
  EXPECT_EQ(list.Compile(ctScriptCode, pmTextMode, nullptr), QStringLiteral("1Then2"));
  EXPECT_EQ(list.Compile(ctPluginParameter, pmTextMode, nullptr), QStringLiteral("1Then2,secret"));
}

// Lines lose the indentation they share, counted after tabs become TabWidth blanks; the text is
// trimmed and joined with CR LF. In the second case the shared prefix is four columns and x sits
// at six, so two blanks remain.
TEST(ScriptEngineTree, FormatCodeForTheEditor) {
  struct {
    const char16_t* Code;
    int TabWidth;
    const char16_t* Expected;
  } cases[] = {
      {u"  one line  ", 2, u"one line"},
      {u"\n\t  if\n\t  {\n\t    x\n\t  }\n", 2, u"if\r\n{\r\n  x\r\n}"},
      {u"a\r\n b", 2, u"a\r\n b"},    // no indentation to remove; CR kept once
      {u"a\n\tb", 4, u"a\r\n    b"},  // tabs become blanks
      {u"x\n", 2, u"x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatScriptCode(QString::fromUtf16(c.Code), c.TabWidth),
              QString::fromUtf16(c.Expected))
        << QString::fromUtf16(c.Code).toStdString();

  // A block compiles through the same formatting, and its blank line stays as an empty line.
  TScriptBlock block;
  block.Code = QStringLiteral("  #Header\n  \n  #EndHeader");
  EXPECT_EQ(block.Compile(2), QStringLiteral("#Header\r\n\r\n#EndHeader"));
}

}  // namespace
