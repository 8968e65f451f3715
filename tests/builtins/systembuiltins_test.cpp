// The built-ins that tell about the machine, against a fixture tree, and the
// date and time built-ins with a fixed clock.
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include "../platform/systemfixture.h"
#include "../support/scriptfixture.h"
#include "engine/framecycle.h"
#include "engine/systemservices.h"
#include "platform/localclock.h"

namespace {

class SystemBuiltins : public ScriptFixture {
 protected:
  // The fixture source over fTree becomes the engine's system data source. Ownership moves to the
  // engine, and the raw pointer is kept so tests can change byte counts and the failure flag
  // later. US English makes day names, month names and am/pm come out in English.
  SystemBuiltins() {
    auto source = std::make_unique<TFixtureSource>(fTree.Root());
    fSource = source.get();
    fEngine.System().SetSource(std::move(source));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  ~SystemBuiltins() override {
    // Clears the clock source set by SetClock and resets the default locale, so neither carries
    // into later tests.
    pixmora::platform::SetDateTimeSource({});
    QLocale::setDefault(QLocale::system());
  }
  // The script errors of a checked evaluation.
  QStringList Errors(const QString& AText) {
    fEngine.Interpreter().ScriptErrorList.clear();
    Eval(AText, true);
    return fEngine.Interpreter().ScriptErrorList;
  }
  void SetClock(const QDateTime& ATime) {
    // The lambda holds its own copy of ATime, so every read of the clock gives that same moment.
    pixmora::platform::SetDateTimeSource([ATime] { return ATime; });
  }

  TSystemTree fTree;
  TFixtureSource* fSource = nullptr;
};

TEST_F(SystemBuiltins, MemoryUptimeInfoAndDisplay) {
  // Display(LCDfps) reports the rate set here.
  fEngine.FrameCycle().SetLastFrameRate(17);
  Check({
      {u"%System.Memory(MemorySize)", u"16384000"},
      {u"%System.Memory(MemoryFree)", u"12288000"},
      {u"%System.Memory(MemoryUsed)", u"4096000"},
      {u"%System.Memory(PagefileSize)", u"2097152"},
      {u"%System.Memory(PagefileFree)", u"1048576"},
      {u"%System.Memory(MemoryLoad)", u"25"},
      {u"%System.Memory(memorysize)", u""},  // names are case-sensitive
      {u"%System.Uptime()", u"439780"},
      {u"%System.Uptime(%Nope(1), whatever)", u"439780"},
      {u"%System.Info(ComputerName)", u"pixbox"},
      {u"%System.Info(UserName)", u"ada"},
      {u"%System.Info(ScreenSaverActive)", u"0"},  // no desktop here
      {u"%System.Info(Other)", u""},
      {u"%System.Display(LCDfps)", u"17"},
      {u"%System.Display(Colours)", u""},
  });
  // No application object, no screen: the screen's figures are 0.
  EXPECT_EQ(Eval("%System.Display(Width)"), "0");
  // Arguments are skipped unevaluated: no error for the unknown name.
  EXPECT_TRUE(Errors("%System.Uptime(%Nope(1))").isEmpty());

  fTree.Remove("proc/meminfo");
  // NewCollection makes Memory read the tree again; with meminfo gone, MemorySize is empty.
  fEngine.System().NewCollection();
  EXPECT_EQ(Eval("%System.Memory(MemorySize)"), "");
}

TEST_F(SystemBuiltins, UnknownPropertiesAreReportedDuringACheck) {
  // During a checked evaluation, an unknown property adds one error. The error shows the argument
  // as written and its value: here the nested Add and its result 3.
  const QStringList errors = Errors("%System.Memory(%Math.Add(1,2))");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("Parameter not allowed (%Math.Add(1,2) -> 3)"))
      << errors[0].toStdString();
  for (const char* script : {"%System.Info(x)", "%System.Display(x)", "%System.CPU(usage)",
                             "%System.Network(0, x)", "%System.Drive('/', x)"})
    EXPECT_EQ(Errors(script).size(), 1) << script;
  // "2x" is reported as not a number, yet the evaluation goes on with 2, which selects eth0.
  const QStringList notANumber = Errors("%System.Network(2x, Name)");
  ASSERT_EQ(notANumber.size(), 1);
  EXPECT_TRUE(notANumber[0].contains("Not a number (2x -> 2x)")) << notANumber[0].toStdString();
  // It goes on with the number read so far.
  EXPECT_EQ(Eval("%System.Network(2x, Name)"), "eth0");
}

TEST_F(SystemBuiltins, NetworkInterfacesByNumber) {
  // An index with no interface, such as 9, gives empty text for Name but 0 for Speed and
  // Connected.
  Check({
      {u"%System.Network(0, Name)", u"lo"},
      {u"%System.Network(2, Name)", u"eth0"},
      {u"%System.Network(%Math.Add(1,1), Connected)", u"1"},
      {u"%System.Network(3, Connected)", u"0"},
      {u"%System.Network(2, Type)", u"6"},
      {u"%System.Network(3, Type)", u"71"},
      {u"%System.Network(0, Type)", u"24"},
      {u"%System.Network(2, Speed)", u"1000"},
      {u"%System.Network(2, PacketsIn)", u"44137715"},
      {u"%System.Network(2, PacketsOut)", u"161891"},
      {u"%System.Network(2, IP)", u"192.0.2.15"},
      {u"%System.Network(2, IPMask)", u"255.255.255.0"},
      {u"%System.Network(2, IPGateway)", u"192.0.2.1"},
      {u"%System.Network(2, IPDHCP)", u""},
      {u"%System.Network(2, IPWINS)", u""},
      {u"%System.Network(9, Name)", u""},
      {u"%System.Network(9, Speed)", u"0"},
      {u"%System.Network(9, Connected)", u"0"},
  });
}

TEST_F(SystemBuiltins, ProcessorUsageIsOneFigurePerFrame) {
  // Every call of a frame shows the same load; the next frame's covers the
  // time since (none passed in the fixture).
  EXPECT_EQ(Eval("%System.CPU(Usage)' '%System.CPU(Usage)"), "81 81");
  // A new evaluation without NewCollection still shows 81, so the figure belongs to the
  // collection, not to the call.
  EXPECT_EQ(Eval("%System.CPU(Usage)"), "81");
  fEngine.System().NewCollection();
  // After NewCollection, the load covers the time since the previous collection. None passed in
  // the fixture, so it is 0.
  EXPECT_EQ(Eval("%System.CPU(Usage)' '%System.CPU(Usage)"), "0 0");
}

TEST_F(SystemBuiltins, DrivesAreFolders) {
  // 1000 MB in all, 250 MB and 512 bytes available.
  Check({
      {u"%System.Drive('/', Size)", u"1024000"},
      {u"%System.Drive('/', Free)", u"256000"},
      {u"%System.Drive('/', Used)", u"767999"},
      {u"%System.Drive('/', Load)", u"75"},
      {u"%System.Drive('/', Title)", u"PIXMORA ROOT"},
      {u"%System.Drive('/no/such/folder', Size)", u""},
      {u"%System.Drive(, Size)", u""},
  });
  // Load rounds halves to the even neighbour: 62.5 % → 62.
  fSource->TotalBytes = 800 * 1024;
  fSource->AvailableBytes = 300 * 1024;
  fEngine.System().NewCollection();
  EXPECT_EQ(Eval("%System.Drive('/', Load)"), "62");
  // A failed space query counts as -1 bytes.
  fSource->SpaceFails = true;
  fEngine.System().NewCollection();
  // -1 bytes cut to whole kilobytes gives 0 for Size, Free and Used, while Load becomes empty.
  Check({
      {u"%System.Drive('/', Size)", u"0"},
      {u"%System.Drive('/', Free)", u"0"},
      {u"%System.Drive('/', Used)", u"0"},
      {u"%System.Drive('/', Load)", u""},
  });
}

TEST_F(SystemBuiltins, DateTimeOfTheClock) {
  SetClock(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9, 42)));
  // mm right after hh reads as minutes and elsewhere as the month, while nn is always minutes.
  // am/pm switches to a 12-hour hour. Text inside doubled single quotes comes out literally.
  Check({
      {u"%System.DateTime('yyyy-mm-dd hh:nn:ss')", u"2026-12-13 14:05:09"},
      {u"%System.DateTime(hh:mm)", u"14:05"},
      {u"%System.DateTime('dddd d mmmm')", u"Sunday 13 December"},
      {u"%System.DateTime('''Week'' h:nn am/pm')", u"Week 2:05 pm"},
  });
}

