// The readers of /proc and /sys texts, the source that reads each file once
// per collection, and the memory, processor, network and sensor figures,
// against copies of a real machine's files.
#include <gtest/gtest.h>

#include "platform/hwmonsensors.h"
#include "platform/networkinformation.h"
#include "platform/systeminformation.h"
#include "platform/systemtexts.h"
#include "systemfixture.h"

using namespace pixmora::platform;

namespace {

// Each kernel text reader is fed small hand-made texts, including lines it must skip.
TEST(SystemTexts, ReadTheKernelsTablesAndSkipWhatDoesNotParse) {
  const TProcStat stat = ParseProcStat(
      "cpu  10 1 20 300 5 2 3 4 0 0\ncpu0 5 0 10 150\ncpu1 x\nintr 1 2 3\nctxt 4711\n");
  ASSERT_TRUE(stat.Valid);
  // The first eight figures of the cpu line count: 10+1+20+300+5+2+3+4 = 345; the idle total is
  // idle plus iowait, 300+5 = 305.
  EXPECT_EQ(stat.Total.Total(), 345u);
  EXPECT_EQ(stat.Total.IdleTotal(), 305u);
  ASSERT_EQ(stat.Processors.size(), 2);
  // cpu0 gives 5+0+10+150 = 165.
  EXPECT_EQ(stat.Processors[0].Total(), 165u);
  EXPECT_EQ(stat.Processors[1].Total(), 0u);  // unreadable numbers count as 0
  EXPECT_EQ(stat.ContextSwitches, 4711u);
  // The result is valid only with an aggregate "cpu" line; per-processor lines alone do not make
  // it valid.
  EXPECT_FALSE(ParseProcStat("cpu0 1 2 3 4\n").Valid);

  // Values are kept as written, with no unit conversion; "broken line" and "X: kB", which has no
  // number, give no entry, while a line without "kB" is still read.
  const auto memory = ParseMemInfo("MemTotal:  100 kB\nbroken line\nHugePages_Total:  7\nX: kB\n");
  EXPECT_EQ(memory.value("MemTotal"), 100u);
  EXPECT_EQ(memory.value("HugePages_Total"), 7u);
  EXPECT_FALSE(memory.contains("X"));

  const auto interfaces = ParseNetDev(
      "Inter-|   Receive |  Transmit\n face |bytes packets|bytes\n"
      "  eth0: 1000 10 0 0 0 0 0 0 2000 20 0 0 0 0 0 0\n short: 1 2 3\n");
  // The two header lines and "short", with too few figures, give no entry.
  ASSERT_EQ(interfaces.size(), 1);
  EXPECT_EQ(interfaces[0].Name, "eth0");
  EXPECT_EQ(interfaces[0].ReceivedBytes, 1000u);
  // The sent packets are the tenth figure after the name, 20; the received bytes are the first,
  // 1000.
  EXPECT_EQ(interfaces[0].SentPackets, 20u);

  // The loop0 line, with a single figure, gives no entry.
  const auto disks = ParseDiskStats(" 254 0 vda 1 2 30 4 5 6 70 8 0 100 0 0\n 7 0 loop0 1\n");
  ASSERT_EQ(disks.size(), 1);
  // After the name, sectors read are the third figure (30), sectors written the seventh (70) and
  // I/O milliseconds the tenth (100).
  EXPECT_EQ(disks[0].SectorsRead, 30u);
  EXPECT_EQ(disks[0].SectorsWritten, 70u);
  EXPECT_EQ(disks[0].IOMilliseconds, 100u);

  // Only a route with destination 00000000 and a nonzero gateway counts; the route file writes
  // addresses in hexadecimal in the kernel's byte order, so 010200C0 reads back as 192.0.2.1.
  const auto gateways = ParseDefaultGateways(
      "Iface\tDestination\tGateway\tFlags\n"
      "eth0\t000200C0\t00000000\t0001\n"
      "eth0\t00000000\t010200C0\t0003\n"
      "wlan0\t00000000\t00000000\t0001\n");
  EXPECT_EQ(gateways.value("eth0"), "192.0.2.1");
  EXPECT_FALSE(gateways.contains("wlan0"));  // a route without a gateway

  uint64_t value = 0;
  // The first field is seconds, turned into milliseconds: 439.78 gives 439780.
  EXPECT_TRUE(ParseUptime("439.78 210.64\n", value));
  EXPECT_EQ(value, 439780u);
  EXPECT_FALSE(ParseUptime("-1 2\n", value));
  EXPECT_FALSE(ParseUptime("", value));
  // The thread count is the number after the slash in the fourth field: 4/152 gives 152.
  EXPECT_TRUE(ParseLoadAvgThreads("4.17 2.70 1.18 4/152 13012\n", value));
  EXPECT_EQ(value, 152u);
  EXPECT_FALSE(ParseLoadAvgThreads("4.17 2.70\n", value));

  // The mount point's \040 escape becomes a space, the source is taken after the " - " separator
  // and the filesystem type, and the device is the third field; "broken" is skipped.
  const auto mounts = ParseMountInfo(
      "27 1 254:1 / / rw - ext4 /dev/vda1 rw\n40 27 254:17 / /mnt/my\\040data rw shared:1 - ext4 "
      "/dev/vdb1 rw\nbroken\n");
  ASSERT_EQ(mounts.size(), 2);
  EXPECT_EQ(mounts[1].MountPoint, "/mnt/my data");
  EXPECT_EQ(mounts[1].Source, "/dev/vdb1");
  EXPECT_EQ(mounts[1].Device, "254:17");
}

// The readers that take only the lines they need, in place, give what the
// readers of whole files give: on the fixture, on this machine's own files and
// on texts that are not what the kernel writes.
TEST(SystemTexts, InPlaceReadersAgreeWithTheWholeReaders) {
  TSystemTree tree;
  TSystemSource fixture(tree.Root());
  TSystemSource machine;
  // Real texts from the fixture and from this machine, plus odd ones: empty, repeated names,
  // overflowing and signed numbers, tabs and CR line ends.
  const QByteArray texts[] = {
      fixture.Read("proc/stat"),
      fixture.Read("proc/meminfo"),
      machine.Read("proc/stat"),
      machine.Read("proc/meminfo"),
      "",
      "cpu",
      "cpu \n",
      "cpu  1 2 3\ncpu  4 5 6 7 8 9 10 11 12 13\n",  // the last line of a name counts
      "  cpu\t7 x 9 18446744073709551616 +5 -1 3 4 5\r\n",
      "cpu0 1 2 3 4\ncpux 5\n",
      "MemTotal:  100 kB\nMemTotal: 200 kB\nMemFree:\nBuffers: x kB\n Cached : 7\n",
      "SwapTotal:12\nSwapFree:\t13 kB\r\n:5\nMemAvailable: 99999999999999999999 kB\n",
  };
  // names[i] is compared with index i of TMemInfoFigures, so this order must match the order those
  // figures use.
  const char* const names[] = {"MemTotal", "MemFree",   "MemAvailable", "Buffers",
                               "Cached",   "SwapTotal", "SwapFree"};
  for (const QByteArray& text : texts) {
    const TProcStat whole = ParseProcStat(text);
    TProcessorTimes total;
    // The in-place total reader must succeed exactly when the whole parse is valid; the figures
    // are compared only in that case.
    EXPECT_EQ(ParseProcStatTotal(text, total), whole.Valid) << text.toStdString();
    if (whole.Valid) {
      EXPECT_EQ(total.Total(), whole.Total.Total()) << text.toStdString();
      EXPECT_EQ(total.IdleTotal(), whole.Total.IdleTotal()) << text.toStdString();
      EXPECT_EQ(total.Steal, whole.Total.Steal) << text.toStdString();
    }
    const QMap<QByteArray, uint64_t> memory = ParseMemInfo(text);
    const TMemInfoFigures figures = ParseMemInfoFigures(text);
    for (int i = 0; i < TMemInfoFigures::NameCount; ++i) {
      EXPECT_EQ(figures.Present[i], memory.contains(names[i])) << names[i] << text.toStdString();
      // A missing name must give 0 in the figures, which is what QMap::value returns for a key it
      // lacks.
      EXPECT_EQ(figures.Value[i], memory.value(names[i])) << names[i] << text.toStdString();
    }
  }
}

TEST(SystemSource, ReadsEachFileOncePerCollection) {
  TSystemTree tree;
  TSystemSource source(tree.Root());
  const QByteArray first = source.Read("proc/meminfo");
  EXPECT_TRUE(first.startsWith("MemTotal:"));
  for (int i = 0; i < 50; ++i) source.Read("proc/meminfo");
  source.List("sys/class/net");
  source.List("sys/class/net");
  // 51 reads of one file and two listings of one folder cost two disk reads, one for each path.
  EXPECT_EQ(source.DiskReads(), 2);

  tree.Write("proc/meminfo", "MemTotal: 1 kB\n");
  // The file changed on disk, but the text already read is kept until NewCollection.
  EXPECT_EQ(source.Read("proc/meminfo"), first);  // still this collection's
  source.NewCollection();
  EXPECT_EQ(source.Read("proc/meminfo"), "MemTotal: 1 kB\n");
  // Without a new collection, what was read serves for a second at most.
  tree.Write("proc/meminfo", "MemTotal: 2 kB\n");
  // Moving the driven tick on by CollectionMaxAge makes the kept text too old, so it is read again
  // without a new collection.
  tree.Tick += TSystemSource::CollectionMaxAge;
  EXPECT_EQ(source.Read("proc/meminfo"), "MemTotal: 2 kB\n");
  // A missing file reads as empty.
  EXPECT_TRUE(source.Read("proc/missing").isEmpty());
  EXPECT_EQ(source.HostName(), "pixbox");
}

TEST(SystemInformation, MemoryAndUptimeFromTheFixture) {
  TSystemTree tree;
  TSystemSource source(tree.Root());
  TSystemInformation information(source);
  TMemoryStatus status;
  ASSERT_TRUE(information.GetMemoryStatus(status));
  EXPECT_EQ(status.TotalKB, 16384000u);
  EXPECT_EQ(status.AvailableKB, 12288000u);
  EXPECT_EQ(status.SwapTotalKB, 2097152u);
  EXPECT_EQ(status.SwapFreeKB, 1048576u);
  // Load is the share of memory in use: 12288000 of 16384000 available is 75%, so 25.
  EXPECT_EQ(status.Load, 25u);
  EXPECT_EQ(information.UptimeMilliseconds(), 439780u);

  tree.Remove("proc/meminfo");
  tree.Remove("proc/uptime");
  // Without a new collection the removed files would still be served from what was read before.
  source.NewCollection();
  EXPECT_FALSE(information.GetMemoryStatus(status));
  EXPECT_EQ(information.UptimeMilliseconds(), 0u);
}

TEST(SystemInformation, ProcessorLoadCoversTheTimeSinceThePreviousCollection) {
  TSystemTree tree;
  TSystemSource source(tree.Root());
  TSystemInformation information(source);
  // The first call measures from system start: 30637 of 161431 ticks idle.
  EXPECT_EQ(information.GetCPUUsage(), 81);
  // Every call of one collection gets the same figure.
  EXPECT_EQ(information.GetCPUUsage(), 81);
  // The same times again in the next collection: no time passed.
  source.NewCollection();
  EXPECT_EQ(information.GetCPUUsage(), 0);

  // Idle and Time are the ticks added since the previous collection.
  struct TCase {
    uint64_t Idle, Time;
    int Expected;
  };
  // The integer part of the load; a whole load stays what it is.
  const TCase cases[] = {{25, 100, 75}, {333, 1000, 66}, {0, 100, 100},
                         {100, 100, 0}, {1, 3, 66},      {999, 1000, 0}};
  // These start values add up to the fixture's 161431 ticks, 30337+300 = 30637 of them idle, so
  // each case measures only its own additions.
  uint64_t idle = 30337, iowait = 300, user = 97492;
  for (const TCase& c : cases) {
    // Idle ticks go to idle and the rest to user; for {1, 3}, 2 of 3 ticks busy is 66.6%,
    // truncated to 66.
    idle += c.Idle;
    user += c.Time - c.Idle;
    tree.Write("proc/stat", QStringLiteral("cpu  %1 0 33102 %2 %3 0 200 0 0 0\nctxt 1\n")
                                .arg(user)
                                .arg(idle)
                                .arg(iowait)
                                .toUtf8());
    source.NewCollection();
    EXPECT_EQ(information.GetCPUUsage(), c.Expected) << c.Idle << " of " << c.Time;
  }
  tree.Write("proc/stat", "garbage\n");
  source.NewCollection();
  // A text without a cpu line gives 0.
  EXPECT_EQ(information.GetCPUUsage(), 0);
}

TEST(SystemInformation, VolumeLabelOfTheMountHoldingAFolder) {
  TSystemTree tree;
  TSystemSource source(tree.Root());
  TSystemInformation information(source);
  // The fixture mounts "/" from /dev/vda1, labelled "PIXMORA ROOT".
  EXPECT_EQ(information.VolumeLabel("/"), "PIXMORA ROOT");
  // The temporary folder also lies under the fixture's only root mount, so it gets the same label.
  EXPECT_EQ(information.VolumeLabel(QDir::tempPath()), "PIXMORA ROOT");
  // A folder that does not exist gives no label.
  EXPECT_EQ(information.VolumeLabel("/no/such/folder"), "");
  // Without the by-label links there is no label to find, even though the mount is still there.
  tree.Remove("dev/disk/by-label");
  source.NewCollection();
  EXPECT_EQ(information.VolumeLabel("/"), "");
}

TEST(NetworkInformation, PropertiesOfEveryInterfaceInIndexOrder) {
  TSystemTree tree;
  // TFixtureSource gives lo and eth0 addresses, since the fixture tree has none.
  TFixtureSource source(tree.Root());
  TNetworkInformation network(source);
  struct TCase {
    int Number;
    const char* Name;
    bool Connected;
    int64_t Type, Speed, In, Out;
    const char *IP, *Mask, *Gateway;
  };
  // Interfaces are numbered from 0 in index order; numbers past the end, negative or very large,
  // give empty text, false and 0.
  const TCase cases[] = {
      {0, "lo", true, 24, 0, 5767, 5767, "127.0.0.1", "255.0.0.0", ""},
      {1, "ifb0", false, 6, 0, 0, 0, "", "", ""},
      {2, "eth0", true, 6, 1000, 44137715, 161891, "192.0.2.15", "255.255.255.0", "192.0.2.1"},
      {3, "wlan0", false, 71, 54, 300200, 100100, "", "", ""},
      {4, "", false, 0, 0, 0, 0, "", "", ""},
      {-1, "", false, 0, 0, 0, 0, "", "", ""},
      {2000000000, "", false, 0, 0, 0, 0, "", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(network.GetProperty(c.Number, spDescription), c.Name);
    EXPECT_EQ(network.GetProperty(c.Number, bpConnected), c.Connected);
    EXPECT_EQ(network.GetProperty(c.Number, ipInterfaceType), c.Type);
    EXPECT_EQ(network.GetProperty(c.Number, ipSpeed), c.Speed);
    EXPECT_EQ(network.GetProperty(c.Number, ipTotalDownload), c.In);
    EXPECT_EQ(network.GetProperty(c.Number, ipTotalUpload), c.Out);
    EXPECT_EQ(network.GetProperty(c.Number, spIP), c.IP);
    EXPECT_EQ(network.GetProperty(c.Number, spSubnet), c.Mask);
    EXPECT_EQ(network.GetProperty(c.Number, spGateway), c.Gateway);
    // DHCP and WINS are empty for every row here.
    EXPECT_EQ(network.GetProperty(c.Number, spDHCP), "");
    EXPECT_EQ(network.GetProperty(c.Number, spWINS), "");
  }
}

TEST(NetworkInformation, EntriesServeASecondExceptForTheCounts) {
  TSystemTree tree;
  TSystemSource source(tree.Root());
  TNetworkInformation network(source);
  EXPECT_EQ(network.GetProperty(2, ipSpeed), 1000);
  // The query count after the first call is the baseline for what follows.
  const int queries = network.EntryQueries();
  // 999 ticks later the entry is still reused, so the speed and the name cost no new query.
  tree.Tick += 999;
  EXPECT_EQ(network.GetProperty(2, ipSpeed), 1000);
  EXPECT_EQ(network.GetProperty(2, spDescription), "eth0");
  EXPECT_EQ(network.EntryQueries(), queries);
  // The counts are asked afresh on every call.
  network.GetProperty(2, ipTotalDownload);
  network.GetProperty(2, ipTotalDownload);
  // Each download count query adds one, even twice in a row.
  EXPECT_EQ(network.EntryQueries(), queries + 2);

  // The interface disappears: once the second has passed, it names nothing.
  tree.Remove("sys/class/net/eth0");
  source.NewCollection();
  // Both the source's collection and the entry's age must move on before the removed interface is
  // noticed.
  tree.Tick += TNetworkInformation::EntryMaxAge;
  EXPECT_EQ(network.GetProperty(2, spDescription), "wlan0");  // numbers close up
  // With eth0 gone there are only three interfaces, so number 3 is past the end.
  EXPECT_EQ(network.GetProperty(3, spDescription), "");
  EXPECT_EQ(network.GetProperty(3, ipSpeed), 0);
  EXPECT_FALSE(network.GetProperty(3, bpConnected));
}

TEST(HwmonSensors, EveryInputWithItsLabel) {
  TSystemTree tree;
  TSystemSource source(tree.Root());
  // Sensors come in listing order; an input without a label file is named by its input, and a
  // repeated name gets "#1" added.
  const QList<THwmonSensor> sensors = ListHwmonSensors(source);
  QStringList instances;
  for (const THwmonSensor& s : sensors) instances.append(s.Instance);
  EXPECT_EQ(instances, QStringList({"coretemp Package id 0", "coretemp Core _0_", "nct6775 temp1",
                                    "nct6775 fan1", "nct6775 in0", "coretemp Package id 0#1"}));
  // expected[i] belongs to sensors[i] in the listed order.
  const int64_t expected[] = {46, 43, 50, 1200, 1032, 39};
  for (int i = 0; i < sensors.size(); ++i) {
    int64_t value = 0;
    ASSERT_TRUE(ReadHwmonSensor(source, sensors[i], value));
    EXPECT_EQ(value, expected[i]) << instances[i].toStdString();
  }
  tree.Remove("sys/class/hwmon");
  source.NewCollection();
  // Without the hwmon folder no sensors are listed, once a new collection rereads the tree.
  EXPECT_TRUE(ListHwmonSensors(source).isEmpty());
}

// The machine the tests run on: every reader gives a sensible figure.
TEST(SystemInformation, LiveMachine) {
  // The default source reads this machine's own /proc and /sys, so only ranges and presence are
  // checked.
  TSystemSource source;
  TSystemInformation information(source);
  TMemoryStatus status;
  ASSERT_TRUE(information.GetMemoryStatus(status));
  EXPECT_GT(status.TotalKB, 0u);
  EXPECT_LE(status.AvailableKB, status.TotalKB);
  EXPECT_GT(information.UptimeMilliseconds(), 0u);
  const int load = information.GetCPUUsage();
  EXPECT_GE(load, 0);
  EXPECT_LE(load, 100);
  EXPECT_FALSE(source.HostName().isEmpty());
  EXPECT_FALSE(source.UserName().isEmpty());
  const QList<TInterfaceAddress> interfaces = source.InterfaceAddresses();
  ASSERT_FALSE(interfaces.isEmpty());
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(),
                          [](const TInterfaceAddress& A) { return A.Address == "127.0.0.1"; }));
  uint64_t total = 0, available = 0;
  // The real statvfs-backed space of "/" must succeed with a nonzero total.
  EXPECT_TRUE(source.FolderSpace("/", total, available));
  EXPECT_GT(total, 0u);
}

}  // namespace
