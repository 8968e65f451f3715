// The performance-counter built-ins and the screen's counter table.
#include "../platform/systemfixture.h"
#include "../support/scriptfixture.h"
#include "engine/framecycle.h"
#include "engine/systemservices.h"

namespace {

// Engine system services fed from a TSystemTree whose values the tests know, with the counter
// query set up before each test.
class CounterBuiltins : public ScriptFixture {
 protected:
  CounterBuiltins() {
    System().SetSource(std::make_unique<TFixtureSource>(fTree.Root()));
    System().Counters().PDH_Init();
  }
  TSystemServices& System() { return fEngine.System(); }
  void Collect() {
    // The tree's Tick moves on by 1000 before each collection.
    fTree.Tick += 1000;
    System().Counters().PDH_CollectQueryData();
  }

  TSystemTree fTree;
};

TEST_F(CounterBuiltins, RegisterReadAndRemoveByName) {
  EXPECT_EQ(Eval("%Counter.Add('\\\\pixbox\\Memory\\Available MBytes', mem)"), "");
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "");  // nothing collected yet
  Collect();
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "12000");
  EXPECT_EQ(Eval("%Counter.Get(Mem)"), "");  // names are case-sensitive
  EXPECT_EQ(Eval("%Counter.Get(unknown)"), "");

  // The same name again keeps the first path.
  Eval("%Counter.Add(\\\\pixbox\\System\\Threads, mem)");
  // The second Add with the existing name "mem" added no entry.
  EXPECT_EQ(System().CounterTable.size(), 1);
  Collect();
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "12000");

  // "Mem" differs from "mem" only in case, so it is registered as its own counter.
  Eval("%Counter.Add(\\\\pixbox\\System\\Threads, Mem)");
  Collect();
  EXPECT_EQ(Eval("%Counter.Get(Mem)"), "152");

  Eval("%Counter.Remove(mem)");
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "");
  // Only "Mem" is left, so the freed name "mem" can be registered again below.
  EXPECT_EQ(System().Counters().CounterCount(), 1);
  Eval("%Counter.Add(\\\\pixbox\\System\\Processes, mem)");
  Collect();
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "2");
}

TEST_F(CounterBuiltins, APathThatNamesNothingReadsEmpty) {
  Eval("%Counter.Add('\\\\pixbox\\Nothing(1)\\Counter', a)");
  Eval("%Counter.Add('not a path', b)");
  Eval("%Counter.Add('\\\\pixbox\\Sensors(none)\\Temperature', c)");
  Collect();
  EXPECT_EQ(Eval("%Counter.Get(a)%Counter.Get(b)%Counter.Get(c)"), "");
  EXPECT_EQ(System().CounterTable.size(), 3);
  // Even an unreadable path gets a table entry, stored as name=handle with handle 0.
  EXPECT_TRUE(System().CounterTable.contains("b=0"));
}

TEST_F(CounterBuiltins, TheTableHolds256CountersAndThenEvaluatesNothing) {
  for (int i = 0; i < TSystemServices::CounterTableCapacity; ++i)
    Eval(QStringLiteral("%Counter.Add('\\Memory\\Available MBytes', c%1)").arg(i));
  EXPECT_EQ(System().CounterTable.size(), 256);
  fEngine.Interpreter().ScriptErrorList.clear();
  // At capacity the call evaluates nothing, not even its arguments: %Nope adds no script error and
  // only the "!" after it remains.
  EXPECT_EQ(Eval("%Counter.Add(%Nope(1), %Nope(2))!", true), "!");
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.isEmpty());
  EXPECT_EQ(System().CounterTable.size(), 256);
  Collect();
  // The 256th counter, registered before the table was full, still reads.
  EXPECT_EQ(Eval("%Counter.Get(c255)"), "12000");
}

TEST_F(CounterBuiltins, AScreenChangeRemovesTheScreensCounters) {
  Eval("%Counter.Add('\\Memory\\Available MBytes', mem)");
  Collect();
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "12000");
  // Changing the display clears both the counter table and the registered counters.
  fEngine.FrameCycle().Init_ChangeDisplay();
  EXPECT_TRUE(System().CounterTable.isEmpty());
  EXPECT_EQ(System().Counters().CounterCount(), 0);
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "");
}

TEST_F(CounterBuiltins, WithoutTheCounterLibraryEntriesGetHandle0) {
  System().StopCounters();
  Eval("%Counter.Add('\\Memory\\Available MBytes', mem)");
  // With the counters stopped, Add still records the name, with handle 0, and Get reads empty.
  EXPECT_EQ(System().CounterTable, QStringList{"mem=0"});
  EXPECT_EQ(Eval("%Counter.Get(mem)"), "");
}

}  // namespace
