#include "engine/framecycle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "config/configapplication.h"
#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configscripting.h"
#include "engine/pixmoraclass.h"
#include "files/screendata.h"
#include "platform/tickcount.h"
#include "render/customcharacters.h"
#include "render/framestate.h"

namespace {

// The frame timer is a QTimer, which wants an application object.
struct TTestApplication {
  int Argc = 1;
  char Name[5] = "test";
  char* Argv[1] = {Name};
  QCoreApplication Application{Argc, Argv};
};
TTestApplication gApplication;

// Watches the cycle: what a test sets here takes the place of the engine's
// own part; everything else goes on to the engine.
class TWatchingHost final : public TFrameCycleHost {
 public:
  explicit TWatchingHost(TFrameCycleHost& AEngine) : fEngine(AEngine) {}

  std::function<void(TScreenData&, QStringList&, QStringList&)> OnCompose;
  std::function<void()> OnRefresh;
  std::function<bool(uint32_t)> OnCode;
  std::function<bool(uint16_t, uint8_t&)> OnReadPort;
  std::function<void()> OnInitPortDriver;
  std::function<void(const QString&)> OnFrameRate;

  bool ReadyToReceive() override { return true; }
  void TextResolution(int& ACols, int& ARows) override { ACols = 20, ARows = 4; }
  void Compose(TScreenData& AScreen, QStringList& ARows, QStringList& AGfxRows) override {
    OnCompose ? OnCompose(AScreen, ARows, AGfxRows) : fEngine.Compose(AScreen, ARows, AGfxRows);
  }
  void RefreshLCDScreen() override { OnRefresh ? OnRefresh() : fEngine.RefreshLCDScreen(); }
  bool CodeBuffer_Add(uint32_t ACode) override {
    return OnCode ? OnCode(ACode) : fEngine.CodeBuffer_Add(ACode);
  }
  bool ReadPort(uint16_t APort, uint8_t& AValue) override {
    return OnReadPort ? OnReadPort(APort, AValue) : fEngine.ReadPort(APort, AValue);
  }
  void InitPortDriver() override {
    OnInitPortDriver ? OnInitPortDriver() : fEngine.InitPortDriver();
  }
  void ShowFrameRate(const QString& AText) override {
    OnFrameRate ? OnFrameRate(AText) : fEngine.ShowFrameRate(AText);
  }

  void LoadScreenCustomChars() override { fEngine.LoadScreenCustomChars(); }
  void SendFrameCustomChars() override { fEngine.SendFrameCustomChars(); }
  void ClearCustomChars(bool AStore) override { fEngine.ClearCustomChars(AStore); }
  void ResetScreenState() override { fEngine.ResetScreenState(); }
  void LCD_Initialize(bool AClear, bool ACallLCDInit) override {
    fEngine.LCD_Initialize(AClear, ACallLCDInit);
  }
  void PluginCleanUp() override { fEngine.PluginCleanUp(); }
  void PublishSharedState() override { fEngine.PublishSharedState(); }
  void SetBacklightState(int AState) override { fEngine.SetBacklightState(AState); }
  TDisplayBuffer* DisplayBuffer() override { return fEngine.DisplayBuffer(); }
  TDisplayBuffer* MorphingBuffer() override { return fEngine.MorphingBuffer(); }
  void WriteScriptingSection() override { fEngine.WriteScriptingSection(); }
  void PlayWindowMessageSound() override { fEngine.PlayWindowMessageSound(); }
  void Minimize() override { fEngine.Minimize(); }
  void Quit() override { fEngine.Quit(); }
  void RunStateChanged(bool ARunning) override { fEngine.RunStateChanged(ARunning); }

 private:
  TFrameCycleHost& fEngine;
};

// An engine with a few screens whose "composition" evaluates the whole script
// as one text row, and a refresh that records what it was given.
class FrameCycle : public ::testing::Test {
 protected:
  FrameCycle() : fEngine(QStringLiteral(PIXMORA_APP_DIR)), fHost(fEngine.FrameCycle().Host()) {
    pixmora::platform::SetTickCountSource([this] { return fNow; });
    fEngine.ReadScriptDefinitions();
    fEngine.SetScreens(&fScreens, QString());
    Cycle().SetHost(&fHost);
    fHost.OnCompose = [this](TScreenData& AScreen, QStringList& ARows, QStringList&) {
      fEngine.Interpreter().BlockStartTick = fNow;
      ARows = QStringList{fEngine.DecodeScript(AScreen.cfg, false, false)};
      ++fCompositions;
    };
    fHost.OnRefresh = [this] { fSent.append(fEngine.FrameState().RowList.join(u'|')); };
    fHost.OnCode = [this](uint32_t ACode) {
      fCodes.append(ACode);
      return true;
    };
  }
  ~FrameCycle() override {
    Cycle().SetHost(nullptr);
    pixmora::platform::SetTickCountSource({});
  }

