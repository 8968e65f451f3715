/*
 * Runs script text through TPixmoraClass::DecodeScript and checks the output, the listed errors
 * and the position left behind. The fixture registers two test handlers, reads the script
 * definitions and adds Fail and Echo as built-ins. Eval then sets the error position and the block
 * start tick, as at the start of a block, before it decodes. The tests cover literals and
 * comments, calls of every form, value elements, user and library functions, the scan memo that
 * replays scans of kept texts, the anti-hang-up guard, and the Math, Script and LCD built-ins.
 */
#include <gtest/gtest.h>

#include "engine/pixmoraclass.h"
#include "platform/tickcount.h"
#include "script/builtincall.h"

namespace {

// A built-in that fails, and one that echoes its evaluated arguments joined by "|".
QString EvaluateFail(TPixmoraClass&, QStringView&, bool, bool) {
  // The raised error empties the text holding the call, as the test of that name checks.
  throw TScriptRuntimeError("conversion failed");
}
QString EvaluateEcho(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  // TBuiltinCall reads the arguments that follow "(" in tmp. Each Next yields one argument, and
  // Finish hands back the joined text as the call's result.
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  QStringList values;
  while (!call.AtEnd()) values << call.Next();
  return call.Finish(values.join(u'|'));
}

class ScriptInterpreter : public ::testing::Test {
 protected:
  // Handlers are registered first because AddBuiltin looks its handler up at once; a handler
  // registered later has to be bound again.
  ScriptInterpreter() : fEngine(QStringLiteral(PIXMORA_APP_DIR)) {
    fEngine.Handlers().Register({{"EvaluateFail", &EvaluateFail}, {"EvaluateEcho", &EvaluateEcho}});
    fEngine.ReadScriptDefinitions();
    AddBuiltin("Fail", "EvaluateFail");
    AddBuiltin("Echo", "EvaluateEcho");
  }
  void AddBuiltin(const QString& AName, const char* AHandler) {
    auto* f = new TScriptInternalFunction;
    f->SetName(AName);
    f->MethodPointer = fEngine.FindScriptHandler(QString::fromLatin1(AHandler));
    fEngine.ScriptEngineTree().Add(std::unique_ptr<TScriptInternalFunction>(f));
  }
  // The tree takes ownership; the returned pointer is valid until the element is removed.
  template <typename T>
  T* Define(const QString& AName) {
    auto* element = new T;
    element->SetName(AName);
    element->UserDefined = true;
    fEngine.ScriptEngineTree().Add(std::unique_ptr<T>(element));
    return element;
  }
  // Parameters go in the given order, which is the order in which call arguments bind to them.
  TScriptUserdefinedFunction* DefineFunction(const QString& AName, const QString& ABody,
                                             const QStringList& AParameters) {
    auto* f = Define<TScriptUserdefinedFunction>(AName);
    f->ScriptCode = ABody;
    for (const QString& p : AParameters) {
      auto parameter = std::make_unique<TScriptBaseFunctionParameter>(pmTextMode);
      parameter->Name = p;
      f->ParameterList(pmTextMode).Add(std::move(parameter));
    }
    return f;
  }
  // se is passed on to DecodeScript and decides whether errors in the text are listed; tests that
  // check Errors() pass true.
  QString Eval(const QString& AText, bool se = false) {
    // As at the start of a block: the position and the anti-hang-up clock.
    fEngine.Interpreter().ErrorPosition = 1;
    // The anti-hang-up guard measures the block's running time from BlockStartTick.
    fEngine.Interpreter().BlockStartTick = pixmora::platform::GetTickCount();
    return fEngine.DecodeScript(AText, false, se);
  }
  QStringList& Errors() { return fEngine.Interpreter().ScriptErrorList; }

