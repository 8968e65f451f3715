#include "../support/scriptfixture.h"
#include "script/scripttextroutines.h"

namespace {

using ControlFlowBuiltins = TextBlockFixture;

struct TextCase {
  const char* Text;
  const char* Result;
};

TEST_F(ControlFlowBuiltins, Conditional) {
  const TextCase cases[] = {
      {"%If(1 = 1) { 'yes' } Else { 'no' }", "yes"},
      {"%If(1 = 2) { 'yes' } Else { 'no' }", "no"},
      {"%If(1 = 2) { 'yes' }x", "x"},
      {"%If(1 = 1) Then { a } Else { b }c", "ac"},
      {"%If(1 = 2)      Then{ a }Else{ b }c", "bc"},  // "Then" several blanks later
      {"%If(1 = 2) { a }  Else { b }", "b"},
      {"%If(1 = 1) { a } else { b }", "aelse{b}"},  // "else" is ordinary text then
      {"%If(1 = 2) { a } else { b }", "else{b}"},
      {"%If(1 = 1) { %If(2 = 2) { a%If(1 = 2) {x} Else {y} } b }c", "aybc"},  // nesting
      {"%If(%Math.Add(1, 1) = 2 AND x = x) { ok }", "ok"},
      {"%If(1 = 1) { 'a}' b' }c", "a b}c"},  // a "}" in a string ends the block early
      // Without its own "Then" a conditional takes a later one: everything up to
      // it is skipped and the block after it is the first block.
      {"%If(1 = 2) { a } %If(1 = 1) Then { b }c", "c"},
      {"%If(1 = 1) { a } %If(1 = 2) Then { b }c", "bc"},
      {"%If(1 = 1)", ""},       // no block at all
      {"%If(1 = 1) { a", "a"},  // no closing brace: an empty block, ends at the "{"
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.Text).toStdString(), c.Result) << c.Text;
}

TEST_F(ControlFlowBuiltins, CallsConsumeTheirBlocksAndPlaceThePosition) {
  QStringView rest = u"1 = 2) Then { a } Else { b }tail";
  Interpreter().ErrorPosition = 100;
  Tree().Find<TScriptInternalFunction>(u"If")->MethodPointer(rest, false, false);
  EXPECT_EQ(rest, u"tail");
  EXPECT_EQ(Interpreter().ErrorPosition, 100u + 28);

  for (const char16_t* text : {u"i, 1, 2) { %i() }tail", u"1 = 2) { x }tail"}) {
    rest = text;
    Interpreter().ErrorPosition = 100;
    const char16_t* name = text[0] == u'i' ? u"For" : u"While";
    Tree().Find<TScriptInternalFunction>(name)->MethodPointer(rest, false, false);
    EXPECT_EQ(rest, u"tail");
    EXPECT_EQ(Interpreter().ErrorPosition, 100u + QStringView(text).size() - 4);
  }
}

TEST_F(ControlFlowBuiltins, CountingLoop) {
  const TextCase cases[] = {
      {"%For(i, 1, 3) { %i() }", "123"},
      {"%For(i, 3, 1, -1) { %i() }", "321"},
      {"%For(i, 3, 1) { %i() }", ""},
      {"%For(i, 1, 7, 3) { %i() }", "147"},
      {"%For(i, 1, 3, x) { %i() }", "123"},  // a step that is no integer is 1
      {"%For(i, $A, 11) { %i() }", "1011"},
      {"%For(i, 1, 10) { %i()%Var.Set(i, 10) }", "1"},  // the block moves the counter
      {"%For(i, 1, 3) { %For(j, 1, %i()) { %j() }| }", "1|12|123|"},
      {"%For(i, %Math.Add(0, 1), %Math.Add(1, 1)) { %i() }", "12"},
      {"%For(i, 2147483646, 2147483647) { %i(); }", "2147483646;2147483647;"},
      {"<%For(i, 1, 3) { %Var.Set(i, x) }>", ""},   // a counter that is no integer empties the text
      {"%For(i, 1, 3) { %i()%Var.Free(i) }", "1"},  // a freed counter ends the loop
  };
  for (const auto& c : cases) {
    ChangeScreen();
    EXPECT_EQ(Eval(c.Text).toStdString(), c.Result) << c.Text;
  }

  // The variable is created at the current depth and stays after the loop.
  ChangeScreen();
  Eval("%For(k, 1, 3) { }");
  EXPECT_EQ(Value("k"), "3");
  EXPECT_TRUE(Tree().Find<TScriptVariable>(u"k")->UserDefined);
  Eval("%For(k, 5, 1) { }");
  EXPECT_EQ(Value("k"), "5");  // set to the start even when no pass runs

  // Limits that are no integers: nothing at all, not even the variable.
  for (const char* text : {"%For(m, a, 3) { x }", "%For(m, 1, 3.0) { x }"}) {
    EXPECT_EQ(Eval(text), "") << text;
    EXPECT_EQ(Value("m"), "<none>") << text;
  }
}