  TFrameCycle& Cycle() { return fEngine.FrameCycle(); }
  void AddScreen(const QString& ATitle, const QString& AScript) {
    TScreenData* screen = fScreens.Append();
    screen->title = ATitle;
    screen->cfg = AScript;
  }
  void Frame() {
    Cycle().TimerTimer();
    fNow += 100;
  }

  uint32_t fNow = 1000;
  TPixmoraClass fEngine;
  TWatchingHost fHost;
  TConfigBase& fConfig = fEngine.Config();
  TScreenConfig fScreens;
  QStringList fSent;
  QList<uint32_t> fCodes;
  int fCompositions = 0;
};

TEST_F(FrameCycle, EmptyCollectionSendsAnEmptyDisplay) {
  fEngine.FrameState().RowList = QStringList{"old"};
  Frame();
  EXPECT_EQ(fSent, QStringList{""});
  EXPECT_EQ(fCompositions, 0);
  EXPECT_FALSE(Cycle().ChangeDisplay(0, false, true, true));
}

TEST_F(FrameCycle, TimerIntervalFollowsThePriority) {
  for (auto [priority, interval] : {std::pair(40, 196), std::pair(1, 1), std::pair(20, 96)}) {
    fConfig.Application()->ScriptExecution()->SetPriority(priority);
    Cycle().SetTimerConfigInterval();
    EXPECT_EQ(Cycle().TimerInterval(), interval);
  }
}

TEST_F(FrameCycle, ScreenChangesAreCheckedAndResetTheScreen) {
  AddScreen("A", "'a'%Var.Def(local = 1)%Var.Def(kept, Global = 1)");
  AddScreen("B", "'b'");
  ASSERT_TRUE(Cycle().ChangeDisplay(0, false, true, true));
  Cycle().StartTimer();
  EXPECT_FALSE(Cycle().ChangeDisplay(2, false, true, true));
  EXPECT_FALSE(Cycle().ChangeDisplay(-1, false, true, true));
  EXPECT_TRUE(Cycle().TimerActive());  // a rejected change leaves the timer alone
  Frame();
  EXPECT_EQ(fSent.last(), "a");
  EXPECT_TRUE(Cycle().ChangeDisplay(1, false, true, true));
  EXPECT_TRUE(Cycle().TimerActive());
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 1);
  EXPECT_TRUE(fEngine.FrameState().RunHeader && fEngine.FrameState().FullRefresh);
  EXPECT_TRUE(fEngine.CustomCharacters().ReloadCustomChars);
  // Non-global definitions of the screen left are gone; global ones stay.
  EXPECT_EQ(fEngine.ScriptEngineTree().Find(u"local"), nullptr);
  EXPECT_NE(fEngine.ScriptEngineTree().Find(u"kept"), nullptr);
}

TEST_F(FrameCycle, ChangeScriptSwitchesAfterItsDelay) {
  AddScreen("A", "'a'%Script.Change(3000, Next)");
  AddScreen("B", "'b'%Script.Change(0, Next)");
  Cycle().ChangeDisplay(0, false, true, true);
  const uint32_t start = fNow;
  while (Cycle().CurrentScreenIndex() == 0 && fNow < start + 10000) Frame();
  // The first evaluation starts the wait; the switch comes at the first frame 3 s later.
  EXPECT_EQ(fNow - start, 3100u);
  EXPECT_EQ(fSent.last(), "a");  // the switching frame is not shown
  const int sent = fSent.size();
  Frame();  // delay 0 on the last screen: back to screen 0 at once, nothing shown
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 0);
  EXPECT_EQ(fSent.size(), sent);
}

TEST_F(FrameCycle, ChangeScriptTargets) {
  AddScreen("A", "%Script.Change(0, 7)");
  AddScreen("7", "'seven'");
  AddScreen("C", "%Script.Change(0, -1)");
  Cycle().ChangeDisplay(0, false, true, true);
  Frame();  // 7 is beyond the last screen but the title of screen 1
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 1);
  Cycle().ChangeDisplay(2, false, true, true);
  Frame();  // the absolute value of -1
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 1);

  fConfig.Scripting()->SetScriptLocked(true);
  Cycle().ChangeDisplay(2, false, true, true);
  Frame();
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 2);

  fEngine.Interpreter().ErrorPosition = 1;
  fEngine.DecodeScript(u"%Script.Change(0, Nowhere)", false, true);
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.last().endsWith("(Nowhere)"));
}