  TPixmoraClass fEngine;
};

// Outside literals, blanks and line breaks are dropped, text between two / or two ° is a comment,
// and a % inside a literal is plain text. Two quotes inside a literal give one, so '''' is a quote
// and '' is empty.
TEST_F(ScriptInterpreter, CopiesTextUnpacksStringsDropsBlanksAndComments) {
  Define<TScriptVariable>("x")->Value = "1";
  EXPECT_EQ(Eval("abc 'd e' %x()"), "abcd e1");
  EXPECT_EQ(Eval("a/ comment /b\u00B0c/d\u00B0e"), "abe");
  EXPECT_EQ(Eval("'it''s' '100%'"), "it's100%");
  EXPECT_EQ(Eval("'a''''b'"), "a''b");
  EXPECT_EQ(Eval("'''' ''"), "'");
  // A literal never closed runs to the end of the text as it stands.
  EXPECT_EQ(Eval("'a''b'c'd"), "a'bcd");
  // An unclosed literal is copied as it stands, with its doubled quotes kept.
  EXPECT_EQ(Eval("x'open''s"), "xopen''s");
  EXPECT_EQ(Eval("a\r\n\tb"), "ab");
  EXPECT_EQ(Eval("%x()%x()"), "11");
  // The position ends behind the last call: the start of 1 plus the 8 characters of "%x()%x()".
  EXPECT_EQ(fEngine.Interpreter().ErrorPosition, 1u + 8);
}

TEST_F(ScriptInterpreter, UnknownAndMalformedCalls) {
  // An unknown function drops the call together with its arguments and names the function in the
  // error.
  EXPECT_EQ(Eval("a%Foo(1)b", true), "ab");
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_EQ(Errors()[0], "1,0#Row 1 - Function not found (Foo)");

  Errors().clear();
  // The error names the text up to the blank, and the "(1)" after it is copied as text.
  EXPECT_EQ(Eval("%Foo (1)x", true), "(1)x");  // "(" after a blank: malformed
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_EQ(Errors()[0], "1,0#Row 1 - Call without parenthesis (%Foo)");

  Errors().clear();
  EXPECT_EQ(Eval("%Foo(1)b %Bar", false), "b");  // nothing reported without a check
  EXPECT_TRUE(Errors().isEmpty());

  // The row comes from the editor's mapping of the position.
  fEngine.Interpreter().PositionToLine = [](uint32_t APosition) { return int(APosition / 10); };
  Eval("0123456789%Foo()", true);
  EXPECT_TRUE(Errors().last().startsWith("2,0#Row 2 - "));
}

// Every form of a call's name: plain names, and names with a blank, a quote,
// a comment or a ")" before the "(", or no "(" at all; the output and the
// error name what the call was taken to be.
TEST_F(ScriptInterpreter, CallNamesOfEveryForm) {
  struct TCase {
    const char16_t* Text;
    const char16_t* Output;
    const char16_t* Error;  // how the only error ends; none when empty
  };
  // A blank before "(" ends the name there, and the rest is copied as text. A quote, comment or
  // ")" inside the name makes everything up to "(" an unknown name. A call that is never opened or
  // never closed is reported under the text it had.
  const TCase cases[] = {
      {u"%Math.Add(1, 2)x", u"3x", u""},
      {u"%Math.Add(1,%Math.Sub(5 ,1)) q", u"5q", u""},
      {u"%Math.Add (1, 2)x", u"(1,2)x", u"(%Math.Add)"},
      {u"%Math .Add(1, 2)", u".Add(1,2)", u"(%Math)"},
      {u"%Ma'th.Add(1, 2)", u"", u"(Ma'th.Add)"},
      {u"%Math.Add(", u"", u"(%Math.Add()"},
      {u"%Math/x/.Add(1,2)", u"", u"(Math/x/.Add)"},
      {u"%Math\u00B0x\u00B0.Add(1,2) y", u"y", u"(Math\u00B0x\u00B0.Add)"},
      {u"%Math)Add(1,2) z", u"z", u"(Math)Add)"},
      {u"%NoSuch(1) w", u"w", u"(NoSuch)"},
      {u"%Math.Add", u"", u"(%Math.Add)"},
      {u"%Math.Add 'a (b' (1,2)", u"a (b(1,2)", u"(%Math.Add)"},
      {u"%Str.Copy('ab cd', 1, 4)%x(", u"ab c", u"(%x()"},
      {u"%Math.Add('1'(,2)", u"01(,2)", u"(Math.Add: no closing \")\")"},
  };
  // Errors are cleared for each case so the count covers only that text, and endsWith skips the
  // row prefix.
  for (const TCase& c : cases) {
    const QString text = QString::fromUtf16(c.Text);
    Errors().clear();
    EXPECT_EQ(Eval(text, true), QString::fromUtf16(c.Output)) << text.toStdString();
    const QString error = QString::fromUtf16(c.Error);
    if (error.isEmpty()) {
      EXPECT_TRUE(Errors().isEmpty()) << text.toStdString();
    } else {
      ASSERT_EQ(Errors().size(), 1) << text.toStdString();
      EXPECT_TRUE(Errors()[0].endsWith(error)) << Errors()[0].toStdString();
    }
  }
}

// Text the memo keeps (the blocks of the shown screen) is run from remembered
// scans: the output, the errors and the position behind the text are those of
// the same characters run afresh, the first time and every time after.
TEST_F(ScriptInterpreter, KeptTextRunsAsFreshText) {
  Define<TScriptVariable>("x")->Value = "1";
  DefineFunction("F", "<%P()>", {"P"});
  const char16_t* texts[] = {
      u"%Math.Add(1,%Math.Sub(5 ,1)) q",
      u"%Echo(a, (b,c), 'd,e)f', %x())%x()%x(",
      u"%Math.Add (1, 2)x %Ma'th.Add(1, 2)",
      u"%Math)Add(1,2) z %NoSuch(1) w %Math.Add",
      u"'it''s' %F(%Echo(1,2)) /c,o)m/ %F('a)b')",
      u"%Echo(x 'y''z' \u00B0c\u00B0 w, 12, 'open /c)",
      u"a 'b' /unclosed comment",
      u"%If(%x() = 1) Then { 'a' %x() } Else { 'b' } c %If(1 = 2) {'d'}e",
      u"%If(1 = 2) { 'a' } Else { %For(i, 1, 3) { %i() } } %While(%x() < 1) { 'w' } {f",
      u"%If(1 = 1) { 'open",
      u"%Str.Copy('ab cd', 1, 4)%Math.Add('1'(,2)",
  };
  TScanMemo& memo = fEngine.Interpreter().ScanMemo();
  QString kept;
  for (const char16_t* t : texts) {
    const QString fresh = QString::fromUtf16(t);
    Errors().clear();
    // The expectation comes from a string the memo does not hold, so that run scans afresh.
    const QString expected = Eval(fresh, true);
    const QStringList expectedErrors = Errors();
    const uint32_t expectedPosition = fEngine.Interpreter().ErrorPosition;

    // A separate but equal string is kept, because the memo recognises the kept string itself, not
    // equal content.
    kept = QString::fromUtf16(t);
    memo.Keep(kept);
    // The first run fills the memo and the later runs replay it; every run must equal the fresh
    // one.
    for (int run = 0; run < 3; ++run) {
      Errors().clear();
      EXPECT_EQ(Eval(kept, true), expected) << fresh.toStdString();
      EXPECT_EQ(Errors(), expectedErrors) << fresh.toStdString();
      EXPECT_EQ(fEngine.Interpreter().ErrorPosition, expectedPosition) << fresh.toStdString();
    }
  }
  // The calls of the last kept text were remembered.
  EXPECT_NE(memo.Find(TScanMemo::skCall, kept), nullptr);
}

// A remembered call follows the registry: a name freed, defined anew as
// another kind of element, or taken away is found again.
TEST_F(ScriptInterpreter, KeptCallsFollowTheRegistry) {
  auto* x = Define<TScriptVariable>("x");
  x->Value = "1";
  const QString text = QStringLiteral("[%x(2)][%Echo(a,b)]");
  fEngine.Interpreter().ScanMemo().Keep(text);
  // A variable consumes only the character after "(", so "2" vanishes and ")" stays as text; the
  // second run comes from the memo.
  EXPECT_EQ(Eval(text), "[1)][a|b]");
  EXPECT_EQ(Eval(text), "[1)][a|b]");

  fEngine.ScriptEngineTree().Remove(x);
  DefineFunction("x", "<%P()>", {"P"});
  // The remembered call now reaches the new function and passes 2 to P.
  EXPECT_EQ(Eval(text), "[<2>][a|b]");

  fEngine.ScriptEngineTree().Remove(fEngine.ScriptEngineTree().Find(QStringLiteral("Echo")));
  EXPECT_EQ(Eval(text), "[<2>][]");
}

TEST(ScanMemo, RemembersOnlyInsideKeptTexts) {
  TScanMemo memo;
  const QString kept = QString::fromUtf16(u"abc(def)");
  const QString other = QString::fromUtf16(u"abc(def)");
  const QStringView inKept = QStringView(kept).mid(4);
  const QStringView inOther = QStringView(other).mid(4);
  int scans = 0;
  // Each real scan returns a new multiple of 10, so a repeated value means the answer came from
  // the memo.
  auto scan = [&] { return ++scans * 10; };
  // An answer is keyed by the kind and character and by the view's start and end, and it is stored
  // only for views into kept texts.
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 10);  // nothing kept yet
  memo.Keep(kept);
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 20);
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 20);  // remembered
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u',', inKept, scan), 30);  // another character
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept.chopped(1), scan), 40);  // other end
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inOther, scan), 50);            // equal, not kept
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inOther, scan), 60);

  // Keeping more texts than it holds forgets every answer.
  std::vector<QString> more;
  for (int i = 0; i < TScanMemo::MaxTexts; ++i) {
    more.push_back(QString::number(i));
    memo.Keep(more.back());
  }
  EXPECT_EQ(memo.Find(TScanMemo::skCharEx | u')', inKept), nullptr);
  // After the overflow, kept must be kept again before its answers are stored.
  memo.Keep(kept);
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 70);
  memo.Forget();
  EXPECT_EQ(memo.Find(TScanMemo::skCharEx | u')', inKept), nullptr);
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 80);
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 90);  // kept no more

  // Texts kept together (the blocks of one screen) stay together when the
  // memo is nearly full.
  for (int i = 0; i + 1 < TScanMemo::MaxTexts; ++i) memo.Keep(more[size_t(i)]);
  const QString header = QString::fromUtf16(u"h(1)");
  memo.Keep({&header, &kept});
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 100);
  EXPECT_EQ(memo.Scan(TScanMemo::skCharEx | u')', inKept, scan), 100);
  EXPECT_TRUE(memo.Holds(QStringView(header)));
  EXPECT_FALSE(memo.Holds(QStringView(more[0])));
}