TEST_F(SystemBuiltins, DateDifferenceInDaysAndMilliseconds) {
  DefineVariable("rest", "x");
  // DateDiff returns whole days and stores the leftover milliseconds in the variable named by its
  // third argument. 36 hours give 1 and 43200000, and the sign follows the order of the two dates.
  // Across 29 February 2012, 1 day and 1 ms give 1 and 1.
  Check({
      {u"%System.DateDiff('2013-12-10 00:00:00:000', '2013-12-11 12:00:00:000', rest)", u"1"},
      {u"%rest()", u"43200000"},
      {u"%System.DateDiff('2013-12-11 12:00:00:000', '2013-12-10 00:00:00:000', rest)", u"-1"},
      {u"%rest()", u"-43200000"},
      {u"%System.DateDiff('2012-02-28 23:59:59:999', '2012-03-01 00:00:00:000', rest)", u"1"},
      {u"%rest()", u"1"},
      {u"%System.DateDiff('2013-12-31', '2014-01-01', rest)", u"1"},
      {u"%System.DateDiff('2013-12-10 00:00:00:000', '2013-12-10 00:00:00:000', nothing)", u"0"},
      // A field out of range empties the whole evaluation.
      {u"a%System.DateDiff('2013-13-10 00:00:00:000', '2013-12-10 00:00:00:000', rest)b", u""},
      {u"%System.DateDiff('2013-12-10 24:00:00:000', '2013-12-10 00:00:00:000', rest)", u""},
  });
}

}  // namespace