TEST_F(FrameCycle, TransitionRegistryKeepsTheFirstEntryPerScreen) {
  AddScreen("A", "");
  AddScreen("B", "");
  fEngine.DecodeScript(
      u"%Script.Transition(B, Falling, -3)%Script.Transition(B, Overlay, 1)"
      u"%Script.Transition(A, Noise, 0)%Script.Transition(A, Noise, 2x)"
      u"%Script.Transition(Z, Noise, 1)%Script.Transition(A, Spin, 1)",
      false, false);
  EXPECT_EQ(Cycle().TransitionRegistry(), (QStringList{"B=Falling,3", "A=Noise,1"}));
}

struct TransitionCase {
  const char* Kind;
  int Speed;
  int Frames;
};

TEST_F(FrameCycle, TextTransitionsLastTheirLength) {
  AddScreen("Old", "'OLDOLDOLDOLDOLDOLDOL'");
  AddScreen("New", "'new'");
  for (const TransitionCase c :
       {TransitionCase{"Falling", 2, 8}, TransitionCase{"Overlay", 1, 20},
        TransitionCase{"Noise", 1, 80}, TransitionCase{"InsideOut", 1, 10}}) {
    Cycle().StopTransition();
    Cycle().ChangeDisplay(0, false, false, true);
    Frame();
    fEngine.DecodeScript(QStringLiteral("%Script.Transition(New, %1, %2)").arg(c.Kind).arg(c.Speed),
                         false, false);
    ASSERT_TRUE(Cycle().ChangeDisplay(1, false, true, true));
    ASSERT_TRUE(Cycle().Transition().Running()) << c.Kind;
    const int compositions = fCompositions;
    int frames = 0;
    while (Cycle().Transition().Running() && frames < 1000) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.Frames) << c.Kind;
    EXPECT_EQ(fCompositions, compositions);  // scripts do not run during text transitions
    if (QByteArray(c.Kind) == "Noise") {
      EXPECT_EQ(fSent.last(), QString("new").leftJustified(20) + "|" + QString(20, u' ') + "|" +
                                  QString(20, u' ') + "|" + QString(20, u' '));
    }
  }
}

TEST_F(FrameCycle, OverlayAndFallingRows) {
  AddScreen("Old", "'abcd'");
  AddScreen("New", "'WXYZ'");
  Cycle().ChangeDisplay(0, false, false, true);
  Frame();
  Cycle().RegisterTransition("New", "Overlay", 1);
  Cycle().ChangeDisplay(1, false, true, true);
  Frame();
  EXPECT_TRUE(fSent.last().startsWith("Wbcd"));
  Frame();
  EXPECT_TRUE(fSent.last().startsWith("WXcd"));
}

TEST_F(FrameCycle, HorizontalFlipSwitchesHalfWay) {
  AddScreen("A", "'a'");
  AddScreen("B", "'b'");
  Cycle().ChangeDisplay(0, false, false, true);
  Cycle().RegisterTransition("B", "HorizontalFlip", 10);
  Cycle().ChangeDisplay(1, false, true, true);
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 0);
  EXPECT_TRUE(Cycle().ChangeInProgress());
  int frames = 0, switchedAt = -1;
  while (Cycle().Transition().Running() && frames < 100) {
    Frame();
    ++frames;
    if (switchedAt < 0 && Cycle().CurrentScreenIndex() == 1) switchedAt = frames;
  }
  EXPECT_EQ(switchedAt, 10);  // the frame whose angle is 90
  EXPECT_EQ(frames, 18);
  EXPECT_FALSE(Cycle().ChangeInProgress());
  EXPECT_TRUE(fEngine.FrameState().FullRender);
}

TEST_F(FrameCycle, AFlipOfAnyStepSwitchesAndEndsTheChange) {
  AddScreen("A", "'a'");
  AddScreen("B", "'b'");
  for (const int speed : {179, 180, 181, 360, 100000}) {
    SCOPED_TRACE(speed);
    Cycle().ChangeDisplay(0, false, false, true);
    Cycle().RegisterTransition("B", "HorizontalFlip", speed);
    Cycle().ChangeDisplay(1, false, true, true);
    for (int frames = 0; Cycle().Transition().Running() && frames < 10; ++frames) Frame();
    EXPECT_FALSE(Cycle().Transition().Running());
    EXPECT_EQ(Cycle().CurrentScreenIndex(), 1);
    EXPECT_FALSE(Cycle().ChangeInProgress());  // later screen changes are not ignored
  }
}

