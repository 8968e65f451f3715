// The counters served from /proc and /sys: paths, enumeration, values and
// rates between two collections, against a fixture tree.
#include "platform/counterlibrary.h"

#include <gtest/gtest.h>

#include "systemfixture.h"

using namespace pixmora::platform;

namespace {

TEST(CounterPath, TakesPathsApart) {
  struct TCase {
    const char* Text;
    bool Valid;
    const char *Machine = "", *Object = "", *Instance = "", *Counter = "";
  };
  const TCase cases[] = {
      {"\\\\pixbox\\Processor(_Total)\\% Processor Time", true, "pixbox", "Processor", "_Total",
       "% Processor Time"},
      {"\\Memory\\Available MBytes", true, "", "Memory", "", "Available MBytes"},
      {"\\\\h\\Sensors(coretemp Package id 0)\\Temperature", true, "h", "Sensors",
       "coretemp Package id 0", "Temperature"},
      {"\\\\h\\Network Interface()\\Bytes Sent/sec", true, "h", "Network Interface", "",
       "Bytes Sent/sec"},
      {"Memory\\Available MBytes", false},
      {"\\\\pixbox", false},
      {"\\Memory\\", false},
      {"\\(x)\\Counter", false},
      {"", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TCounterPath path;
    ASSERT_EQ(ParseCounterPath(c.Text, path), c.Valid);
    if (!c.Valid) continue;
    EXPECT_EQ(path.Machine, c.Machine);
    EXPECT_EQ(path.Object, c.Object);
    EXPECT_EQ(path.Instance, c.Instance);
    EXPECT_EQ(path.Counter, c.Counter);
  }
}

TEST(CounterLibrary, EnumeratesMachineObjectsInstancesAndCounters) {
  TSystemTree tree;
  TSystemSource source(tree.Root());
  TCounterLibrary library(source);
  ASSERT_TRUE(library.PDH_Init());
  QStringList machines, objects, counters, instances;
  ASSERT_TRUE(library.PDH_EnumMachines(machines));
  EXPECT_EQ(machines, QStringList{"\\\\pixbox"});
  ASSERT_TRUE(library.PDH_EnumObjects("\\\\pixbox", objects));
  EXPECT_EQ(objects, QStringList({"Processor", "Memory", "Network Interface", "PhysicalDisk",
                                  "System", "Sensors"}));
  EXPECT_FALSE(library.PDH_EnumObjects("\\\\elsewhere", objects));

  ASSERT_TRUE(library.PDH_EnumObjectItems("\\\\pixbox", "Processor", counters, instances));
  EXPECT_EQ(instances, QStringList({"0", "1", "_Total"}));
  EXPECT_EQ(counters, QStringList({"% Processor Time", "% User Time", "% Idle Time"}));
  ASSERT_TRUE(library.PDH_EnumObjectItems("\\\\pixbox", "Network Interface", counters, instances));
  EXPECT_EQ(instances, QStringList({"lo", "ifb0", "ifb1", "wlan0", "eth0"}));
  ASSERT_TRUE(library.PDH_EnumObjectItems("\\\\pixbox", "PhysicalDisk", counters, instances));
  EXPECT_EQ(instances, QStringList({"vda", "zram0"}));
  ASSERT_TRUE(library.PDH_EnumObjectItems("\\\\pixbox", "Memory", counters, instances));
  EXPECT_TRUE(instances.isEmpty());
  ASSERT_TRUE(library.PDH_EnumObjectItems("\\\\pixbox", "Sensors", counters, instances));
  EXPECT_EQ(instances.size(), 7);
  EXPECT_EQ(instances.last(), "_Max");
  EXPECT_FALSE(library.PDH_EnumObjectItems("\\\\pixbox", "Nothing", counters, instances));

  // A machine without sensors lists the object without instances.
  tree.Remove("sys/class/hwmon");
  source.NewCollection();
  ASSERT_TRUE(library.PDH_EnumObjectItems("\\\\pixbox", "Sensors", counters, instances));
  EXPECT_TRUE(instances.isEmpty());
  EXPECT_EQ(counters, QStringList({"Temperature", "Fan Speed", "Voltage"}));
}

class CounterValues : public ::testing::Test {
 protected:
  CounterValues() : fSource(fTree.Root()), fLibrary(fSource) { fLibrary.PDH_Init(); }

  uint32_t Add(const QString& APath) {
    uint32_t handle = 0;
    fLibrary.PDH_AddCounter(APath, handle);
    return handle;
  }
  // The value as text, "-" when it is not valid.
  std::string Value(uint32_t AHandle) {
    int32_t value = 0;
    return fLibrary.PDH_GetCounterValue(AHandle, value) ? std::to_string(value) : "-";
  }
  // A second later the machine has moved on.
  void MoveOn() {
    fTree.Write("proc/stat",
                "cpu  97592 0 33202 30537 300 0 200 0 0 0\n"
                "cpu0 48243 0 15831 16740 39 0 49 0 0 0\n"
                "cpu1 49348 0 17371 13796 261 0 151 0 0 0\n"
                "ctxt 750309\n");
    fTree.Write(
        "proc/net/dev",
        "Inter-|\n face |\n  eth0: 44137438    2277 0 0 0 0 0 0   160292 2099 0 0 0 0 0 0\n");
    fTree.Write("proc/diskstats",
                " 254 0 vda 49394 9087 3011034 8414 33923 17714 8605848 20625 0 "
                "10580 32160 10569 7 4802064 2310 4685 810\n");
    fTree.Tick += 1000;
  }

  TSystemTree fTree;
  TSystemSource fSource;
  TCounterLibrary fLibrary;
};

TEST_F(CounterValues, InstantValuesAfterOneCollectionRatesAfterTwo) {
  const uint32_t available = Add("\\\\pixbox\\Memory\\Available MBytes");
  const uint32_t committed = Add("\\\\PIXBOX\\Memory\\Committed Bytes");
  const uint32_t inUse = Add("\\Memory\\% Committed Bytes In Use");
  const uint32_t processes = Add("\\\\pixbox\\System\\Processes");
  const uint32_t threads = Add("\\\\pixbox\\System\\Threads");
  const uint32_t uptime = Add("\\\\pixbox\\System\\System Up Time");
  const uint32_t switches = Add("\\\\pixbox\\System\\Context Switches/sec");
  const uint32_t total = Add("\\\\pixbox\\Processor(_Total)\\% Processor Time");
  const uint32_t user = Add("\\\\pixbox\\Processor(_Total)\\% User Time");
  const uint32_t idle = Add("\\\\pixbox\\Processor(0)\\% Idle Time");
  const uint32_t received = Add("\\\\pixbox\\Network Interface(eth0)\\Bytes Received/sec");
  const uint32_t sent = Add("\\\\pixbox\\Network Interface(eth0)\\Bytes Sent/sec");
  const uint32_t both = Add("\\\\pixbox\\Network Interface(eth0)\\Bytes Total/sec");
  const uint32_t read = Add("\\\\pixbox\\PhysicalDisk(vda)\\Disk Read Bytes/sec");
  const uint32_t written = Add("\\\\pixbox\\PhysicalDisk(vda)\\Disk Write Bytes/sec");
  const uint32_t busy = Add("\\\\pixbox\\PhysicalDisk(vda)\\% Disk Time");
  for (uint32_t handle : {available, committed, inUse, processes, total, received, busy})
    EXPECT_NE(handle, 0u);

  EXPECT_EQ(Value(available), "-");  // nothing collected yet
  fLibrary.PDH_CollectQueryData();
  EXPECT_EQ(Value(available), "12000");
  EXPECT_EQ(Value(committed), "2147483647");  // 5 GB do not fit in 32 bits
  EXPECT_EQ(Value(inUse), "50");
  EXPECT_EQ(Value(processes), "2");
  EXPECT_EQ(Value(threads), "152");
  EXPECT_EQ(Value(uptime), "439");
  for (uint32_t rate : {switches, total, user, idle, received, sent, both, read, written, busy})
    EXPECT_EQ(Value(rate), "-");

  MoveOn();
  fLibrary.PDH_CollectQueryData();
  EXPECT_EQ(Value(switches), "2000");
  EXPECT_EQ(Value(total), "50");  // 200 of 400 ticks busy
  EXPECT_EQ(Value(user), "25");   // 100 of 400 in user mode
  EXPECT_EQ(Value(idle), "75");   // processor 0: 150 of 200 idle
  EXPECT_EQ(Value(received), "2000");
  EXPECT_EQ(Value(sent), "500");
  EXPECT_EQ(Value(both), "2500");
  EXPECT_EQ(Value(read), "1024000");  // 2000 sectors of 512 bytes
  EXPECT_EQ(Value(written), "512000");
  EXPECT_EQ(Value(busy), "50");  // 500 ms of 1000 busy
}

TEST_F(CounterValues, SensorsAnswerTheCounterOfTheirKind) {
  const uint32_t package = Add("\\\\pixbox\\Sensors(coretemp Package id 0)\\Temperature");
  const uint32_t second = Add("\\\\pixbox\\Sensors(coretemp Package id 0#1)\\Temperature");
  const uint32_t fan = Add("\\\\pixbox\\Sensors(nct6775 fan1)\\Fan Speed");
  const uint32_t volts = Add("\\\\pixbox\\Sensors(nct6775 in0)\\Voltage");
  const uint32_t wrongKind = Add("\\\\pixbox\\Sensors(nct6775 fan1)\\Temperature");
  const uint32_t hottest = Add("\\\\pixbox\\Sensors(_Max)\\Temperature");
  const uint32_t fastest = Add("\\\\pixbox\\Sensors(_Max)\\Fan Speed");
  fLibrary.PDH_CollectQueryData();
  EXPECT_EQ(Value(hottest), "50");
  EXPECT_EQ(Value(fastest), "1200");
  EXPECT_EQ(Value(package), "46");
  EXPECT_EQ(Value(second), "39");
  EXPECT_EQ(Value(fan), "1200");
  EXPECT_EQ(Value(volts), "1032");
  EXPECT_EQ(Value(wrongKind), "-");

  // Without hwmon the sensors have no value; nothing fails.
  fTree.Remove("sys/class/hwmon");
  fTree.Tick += 1000;
  fLibrary.PDH_CollectQueryData();
  EXPECT_EQ(Value(package), "-");
  EXPECT_EQ(Value(hottest), "-");
}

TEST_F(CounterValues, PathsThatNameNothingHaveNoValue) {
  EXPECT_EQ(Add("no path"), 0u);
  const uint32_t handles[] = {
      Add("\\\\pixbox\\Nothing\\Counter"),
      Add("\\\\pixbox\\Memory\\Nothing"),
      Add("\\\\elsewhere\\Memory\\Available MBytes"),
      Add("\\\\pixbox\\Processor(7)\\% Processor Time"),
      Add("\\\\pixbox\\Network Interface(gone0)\\Bytes Sent/sec"),
      Add("\\\\pixbox\\Sensors(none)\\Temperature"),
  };
  fLibrary.PDH_CollectQueryData();
  MoveOn();
  fLibrary.PDH_CollectQueryData();
  for (uint32_t handle : handles) {
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(Value(handle), "-");
  }
  EXPECT_EQ(Value(0), "-");
  EXPECT_EQ(Value(12345), "-");
}

TEST_F(CounterValues, EachFileIsReadOncePerCollectionAndOnlyWhenNeeded) {
  for (int i = 0; i < 20; ++i) Add("\\\\pixbox\\Processor(_Total)\\% Processor Time");
  fLibrary.PDH_CollectQueryData();
  const int reads = fSource.DiskReads();
  fLibrary.PDH_CollectQueryData();
  // /proc/stat only: no memory, network, disk or sensor files.
  EXPECT_EQ(fSource.DiskReads() - reads, 1);

  const uint32_t handle = Add("\\\\pixbox\\Memory\\Available MBytes");
  fLibrary.PDH_RemoveCounter(handle);
  const int readsAfterAdding = fSource.DiskReads();
  fLibrary.PDH_CollectQueryData();
  EXPECT_EQ(fSource.DiskReads() - readsAfterAdding, 1);
  EXPECT_EQ(Value(handle), "-");
}

TEST_F(CounterValues, TheLibraryTakesALimitedNumberOfCounters) {
  for (int i = 0; i < TCounterLibrary::MaxCounters; ++i) Add("\\Memory\\Available MBytes");
  EXPECT_EQ(Add("\\Memory\\Available MBytes"), 0u);
  fLibrary.PDH_Close();
  EXPECT_EQ(fLibrary.CounterCount(), 0);
}

TEST(CounterLibrary, LiveMachine) {
  TSystemSource source;
  TCounterLibrary library(source);
  ASSERT_TRUE(library.PDH_Init());
  uint32_t handle = 0, memory = 0;
  library.PDH_AddCounter("\\Processor(_Total)\\% Processor Time", handle);
  library.PDH_AddCounter(library.LocalMachine() + "\\Memory\\Available MBytes", memory);
  library.PDH_CollectQueryData();
  int32_t value = -1;
  ASSERT_TRUE(library.PDH_GetCounterValue(memory, value));
  EXPECT_GT(value, 0);
}

}  // namespace