TEST_F(ControlFlowBuiltins, ConditionLoop) {
  EXPECT_EQ(Eval("%Var.Def(n = 0)%While(%n() < 3) { %n()%Var.Set(n, %Math.Add(%n(), 1)) }"), "012");
  EXPECT_EQ(Value("n"), "3");
  EXPECT_EQ(Eval("%While(1 = 2) { x }y"), "y");
}

TEST_F(ControlFlowBuiltins, EndlessLoopsAreStoppedByTheAntiHangUpCheck) {
  // Every reading of the clock moves it on by 50 ms.
  uint32_t now = 0;
  pixmora::platform::SetTickCountSource([&] { return now += 50; });
  Eval("%While(1 = 1) { x }after");
  EXPECT_TRUE(Interpreter().DecodingStopped);
  EXPECT_TRUE(Interpreter().SkipRefresh);
  EXPECT_GT(now, 10000u);

  // A counting loop with step 0 repeats until then too.
  Interpreter().SkipRefresh = Interpreter().DecodingStopped = false;
  Eval("%For(i, 1, 1, 0) { x }");
  EXPECT_TRUE(Interpreter().DecodingStopped);
}

TEST_F(ControlFlowBuiltins, ScriptCheckRunsEveryBlockOnce) {
  EXPECT_EQ(CheckErrors("%If(1 = 1) { %Foo() } Else { %Bar() }"),
            (QStringList{"1,0#Row 1 - Function not found (Foo)",
                         "1,0#Row 1 - Function not found (Bar)"}));
  EXPECT_EQ(CheckErrors("%If(1 = 2) { %Foo() }").size(), 1);
  EXPECT_EQ(CheckErrors("%While(%Nope() = 1) { %Foo() }").size(), 2);  // condition and block, once
  EXPECT_EQ(CheckErrors("%While(1 = 1) { %Foo() }").size(), 1);

  EXPECT_EQ(CheckErrors("%For(i, a, 3) { %Foo() }").size(), 1);
  EXPECT_EQ(Value("i"), "0");
  EXPECT_EQ(CheckErrors("%For(j, 5, 2) { %Foo() }").size(), 1);
  EXPECT_EQ(Value("j"), "2");  // the smaller limit
  EXPECT_EQ(CheckErrors("%For(x, 1, 100) { %Foo() }").size(), 1);

  EXPECT_EQ(CheckErrors("%For('', 1, 2) { }"),
            QStringList{"1,1#Row 1 - Could not register the script element "});
}

TEST(ScriptTextRoutines, SearchCmpCloseParenthesis) {
  const std::pair<const char16_t*, int32_t> cases[] = {
      {u"{a{b}c}d", 7}, {u"abc", 1}, {u"{a", 1}, {u"", 1}, {u"}{x}", 1}, {u"{'}'}", 3},
  };
  for (const auto& [text, position] : cases)
    EXPECT_EQ(SearchCmpCloseParenthesis(text), position) << QString::fromUtf16(text).toStdString();
}

TEST(ScriptTextRoutines, Strip) {
  const std::pair<const char*, const char*> cases[] = {
      {"  'Else {x}'  ", "Else {x}"},
      {"Else", "Else"},
      {"''", ""},
      {"'", ""},
      {" \tx ", "\tx"},
      {"''a''", "'a'"},
      {"   ", ""},
  };
  for (const auto& [text, stripped] : cases) {
    QString s = QString::fromUtf8(text);
    Strip(s);
    EXPECT_EQ(s.toStdString(), stripped) << text;
  }
}

TEST(ScriptTextRoutines, SearchCharReverseEx) {
  const std::tuple<char16_t, const char16_t*, int32_t> cases[] = {
      {u'(', u"f(a,(b", 5},      {u'(', u"f(a,(b)c", 2}, {u'(', u"", -1},
      {u',', u"f(a,b)", -1},     {u',', u"a,'b,c'", 2},  {u',', u"a,/b,c/d", 2},
      {u',', u"a,b\u00B0c", -1},  // an unopened comment reaches the start
      {u'x', u"x", 1},
  };
  for (const auto& [chr, text, position] : cases)
    EXPECT_EQ(SearchCharReverseEx(chr, text), position) << QString::fromUtf16(text).toStdString();
}

}  // namespace
