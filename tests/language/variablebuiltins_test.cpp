#include "../support/scriptfixture.h"

namespace {

using VariableBuiltins = TextBlockFixture;

TEST_F(VariableBuiltins, TopLevelDefinitionKeepsItsValueFromFrameToFrame) {
  const QString frame = QStringLiteral("%Var.Def(x = 0)%Var.Def(g, Global = 0)%x()%g()");
  EXPECT_EQ(Eval(frame), "00");
  Eval("%Var.Set(x, 5)%Var.Set(g, 5)");
  EXPECT_EQ(Eval(frame), "55");  // both definitions refused, silently
  EXPECT_TRUE(Errors().isEmpty());
  ChangeScreen();
  EXPECT_EQ(Eval(frame), "05");  // only the global one survives
}

TEST_F(VariableBuiltins, DefinitionValueForms) {
  struct {
    const char* Text;
    const char* Name;
    const char* Value;
  } cases[] = {
      {"%Var.Def(a)", "a", "a"},                       // no "=": its own name
      {"%Var.Def(b, Global)", "b", "b,Global"},        // name, "," and scope, blanks dropped
      {"%Var.Def(c, Local = 'x y')", "c", "x y"},      // any other scope is local
      {"%Var.Def(d = %Math.Add(1, 2))", "d", "3"},     // the value is evaluated
      {"%Var.Def('e' = a = b)", "e", "a=b"},           // split at the first "="
      {"%Var.Def(f = 'p=q')", "f", "p=q"},             // "=" in strings does not split
      {"%Var.Def(%Math.Add(1,1) = two)", "2", "two"},  // computed names
      {"%Var.Def(h = )", "h", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(c.Text), "") << c.Text;
    EXPECT_EQ(Value(c.Name).toStdString(), c.Value) << c.Text;
  }
  EXPECT_TRUE(Tree().Find<TScriptVariable>(u"b")->Global);
  EXPECT_FALSE(Tree().Find<TScriptVariable>(u"c")->Global);
  EXPECT_TRUE(Tree().Find<TScriptVariable>(u"c")->UserDefined);
}

TEST_F(VariableBuiltins, DefinitionErrorsInAScriptCheck) {
  struct {
    const char* Text;
    const char* Error;  // nullptr: nothing reported
  } cases[] = {
      {"%Var.Def(x = 1)%Var.Def(x = 2)", "1,1#Row 1 - Already defined (x)"},
      {"%List.Def(L)%List.Def(L)", "1,1#Row 1 - Could not register the script element L"},
      {"%Func.Def(F = a)%Func.Def(F = b)", "1,1#Row 1 - Could not register the script element F"},
      {"%Color.Def(C = 1,2,3)%Color.Def(C = 1)", "1,1#Row 1 - Already defined (C)"},
      {"%Color.Def(1 = 1,2,3)", "1,1#Row 1 - Already defined (1)"},  // the predefined colour
      {"%Var.Def('' = 1)", "1,1#Row 1 - Could not register the script element "},
      {"%List.Def(V)%Var.Def(V = 1)", nullptr},  // another kind: nothing at all
      {"%Var.Def(If = 1)", nullptr},             // a built-in's name
      {"%Var.Def(M = 1)%List.Def(M)", nullptr},
      {"%Var.Def(M)%Color.Def(M = 1,2,3)", nullptr},  // colours only meet colours
  };
  for (const auto& c : cases) {
    ChangeScreen();
    Errors().clear();
    Eval(c.Text, true);
    if (c.Error) {
      ASSERT_EQ(Errors().size(), 1) << c.Text;
      EXPECT_EQ(Errors()[0].toStdString(), c.Error) << c.Text;
    } else {
      EXPECT_TRUE(Errors().isEmpty()) << c.Text << ": " << Errors().join('|').toStdString();
    }
  }
  EXPECT_EQ(Value("If"), "<none>");
  EXPECT_EQ(Value("M"), "M");

  // Outside a check the same refusals are silent.
  Errors().clear();
  Eval("%Var.Def(x = 1)%Var.Def(x = 2)%List.Def(L)%List.Def(L)");
  EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(VariableBuiltins, ErrorRowComesFromTheCallsEntryPosition) {
  std::vector<uint32_t> positions;
  Interpreter().PositionToLine = [&](uint32_t APosition) {
    positions.push_back(APosition);
    return 1;
  };
  Errors().clear();
  // 10 characters, "%List.Def(" at 11..20, "L" at 21, ")" at 22, "%List.Def(" at 23..32.
  Eval("abcdefghij%List.Def(L)%List.Def(L)", true);
  ASSERT_EQ(positions, std::vector<uint32_t>{33});
  EXPECT_EQ(Errors(), QStringList{"2,1#Row 2 - Could not register the script element L"});
}

TEST_F(VariableBuiltins, LocalDefinitionsHideOuterOnesWhileTheCallRuns) {
  Eval("%Var.Def(x = outer)%List.Def(L)%List.Add(L, outer)");
  Eval("%Func.Def(F = %Var.Def(x = inner)%List.Def(L)%List.Add(L, inner)%x()%L(0))");
  EXPECT_EQ(Eval("%F()|%x()|%L(0)"), "innerinner|outer|outer");
  EXPECT_EQ(Items("L"), QStringList{"outer"});

  // A global definition inside a call outlives it, unless a global one exists.
  Eval("%Var.Def(k = 0)%Func.Def(G = %Var.Def(gl, Global = %Math.Add(%k(), 1)))");
  EXPECT_EQ(Eval("%G()%gl()"), "1");
  EXPECT_TRUE(Tree().Find<TScriptVariable>(u"gl")->Global);
  Errors().clear();
  EXPECT_EQ(Eval("%Var.Set(k, 7)%G()%gl()"), "1");
  // Bodies always report, even outside a check.
  EXPECT_EQ(Errors(), QStringList{"1,1#Row 1 - Already defined (gl)"});

  // A global element at the current depth refuses a local definition too.
  Eval("%Var.Def(y, Global = 1)");
  Eval("%Var.Def(y = 2)");
  EXPECT_EQ(Value("y"), "1");
}

TEST_F(VariableBuiltins, UserFunctionsWithParametersAndRecursion) {
  Eval(
      "%Func.Def(Fact, , n = %If(%n() <= 1) { 1 } Else { %Math.Mul(%n(), %Fact(%Math.Sub(%n(), "
      "1))) })");
  EXPECT_EQ(Eval("%Fact(1),%Fact(5),%Fact(10)"), "1,120,3628800");
  EXPECT_EQ(Interpreter().ContextDepth, 0);
  EXPECT_EQ(Tree().Find(u"n"), nullptr);

  Eval("%Func.Def(P, Global, a, b = %a()-%b())");
  EXPECT_EQ(Eval("%P(1)|%P()"), "1-NotPassed|-");
  Eval("%Func.Def(Q, Local, a, b = %a()-%b()-%Q->Para2())");
  EXPECT_EQ(Eval("%Q(1)|%Q(1,2,3)"), "1-NotPassed-|1-2-3");
  // The body is stored trimmed and unevaluated.
  Eval("%Func.Def(R =  \t %Math.Add(1, 2)  \r\n)");
  const auto* r = Tree().Find<TScriptUserdefinedFunction>(u"R");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ScriptCode, "%Math.Add(1, 2)");
  EXPECT_TRUE(r->UserDefined);
  EXPECT_TRUE(Tree().Find<TScriptUserdefinedFunction>(u"P")->Global);
  EXPECT_EQ(Eval("%R()"), "3");
}

TEST_F(VariableBuiltins, ParameterNamesBelongToTheDefiningBlocksMode) {
  // Defined in the header: named parameters in every block.
  Interpreter().HeaderContext = true;
  Eval("%Func.Def(H, , p = [%p()%H->Para0()])");
  Interpreter().HeaderContext = false;
  EXPECT_EQ(Eval("%H(1)"), "[1]");
  Interpreter().GfxContext = true;
  EXPECT_EQ(Eval("%H(1)"), "[1]");

  // Defined in the graphic block, called from the text block: positional only.
  Eval("%Func.Def(G, , p = [%p()%G->Para0()])");
  const auto* g = Tree().Find<TScriptUserdefinedFunction>(u"G");
  EXPECT_EQ(g->Mode(), TScriptBaseFunctionParameterModeSet{pmGfxMode});
  EXPECT_EQ(g->ParameterList(pmGfxMode).Item(0)->Format, pfReservedWord);
  Interpreter().GfxContext = false;
  EXPECT_EQ(Eval("%G(1)"), "[1]");  // %p() is unknown, Para0 holds the value
  EXPECT_EQ(g->ParameterList(pmTextMode).Count(), 0);

  // Outside every block the function has no named parameters at all.
  Interpreter().TextContext = false;
  Eval("%Func.Def(N, , p = x)");
  EXPECT_TRUE(Tree().Find<TScriptUserdefinedFunction>(u"N")->Mode().IsEmpty());
}

TEST_F(VariableBuiltins, ColourDefinitions) {
  struct {
    const char* Text;
    uint8_t Red, Green, Blue;
  } cases[] = {
      {"%Color.Def(C = 255)", 0, 0, 0},            // one part: black
      {"%Color.Def(C = 255, 128)", 255, 0, 0},     // two parts: red only
      {"%Color.Def(C = 300, 0, 0)", 44, 0, 0},     // low 8 bits
      {"%Color.Def(C = 1, $10, 3, 4)", 1, 16, 3},  // integer reading, extra parts ignored
      {"%Color.Def(C = 7x, -1, a)", 7, 255, 0},    // the digits read so far
      {"%Color.Def(C, Global)", 0, 0, 0},          // no "=": the name and scope are the parts
  };
  for (const auto& c : cases) {
    ChangeScreen();
    Tree().Remove(Tree().Find<TScriptColor>(u"C"));
    Eval(c.Text);
    const auto* color = Tree().Find<TScriptColor>(u"C");
    ASSERT_NE(color, nullptr) << c.Text;
    EXPECT_EQ(color->Data.Red, c.Red) << c.Text;
    EXPECT_EQ(color->Data.Green, c.Green) << c.Text;
    EXPECT_EQ(color->Data.Blue, c.Blue) << c.Text;
    EXPECT_EQ(color->Data.Alpha, 0) << c.Text;
  }
}

TEST_F(VariableBuiltins, AssignmentByKind) {
  Eval("%Var.Def(v = 1)%Color.Def(C = 1, 2, 3)%Var.Def(n = v)");
  EXPECT_EQ(Eval("%Var.Set(%n(), a, b)%v()"), "a,b");  // the whole rest is the value

  // Colours only change on a colour display, and only with three parts.
  Errors().clear();
  Eval("%Color.Set(C, 255, 0, 0)", true);
  EXPECT_EQ(Errors(), QStringList{"1,0#Row 1 - Variable to assign not found (C -> C)"});
  EXPECT_EQ(Tree().Find<TScriptColor>(u"C")->Data.Red, 1);
  Interpreter().ColorModeSupported = [] { return true; };
  Eval("%Color.Set(C, 4, 5)");
  EXPECT_EQ(Tree().Find<TScriptColor>(u"C")->Data.Red, 1);
  Eval("%Color.Set(C, 255, 256, %Math.Add(1, 1))");
  const TControllerInterfaceBitmapPixel pixel = Tree().Find<TScriptColor>(u"C")->Data;
  EXPECT_EQ(pixel.Red, 255);
  EXPECT_EQ(pixel.Green, 0);
  EXPECT_EQ(pixel.Blue, 2);
  EXPECT_EQ(Eval("%C()"), "16711682");

  Errors().clear();
  Eval("%Var.Set(%Math.Add(1,2), 1)%Var.Set(If, 1)%List.Def(L)%Var.Set(L, 1)", true);
  EXPECT_EQ(Errors(), (QStringList{
                          "1,0#Row 1 - Variable to assign not found (%Math.Add(1,2) -> 3)",
                          "1,0#Row 1 - Variable to assign not found (If -> If)",
                          "1,0#Row 1 - Variable to assign not found (L -> L)",
                      }));
}

TEST_F(VariableBuiltins, FreeRemovesOnlyTheScriptsOwnElementsOfTheCurrentDepth) {
  Eval("%Var.Def(x = 1)%List.Def(x)%Color.Def(c = 1,2,3)%Func.Def(F = %Var.Free(x))");
  EXPECT_EQ(Eval("%F()%x()"), "1");  // an outer depth is out of reach
  Eval("%Var.Free(x)");              // every kind of that name at this depth
  EXPECT_EQ(Tree().Find(u"x"), nullptr);
  Eval("%Color.Free(c)%Func.Free(F)%Var.Free(If)%Var.Free(1)");
  EXPECT_EQ(Tree().Find(u"c"), nullptr);
  EXPECT_EQ(Tree().Find(u"F"), nullptr);
  EXPECT_NE(Tree().Find<TScriptInternalFunction>(u"If"), nullptr);
  EXPECT_NE(Tree().Find<TScriptColor>(u"1"), nullptr);

  // A function cannot free itself while it runs: it belongs to the depth below.
  Eval("%Func.Def(Once = a%Func.Free(Once)b)");
  EXPECT_EQ(Eval("%Once()%Func.Free(Once)%Once()"), "ab");
}

}  // namespace