TEST_F(FrameCycle, RemoteCommands) {
  AddScreen("A", "'a'");
  AddScreen("B", "'b'");
  Cycle().ChangeDisplay(0, false, false, true);
  Cycle().RegisterTransition("A", "Falling", 1);
  Cycle().RemoteCommand(6, 0);  // previous from the first: the last
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 1);
  Cycle().RegisterTransition("A", "Falling", 1);
  Cycle().RemoteCommand(5, 0);  // next from the last: the first, without transition
  EXPECT_EQ(Cycle().CurrentScreenIndex(), 0);
  EXPECT_FALSE(Cycle().Transition().Running());
  Cycle().RemoteCommand(1, 1);
  EXPECT_EQ(fSent.last(), "b");
  Cycle().RemoteCommand(3, 0x70000123);
  EXPECT_EQ(fCodes, QList<uint32_t>{0x70000123});

  QStringList labels;
  fHost.OnFrameRate = [&](const QString& AText) { labels << AText; };
  Cycle().Btn_ToggleClick(true);
  EXPECT_TRUE(Cycle().Running() && !Cycle().Paused());
  Cycle().RemoteCommand(10, 0);
  EXPECT_TRUE(Cycle().Paused());
  EXPECT_EQ(labels.last(), "0 FPS");
  Cycle().RemoteCommand(9, 0);  // the tray's run toggle resumes a paused cycle
  EXPECT_FALSE(Cycle().Paused());
  Cycle().RemoteCommand(9, 0);  // and stops a running one
  EXPECT_FALSE(Cycle().Running());
}

TEST_F(FrameCycle, KeyCircuitYieldsOneCodePerDelay) {
  AddScreen("A", "'a'");
  Cycle().ChangeDisplay(0, false, false, true);
  TConfigDevice& device = *fConfig.Device();
  device.SetLCDKeyCircuitEnabled(true);
  device.SetLCDKeyCircuitPort(888);
  device.SetLCDKeyCircuitDelay(1000);
  device.SetLCDKeyCircuitDefaultValue(7);
  uint8_t port = 0x70;
  QList<uint16_t> reads;
  fHost.OnReadPort = [&](uint16_t AAddress, uint8_t& AValue) {
    reads << AAddress;
    AValue = port;
    return true;
  };
  Frame();  // the default value: no code
  EXPECT_TRUE(fCodes.isEmpty());
  port = 0x30;
  Frame();
  EXPECT_EQ(fCodes, QList<uint32_t>{0x10000003});
  EXPECT_EQ(reads.last(), 889);
  const int readsAfterKey = reads.size();
  for (int i = 0; i < 10; ++i) Frame();  // within the delay: nothing is read
  EXPECT_EQ(reads.size(), readsAfterKey);
  Frame();  // more than 1000 ms later
  EXPECT_EQ(fCodes.size(), 2);
}

// The frames of each whole second since the start are counted, as a timer of
// one second would; a frame that comes late ends the count without moving the
// seconds on, and the timer ends it when the frames stall.
TEST_F(FrameCycle, FramesPerSecondCountEachSecond) {
  AddScreen("A", "'a'");
  Cycle().ChangeDisplay(0, false, false, true);
  QStringList labels;
  fHost.OnFrameRate = [&](const QString& AText) { labels << AText; };
  Cycle().Btn_ToggleClick(true);
  const uint32_t start = fNow;
  for (int frame = 0; frame < 52; ++frame) {  // every 96 ms up to 4896 ms
    fNow = start + uint32_t(frame) * 96;
    Cycle().TimerTimer();
  }
  // Frames at 0, 96 … 960 ms make the first second's eleven; the seconds keep
  // their boundaries, so the next has ten (1056 … 1920 ms).
  EXPECT_EQ(labels, (QStringList{"11 FPS", "10 FPS", "11 FPS", "10 FPS"}));
  EXPECT_EQ(Cycle().LastFrameRate(), 10);
  EXPECT_EQ(Cycle().FrameCounter(), 10);  // 4032 … 4896 ms

  // Three seconds without frames: the next frame ends the count that was open
  // and starts the seconds from there.
  fNow += 3000;
  Cycle().TimerTimer();
  fNow += 999;
  Cycle().TimerTimer();
  fNow += 1;
  Cycle().TimerTimer();
  EXPECT_EQ(labels.mid(4), (QStringList{"10 FPS", "2 FPS"}));
  Cycle().Btn_ToggleClick(false);
  Cycle().StopFrameRateTimer();
  fNow += 5000;
  Cycle().TimerTimer();
  EXPECT_EQ(labels.size(), 6);
}

TEST_F(FrameCycle, ATickSurvivesAFailingFrame) {
  AddScreen("A", "'a'");
  Cycle().ChangeDisplay(0, false, false, true);
  int driverResets = 0;
  fHost.OnInitPortDriver = [&] { ++driverResets; };
  fHost.OnRefresh = [] { throw std::runtime_error("device gone"); };
  Frame();
  EXPECT_EQ(driverResets, 1);
  EXPECT_EQ(Cycle().FrameCounter(), 0);
}

}  // namespace