TEST_F(ScriptInterpreter, ValueElementReferences) {
  Define<TScriptVariable>("x")->Value = "v";
  EXPECT_EQ(Eval("%x(1)"), "v)");  // only the character after "(" is consumed

  auto* list = Define<TScriptList>("L");
  // Last on an empty list gives nothing.
  EXPECT_EQ(Eval("[%L(Last)]"), "[]");
  list->List() = QStringList{"a", "b", "c"};
  // Indices count from 0 and Last is the final item; an index beyond either end, such as 5 or -1,
  // adds no text.
  EXPECT_EQ(Eval("%L(0)%L(2)%L(Last)%L(5)%L(-1)"), "acc");
  EXPECT_EQ(Eval("%L(abc)"), "a");  // a failed reading counts as 0
  EXPECT_EQ(Eval("%L(1x)"), "b");   // the digits read so far
  // $2 reads as index 2.
  EXPECT_EQ(Eval("%L($2)"), "c");

  auto* red = Define<TScriptColor>("C");
  red->Data = {0, 0, 255, 0};
  EXPECT_EQ(Eval("%C()"), "1");  // without colour support: set or not
  EXPECT_EQ(Eval("%C(Red),%C(Green)"), "255,0");
  fEngine.Interpreter().ColorModeSupported = [] { return true; };
  // With colour support the value is one number: a Red of 255 alone gives 255 × 65536 = 16711680.
  EXPECT_EQ(Eval("%C()"), "16711680");
  EXPECT_EQ(Eval("%0()"), "0");

  EXPECT_EQ(Eval("%#Header()x", true), "x");  // a block name is no value
  EXPECT_EQ(Errors().last(), "1,0#Row 1 - Variable not found (#Header)");
}

