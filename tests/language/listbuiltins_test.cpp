#include "../support/scriptfixture.h"

namespace {

using ListBuiltins = TextBlockFixture;

TEST_F(ListBuiltins, ChangesByIndex) {
  struct {
    const char* Text;
    QStringList Items;  // of L afterwards, starting from a, b, c
  } cases[] = {
      {"%List.Add(L, d)", {"a", "b", "c", "d"}},
      {"%List.Add(L, %Math.Add(1, 2), x)", {"a", "b", "c", "3,x"}},  // the whole rest
      {"%List.Insert(L, x, 0)", {"x", "a", "b", "c"}},
      {"%List.Insert(L, x, 2)", {"a", "b", "x", "c"}},
      {"%List.Insert(L, x, 3)", {"a", "b", "c"}},  // the count is no index
      {"%List.Insert(L, x, Last)", {"a", "b", "c", "x"}},
      {"%List.Insert(L, x, -1)", {"a", "b", "c"}},
      {"%List.Insert(L, x, 1y)", {"a", "b", "c"}},  // strict reading
      {"%List.Insert(L, x, $1)", {"a", "x", "b", "c"}},
      {"%List.Delete(L, 0)", {"b", "c"}},
      {"%List.Delete(L, Last)", {"a", "b"}},
      {"%List.Delete(L, 3)", {"a", "b", "c"}},
      {"%List.Delete(L, last)", {"a", "b", "c"}},  // "Last" is exact
      {"%List.Delete(L, 1.0)", {"a", "b", "c"}},
      {"%List.Set(L, x, 1)", {"a", "x", "c"}},
      {"%List.Set(L, x, Last)", {"a", "b", "c"}},  // no "Last" here
      {"%List.Set(L, x, 3)", {"a", "b", "c"}},
      {"%List.Clear(L)", {}},
      {"%List.Clear(%Var.Def(n = L)%n())", {}},  // computed names
      {"%List.Add(Missing, x)%List.Clear(Missing)%List.Delete(Missing, Last)", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    ChangeScreen();
    Eval("%List.Def(L)%List.Add(L, a)%List.Add(L, b)%List.Add(L, c)");
    EXPECT_EQ(Eval(c.Text), "") << c.Text;
    EXPECT_EQ(Items("L"), c.Items) << c.Text;
  }
  ChangeScreen();
  Eval("%List.Def(E)%List.Delete(E, Last)%List.Delete(E, 0)");
  EXPECT_EQ(Items("E"), QStringList{});
}

TEST_F(ListBuiltins, CountAndFind) {
  Eval("%List.Def(L)%List.Add(L, ABC)%List.Add(L, abc)%List.Add(L, x)");
  struct {
    const char* Text;
    const char* Result;
  } cases[] = {
      {"%List.Count(L)", "3"},
      {"%List.Count(Missing)", "0"},
      {"%List.Find(L, x)", "2"},
      {"%List.Find(L, abc)", "0"},  // case-insensitive by default
      {"%List.Find(L, abc, CaseSensitive)", "1"},
      {"%List.Find(L, Abc, CaseSensitive)", "-1"},
      {"%List.Find(L, Abc, casesensitive)", "0"},  // the mode is exact
      {"%List.Find(L, y)", "-1"},
      {"%List.Find(Missing, x)", "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.Text).toStdString(), c.Result) << c.Text;

  Eval("%List.Def(M)%List.Add(M, ABC)");
  EXPECT_EQ(Eval("%List.Find(M, abc)|%List.Find(M, abc, CaseSensitive)"), "0|-1");
}

TEST_F(ListBuiltins, SortOrders) {
  const QString fill =
      QStringLiteral("%List.Clear(L)%List.Add(L, b)%List.Add(L, A)%List.Add(L, a)");
  Eval("%List.Def(L)");

  Eval(fill + "%List.Sort(L, DESC)");
  EXPECT_EQ(Items("L"), (QStringList{"b", "a", "A"}));  // by code units

  for (const char* ascending : {"%List.Sort(L)", "%List.Sort(L, ASC)", "%List.Sort(L, desc)"}) {
    Eval(fill + ascending);
    const QStringList items = Items("L");
    ASSERT_EQ(items.size(), 3) << ascending;
    // "A" and "a" compare equal without regard to case: they sit together before "b".
    EXPECT_EQ(items[2], "b") << ascending;
    EXPECT_EQ(QStringList(items.mid(0, 2)).join(QString()).toLower(), "aa") << ascending;
  }

  // A case-sensitive search makes later ascending sorts case-sensitive: "a" and
  // "A" then have one order, whichever was added first.
  Eval(
      "%List.Clear(L)%List.Add(L, b)%List.Add(L, A)%List.Add(L, a)"
      "%List.Find(L, x, CaseSensitive)%List.Sort(L)");
  const QStringList first = Items("L");
  Eval("%List.Clear(L)%List.Add(L, a)%List.Add(L, b)%List.Add(L, A)%List.Sort(L)");
  EXPECT_EQ(Items("L"), first);
  EXPECT_EQ(first.last(), "b");
  EXPECT_TRUE(Tree().Find<TScriptList>(u"L")->CaseSensitive);
}

}  // namespace