TEST_F(ScriptInterpreter, UserFunctionParametersAndScope) {
  // A parameter without an argument reads NotPassed. %F->Para3() reaches a fourth argument and is
  // empty when there is none.
  DefineFunction("F", "%a()-%b()-%c()-%F->Para3()", {"a", "b", "c"});
  EXPECT_EQ(Eval("%F(1,'2')"), "1-2-NotPassed-");
  EXPECT_EQ(Eval("%F(1,2,3,4)"), "1-2-3-4");
  // Without arguments no parameter variables exist: the names are unknown. The
  // body always reports its errors.
  Errors().clear();
  EXPECT_EQ(Eval("%F()", false), "---");
  // There is one error for each of the four calls in the body.
  EXPECT_EQ(Errors().size(), 4);
  // Nothing of the call survives it.
  EXPECT_EQ(fEngine.ScriptEngineTree().Find(u"a"), nullptr);
  EXPECT_EQ(fEngine.Interpreter().ContextDepth, 0);

  // Parameters hide outer variables of the same name while the call runs.
  Define<TScriptVariable>("a")->Value = "outer";
  EXPECT_EQ(Eval("%F(inner)%a()"), "inner-NotPassed-NotPassed-outer");
  // An argument sees the parameters made before it.
  DefineFunction("G", "%p()%q()", {"p", "q"});
  // q receives %p(), which already reads x because p was made from the first argument.
  EXPECT_EQ(Eval("%G(x,%p())"), "xx");
}

TEST_F(ScriptInterpreter, RecursionStopsRunningBodiesBeyondDepth255) {
  auto* depth = Define<TScriptVariable>("depth");
  depth->Value = "0";
  depth->Global = true;
  // Each body counts once and then calls R again, so only the depth limit ends the recursion.
  DefineFunction("R", "%Count()%R(1)", {"n"});
  AddBuiltin("Count", "EvaluateCount");
  fEngine.Handlers().Register(
      {{"EvaluateCount", [](TPixmoraClass& e, QStringView& tmp, bool s, bool c) -> QString {
          TBuiltinCall call(e.Interpreter(), tmp, s, c);
          auto* v = e.ScriptEngineTree().Find<TScriptVariable>(u"depth");
          v->Value = QString::number(v->Value.toInt() + 1);
          return call.Finish();
        }}});
  // Rebind now that the handler exists.
  fEngine.ScriptEngineTree().Find<TScriptInternalFunction>(u"Count")->MethodPointer =
      fEngine.FindScriptHandler(u"EvaluateCount");
  // The bodies produce no text, leaving a and b, and the counter shows that 255 bodies ran.
  EXPECT_EQ(Eval("a%R(1)b"), "ab");
  EXPECT_EQ(depth->Value, "255");
  EXPECT_EQ(fEngine.Interpreter().ContextDepth, 0);
}

TEST_F(ScriptInterpreter, ARaisedErrorEmptiesTheTextThatHoldsTheCall) {
  // At top level the failure empties the whole result; inside Echo it empties only the argument
  // that holds the call.
  EXPECT_EQ(Eval("abc%Fail()def"), "");
  EXPECT_EQ(Eval("<%Echo(a,x%Fail()y,c)>"), "<a||c>");
}

TEST_F(ScriptInterpreter, ArithmeticAndEval) {
  struct {
    const char* Text;
    const char* Result;
  } cases[] = {
      {"%Math.Add(1,2)", "3"},
      {"%Math.Sub(1,2.5)", "-1.5"},
      {"%Math.Mul(0.1,3)", "0.3"},
      {"%Math.Div(1,3)", "0.333333333333333"},
      {"%Math.Div(1,0)", "0"},
      {"%Math.Mod(7.5,2)", "0"},
      {"%Math.Mod(-7,3)", "-1"},
      {"%Math.Mod(5,0.4)", "0"},
      {"%Math.Add(a,2)", "0"},
      {"%Math.Add(1e15,0)", "1E15"},
      {"%Math.Add(%Math.Mul(2,3),1)", "7"},
  };
  // Division by zero gives 0. Mod gives 0 when an operand is not whole and otherwise keeps the
  // dividend's sign. A non-number makes the result 0, and large values print with an exponent.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.Text).toStdString(), c.Result) << c.Text;

  Define<TScriptVariable>("x")->Value = "42";
  EXPECT_EQ(Eval("%Script.Eval('%x()')"), "42");
  // The argument is put together from two literals around %x() into %Math.Add(42,1), which decodes
  // to 43.
  EXPECT_EQ(Eval("%Script.Eval('%Math.Add(' %x() ',1)')"), "43");
}

TEST_F(ScriptInterpreter, ErrorPositionEndsBehindEachCall) {
  TScriptInterpreter& in = fEngine.Interpreter();
  in.ErrorPosition = 10;
  QStringView rest = u"1,2)tail";
  fEngine.ScriptEngineTree()
      .Find<TScriptInternalFunction>(u"Math.Add")
      ->MethodPointer(rest, false, false);
  EXPECT_EQ(rest, u"tail");
  EXPECT_EQ(in.ErrorPosition, 14u);
}

// A library function that lists what it received.
const char16_t* PIXMORA_CALL
ListParameters(const TScriptFunctionImplementationParameter* AParameter) {
  // The static string keeps the returned pointer valid after return; each call overwrites it.
  static std::u16string text;
  text = u"'" + std::u16string(AParameter->Name) + u":";
  for (uint32_t i = 0; i < AParameter->ParameterCount; ++i) {
    const TScriptFunctionParameter& p = AParameter->ParameterList[i];
    EXPECT_EQ(p.StructureSize, sizeof(TScriptFunctionParameter));
    text += std::u16string(p.Name) + u"=" + std::u16string(p.Value) + u";";
  }
  // The result is quoted so that the interpreter unpacks it as a literal, which is why the output
  // shows no quotes.
  return (text += u"'").c_str();
}

TEST_F(ScriptInterpreter, LibraryFunctionImplementations) {
  auto* f = new TScriptFunctionImplementationFunction;
  f->SetName("Lib.List");
  f->ImplementationPointer = &ListParameters;
  for (const char* name : {"a", "h", "b", "c"}) {
    auto p = std::make_unique<TScriptBaseFunctionParameter>(pmTextMode);
    p->Name = name;
    if (QByteArray(name) == "h") {
      p->Kind = pkHidden;
      p->Value = "hidden";
    }
    f->ParameterList(pmTextMode).Add(std::move(p));
  }
  fEngine.ScriptEngineTree().Add(std::unique_ptr<TScriptFunctionImplementationFunction>(f));
  // Arguments fill the visible parameters in order, and the hidden one carries its own value in
  // its place. c stays empty when no argument reaches it, and a surplus argument is dropped.
  EXPECT_EQ(Eval("%Lib.List(1,%Math.Add(1,1))x"), "Lib.List:a=1;h=hidden;b=2;c=;x");
  EXPECT_EQ(Eval("%Lib.List(1,2,3,4)"), "Lib.List:a=1;h=hidden;b=2;c=3;");
}

TEST_F(ScriptInterpreter, AntiHangUpGuardStopsEvaluation) {
  uint32_t now = 0;
  // Time now moves only when the test sets now.
  pixmora::platform::SetTickCountSource([&] { return now; });
  TScriptInterpreter& in = fEngine.Interpreter();
  EXPECT_EQ(Eval("a"), "a");  // the block starts at 0
  now = 10000;                // exactly the delay: still allowed
  EXPECT_EQ(fEngine.DecodeScript(u"a", false, false), "a");
  EXPECT_FALSE(in.SkipRefresh);
  now = 10001;
  // One tick past the delay stops decoding: the output is empty and both flags are set.
  EXPECT_EQ(fEngine.DecodeScript(u"a", false, false), "");
  EXPECT_TRUE(in.SkipRefresh);
  EXPECT_TRUE(in.DecodingStopped);
  // The flags stay set until they are cleared. With the guard off, the same late block decodes in
  // full.
  in.SkipRefresh = in.DecodingStopped = false;
  in.AntiHangUpProtection = false;
  EXPECT_EQ(fEngine.DecodeScript(u"a", false, false), "a");
  // Restores the platform clock for the tests that follow.
  pixmora::platform::SetTickCountSource({});
}

// Three screens with current index 0. Screen 1 holds a #Code section; each other screen sums its
// own index with 0.
class TestScreens : public TScriptScreenList {
 public:
  int ScreenCount() const override { return 3; }
  QString ScreenTitle(int i) const override { return QStringLiteral("Screen %1").arg(i); }
  QString ScreenScript(int i) const override {
    return i == 1 ? QStringLiteral("#Code\r\n'lib'%Math.Add(1,\r\n1)#EndCode rest")
                  : QStringLiteral("whole %Math.Add(%1,0)").arg(i);
  }
  int CurrentScreenIndex() const override { return 0; }
};
// Records the last interval Script.Priority asked for.
class TestTimer : public TScriptFrameTimer {
 public:
  uint32_t Interval = 0;
  void SetFrameInterval(uint32_t AMilliseconds) override { Interval = AMilliseconds; }
};
class TestDisplay : public TScriptDisplay {
 public:
  TScriptDisplayProperties DisplayProperties() const override {
    TScriptDisplayProperties d;
    d.TextMode = true;
    d.TextColumns = 20;
    d.TextRows = 4;
    d.GraphicWidth = 128;  // no graphic mode: sizes read as 0
    d.GraphicHeight = 64;
    d.CustomCharCount = 8;
    d.VerticalOutput = true;
    return d;
  }
};

// A loop over remembered text without calls still ends when the block has run
// too long.
TEST_F(ScriptInterpreter, AntiHangUpGuardEndsALoopOverKeptText) {
  uint32_t now = 0;
  // Each clock read moves time by 100 ticks, so the guard trips while the loop still runs; more
  // than 100 characters of output show that it ran repeatedly first.
  pixmora::platform::SetTickCountSource([&] { return now += 100; });
  const QString text = QStringLiteral("%While(1 = 1) { 'x' }");
  fEngine.Interpreter().ScanMemo().Keep(text);
  fEngine.Interpreter().BlockStartTick = 0;
  fEngine.Interpreter().ErrorPosition = 1;
  const QString output = fEngine.DecodeScript(text, false, false);
  EXPECT_TRUE(fEngine.Interpreter().DecodingStopped);
  EXPECT_GT(output.size(), 100);
  pixmora::platform::SetTickCountSource({});
}

TEST_F(ScriptInterpreter, ImportPriorityAndConfig) {
  TestScreens screens;
  TestTimer timer;
  TestDisplay display;
  fEngine.SetScreenList(&screens);
  fEngine.SetFrameTimer(&timer);
  fEngine.SetDisplay(&display);

  // Only the #Code section of screen 1 is imported, giving 'lib' and 1 + 1 across the line break.
  // Both -2 and the title "Screen 2" reach screen 2.
  EXPECT_EQ(Eval("%Script.Import(1)"), "lib2");
  EXPECT_EQ(Eval("%Script.Import(-2)"), "whole2");
  EXPECT_EQ(Eval("%Script.Import('Screen 2')"), "whole2");
  // Index 0, index 3 and an unknown title each import nothing and add one error.
  for (const char* missing : {"%Script.Import(0)", "%Script.Import(3)", "%Script.Import(x)"})
    EXPECT_EQ(Eval(missing, true), "") << missing;
  EXPECT_EQ(Errors().size(), 3);
  EXPECT_EQ(Errors().last(), "1,1#Row 1 - Script to import not found (x)");

  // The sign is dropped, so -250 sets 250, and the call writes no text.
  EXPECT_EQ(Eval("%Script.Priority(-250)"), "");
  EXPECT_EQ(timer.Interval, 250u);
  // A value that is not whole is reported and leaves the interval as it was.
  Eval("%Script.Priority(%Math.Add(1,0.5))", true);
  EXPECT_EQ(timer.Interval, 250u);
  EXPECT_EQ(Errors().last(), "1,1#Row 1 - Not a number (%Math.Add(1,0.5) -> 1.5)");

  // Answers come from the display properties. In text mode the graphic width and isGraphicLCD read
  // 0, and names are case sensitive, so lcdcols adds nothing after 8 and 1.
  EXPECT_EQ(Eval("%LCD.Config(LCDCols)x%LCD.Config(LCDRows)"), "20x4");
  EXPECT_EQ(Eval("%LCD.Config(LCDWidth)%LCD.Config(isGraphicLCD)%LCD.Config(isTextLCD)"), "001");
  EXPECT_EQ(Eval("%LCD.Config(CustomChars)%LCD.Config(DrawOrientation)%LCD.Config(lcdcols)"), "81");
}

}  // namespace
