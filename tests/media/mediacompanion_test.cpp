// pixmora-media against a private session bus with the MPRIS test player, read
// back through the Player built-ins; and the spectrum of a tone played into a
// private sound server.
#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <numbers>
#include <thread>

#include "../support/mediablocks.h"
#include "../support/testapplication.h"
#include "platform/winampdatastorage.h"
#include "render/displaybuffer.h"
#include "shell/offlinerenderer.h"

namespace {

// Creates a QGuiApplication only when no application exists yet, so every test of the fixture
// shares the first one; the static argc and argv outlive it, as Qt needs them to stay valid for
// the application's whole life.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: the font cache is gone by the time static objects are,
  // and the application would touch it on its way out.
  new QGuiApplication(argc, argv);
}

// A process of the test, stopped when the test ends.
struct TChild {
  QProcess Process;
  // Returns at once for a child that never started or already exited; otherwise asks it to
  // terminate, waits 3 s, then kills it and waits 1 s more.
  ~TChild() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.terminate();
    if (!Process.waitForFinished(3000)) {
      Process.kill();
      Process.waitForFinished(1000);
    }
  }
  // Waits for a line of standard output that starts with APrefix.
  QString WaitForLine(const QString& APrefix, int ATimeout = 5000) {
    QElapsedTimer clock;
    clock.start();
    // Lines that do not start with APrefix are read and dropped, so a later call cannot see them;
    // an empty string means ATimeout ms passed without a match.
    while (clock.elapsed() < ATimeout) {
      while (Process.canReadLine()) {
        const QString line = QString::fromUtf8(Process.readLine()).trimmed();
        if (line.startsWith(APrefix)) return line;
      }
      // Waits at most 50 ms for more output, then lets queued events run before looking again.
      Process.waitForReadyRead(50);
      QCoreApplication::processEvents();
    }
    return QString();
  }
};

class MediaCompanion : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(fTemp.isValid());
    // Set before the environment is copied below, so every child started from fEnvironment
    // inherits this per-test runtime folder.
    qputenv("XDG_RUNTIME_DIR", fTemp.path().toLocal8Bit());
    TTestMediaBlocks::UsePrivateNames();
    fEnvironment = QProcessEnvironment::systemEnvironment();
    TVirtualDisplayGeometry geometry;
    geometry.GraphicWidth = 128;
    geometry.GraphicHeight = 128;
    // A 128 x 128 graphic display, large enough for the 100 x 100 covers drawn by
    // CoversFromLocalFiles.
    fRenderer = std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), geometry);
  }

  // A session bus of this test alone; false when dbus-daemon is missing.
  bool StartBus() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return false;
    // dbus-daemon prints its address on standard output, and WaitForLine reads it from there.
    fBus.Process.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
    const QString address = fBus.WaitForLine(QStringLiteral("unix:"));
    if (address.isEmpty()) return false;
    // Must run before StartPlayer and StartCompanion, which copy fEnvironment when their process
    // starts; fAddress is what PlayerProperty connects to.
    fEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    fAddress = address;
    return true;
  }
  void StartPlayer(TChild& APlayer, const QString& AName) {
    APlayer.Process.setProcessEnvironment(fEnvironment);
    APlayer.Process.start(QStringLiteral(PIXMORA_TEST_PLAYER), {AName});
    // A fatal assertion in this helper returns only from the helper, so the calling test goes on
    // after a failed start.
    ASSERT_EQ(APlayer.WaitForLine(QStringLiteral("ready")), "ready");
  }
  void Command(TChild& APlayer, const QString& ALine) {
    // Each command is acknowledged with "ok" before the next step, so the player's state is set
    // when the test moves on.
    APlayer.Process.write((ALine + u'\n').toUtf8());
    ASSERT_EQ(APlayer.WaitForLine(QStringLiteral("ok")), "ok") << ALine.toStdString();
  }
  // Without arguments, as the tone test calls it, --no-spectrum is left out; merged channels let
  // WaitForLine see messages written to standard error as well.
  void StartCompanion(const QStringList& AArguments = {QStringLiteral("--no-spectrum")}) {
    fCompanion.Process.setProcessEnvironment(fEnvironment);
    fCompanion.Process.setProcessChannelMode(QProcess::MergedChannels);
    fCompanion.Process.start(QStringLiteral(PIXMORA_APP_DIR "/pixmora-media"), AArguments);
    ASSERT_TRUE(fCompanion.Process.waitForStarted());
  }
  QString Eval(const QString& AText) {
    fRenderer->Engine().Interpreter().ErrorPosition = 1;
    // Returns the text the script evaluates to; setters such as %Player.Shuffle(0) give an empty
    // string.
    return fRenderer->Engine().DecodeScript(AText, false, false);
  }
  // Evaluates until the result is AExpected (pixmora-media follows the bus on its own time).
  bool EvalBecomes(const QString& AText, const QString& AExpected, int ATimeout = 5000) {
    // Succeeds as soon as Eval(AText) equals AExpected within ATimeout ms, since pixmora-media
    // applies bus changes on its own schedule.
    return RunEventsUntil([&] { return Eval(AText) == AExpected; }, ATimeout);
  }
  QVariant PlayerProperty(const QString& AName, const QString& AProperty) {
    // Connecting again under the same name "test" returns the existing connection instead of
    // opening a second one.
    QDBusConnection bus = QDBusConnection::connectToBus(fAddress, QStringLiteral("test"));
    // For AName "switches" this addresses the service org.mpris.MediaPlayer2.switches and reads
    // one property of its Player interface.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.mpris.MediaPlayer2.") + AName,
        QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.mpris.MediaPlayer2.Player") << AProperty;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    // An error or timeout reply carries no arguments and gives an invalid QVariant; otherwise the
    // QDBusVariant wrapper is removed.
    if (reply.arguments().isEmpty()) return QVariant();
    return reply.arguments().front().value<QDBusVariant>().variant();
  }

  // Members are destroyed in reverse order, so the renderer, pixmora-media and then the bus stop
  // before the temporary folder is removed.
  QTemporaryDir fTemp;
  QProcessEnvironment fEnvironment;
  QString fAddress;
  TChild fBus;
  TChild fCompanion;
  std::unique_ptr<TOfflineRenderer> fRenderer;
};

TEST_F(MediaCompanion, FollowsTagsTrackChangesAndAPlayerThatQuits) {
  if (!StartBus()) GTEST_SKIP() << "dbus-daemon cannot be started (scripts/setup installs dbus)";
  TChild player;
  StartPlayer(player, QStringLiteral("first"));
  // The player is set up completely before pixmora-media starts, so pixmora-media has to pick up a
  // player that is already playing.
  Command(
      player,
      QStringLiteral(
          R"(metadata {"xesam:title": "Ünïcödé ♫ 東京", "xesam:artist": ["Anna", "Björn"],)"
          R"( "xesam:album": "Été", "xesam:trackNumber": 7, "xesam:contentCreated": "1999-05-01",)"
          R"( "xesam:url": "file:///music/%C3%A9t%C3%A9.ogg", "mpris:length": 200000000})"));
  Command(player, QStringLiteral("position 42000000"));
  Command(player, QStringLiteral("status Playing"));
  StartCompanion();
  // The whole state, read at once: pixmora-media may publish it in steps.
  const QString everything = QStringLiteral(
      "[%Player.Status()][%Player.Title()][%Player.Artist()][%Player.Album()]"
      "[%Player.AlbumTrackNumber()][%Player.Year()][%Player.Filename()][%Player.RawTitle()]"
      "[%Player.TrackLength()][%Player.TrackCount()][%Player.TrackNumber()]"
      "[%Player.TrackType()][%Player.TrackPos()]");
  // Expected values from the metadata: 200000000 µs becomes 200000 ms and 42000000 µs becomes
  // 42000 ms; "1999-05-01" gives the year 1999; the percent-encoded file URL gives the path
  // /music/été.ogg; the two artists are joined with ", "; the raw title is "artist - title".
  EXPECT_TRUE(EvalBecomes(everything,
                          u"[1][Ünïcödé ♫ 東京][Anna, Björn][Été][7][1999]"
                          u"[/music/été.ogg][Anna, Björn - Ünïcödé ♫ 東京]"
                          u"[200000][1][1][0][42000]"_qs))
      << Eval(everything).toStdString();

  // The track changes and the player pauses.
  Command(player,
          QStringLiteral(
              R"(metadata {"xesam:title": "Second", "xesam:url": "http://radio.example/live"})"));
  Command(player, QStringLiteral("status Paused"));
  const QString second =
      QStringLiteral("[%Player.Title()][%Player.Status()][%Player.Artist()][%Player.TrackType()]");
  // Paused reads as status 3; the artist is empty because the new metadata has none; an http URL
  // gives track type 1, where a file URL gave 0.
  EXPECT_TRUE(EvalBecomes(second, "[Second][3][][1]")) << Eval(second).toStdString();

  // A second player starts playing: it is followed; when it quits, the first again.
  TChild other;
  StartPlayer(other, QStringLiteral("second"));
  Command(other, QStringLiteral(R"(metadata {"xesam:title": "Other"})"));
  Command(other, QStringLiteral("status Playing"));
  // A player that is playing is followed over a paused one; "Other" has no URL, so its track type
  // is 0.
  EXPECT_TRUE(EvalBecomes(second, "[Other][1][][0]")) << Eval(second).toStdString();
  Command(other, QStringLiteral("quit"));
  EXPECT_TRUE(EvalBecomes(second, "[Second][3][][1]")) << Eval(second).toStdString();

  // The last player quits: nothing is playing, the blocks stay readable.
  Command(player, QStringLiteral("quit"));
  // With no player left the status is 0 and the fields are empty, while the blocks can still be
  // read.
  EXPECT_TRUE(EvalBecomes(second, "[][0][][0]")) << Eval(second).toStdString();
}

TEST_F(MediaCompanion, ShuffleAndRepeatBothWays) {
  if (!StartBus()) GTEST_SKIP() << "dbus-daemon cannot be started (scripts/setup installs dbus)";
  TChild player;
  StartPlayer(player, QStringLiteral("switches"));
  Command(player, QStringLiteral(R"(metadata {"xesam:title": "Loop"})"));
  Command(player, QStringLiteral("status Playing"));
  StartCompanion();
  ASSERT_TRUE(EvalBecomes("[%Player.Status()][%Player.Title()]", "[1][Loop]"));
  EXPECT_EQ(Eval("[%Player.Shuffle()][%Player.Repeat()]"), "[0][0]");
  // The player switches: the built-ins see it.
  Command(player, QStringLiteral("shuffle 1"));
  // A "Track" loop on the player reads as Repeat 1.
  Command(player, QStringLiteral("loop Track"));
  EXPECT_TRUE(EvalBecomes("[%Player.Shuffle()][%Player.Repeat()]", "[1][1]"));
  // The script switches: the player follows.
  EXPECT_EQ(Eval("%Player.Shuffle(0)%Player.Repeat(0)"), "");
  // Checked at once, with no waiting, so the test relies on the setters having reached the player
  // by the time Eval returns.
  EXPECT_EQ(PlayerProperty("switches", "Shuffle").toBool(), false);
  EXPECT_EQ(PlayerProperty("switches", "LoopStatus").toString(), "None");
  EXPECT_EQ(Eval("%Player.Repeat(1)"), "");
  // Repeat switched on by a script sets the loop status to "Playlist", not "Track", although both
  // read back as 1.
  EXPECT_EQ(PlayerProperty("switches", "LoopStatus").toString(), "Playlist");
  EXPECT_EQ(Eval("[%Player.Shuffle()][%Player.Repeat()]"), "[0][1]");
}

TEST_F(MediaCompanion, CoversFromLocalFiles) {
  if (!StartBus()) GTEST_SKIP() << "dbus-daemon cannot be started (scripts/setup installs dbus)";
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::white);
  ASSERT_TRUE(picture.save(fTemp.filePath("cover.png")));
  ASSERT_TRUE(picture.save(fTemp.filePath("cover.jpg")));
  ASSERT_TRUE(picture.save(fTemp.filePath("cover.ppm")));  // neither PNG, JPEG nor BMP
  TChild player;
  StartPlayer(player, QStringLiteral("covers"));
  StartCompanion();
  TDisplayBuffer& buffer = fRenderer->Engine().DisplayBuffer();
  fRenderer->Engine().Interpreter().GfxContext = true;
  auto lit = [&](int AX, int AY) {
    // The mask drops the top byte of the pixel value, so only the colour decides whether a pixel
    // counts as lit.
    return (PixelValue(*buffer.GetRawPixel(AX, AY)) & 0xFFFFFF) != 0;
  };
  for (const char* name : {"cover.png", "cover.jpg", "cover.ppm"}) {
    SCOPED_TRACE(name);
    const QString title = QString::fromLatin1(name);
    Command(player, QStringLiteral(R"(metadata {"xesam:title": "%1", "mpris:artUrl": "file://%2"})")
                        .arg(title, fTemp.filePath(title)));
    // The title and its cover together (the PPM file passed on as JPEG).
    EXPECT_TRUE(RunEventsUntil(
        [&] {
          // Cleared on every attempt, so a lit pixel can only come from the cover drawn in this
          // attempt.
          buffer.Clear(false);
          Eval("%Player.Cover(, 0, 0, 100, 100)");
          return Eval("%Player.Title()") == title && lit(0, 0);
        },
        5000));
    // The 400 x 300 picture fitted into 100 x 100 keeps its shape, becoming 100 x 75: row 74 is
    // covered, row 75 and column 100 are not.
    EXPECT_TRUE(lit(99, 74));
    EXPECT_FALSE(lit(99, 75));
    EXPECT_FALSE(lit(100, 0));
  }
  // An address on the network is not fetched: no cover.
  Command(player,
          QStringLiteral(
              R"(metadata {"xesam:title": "remote", "mpris:artUrl": "http://127.0.0.1:9/x.png"})"));
  // Waits for the new title first, so the blank check below cannot pass while the previous cover
  // is still shown.
  ASSERT_TRUE(EvalBecomes("%Player.Title()", "remote"));
  buffer.Clear(false);
  Eval("%Player.Cover(, 0, 0, 100, 100)");
  EXPECT_FALSE(lit(0, 0));
}

TEST_F(MediaCompanion, WithoutABusItKeepsRunningAndSaysSoOnce) {
  // Points at a socket that does not exist in the temporary folder, so connecting to the bus
  // fails.
  fEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                      QStringLiteral("unix:path=") + fTemp.filePath("no-bus"));
  StartCompanion();
  EXPECT_TRUE(EvalBecomes("%Player.Status()", "0"));
  EXPECT_EQ(Eval("%Player.Title()"), "");
  EXPECT_TRUE(fCompanion.WaitForLine(QStringLiteral("pixmora-media: no session bus")).size() > 0);
  EXPECT_EQ(fCompanion.Process.state(), QProcess::Running);
  // The blocks go away with the program.
  fCompanion.Process.terminate();
  ASSERT_TRUE(fCompanion.Process.waitForFinished(5000));
  EXPECT_EQ(fCompanion.Process.exitCode(), 0);
  // After pixmora-media exits, the status is -1 rather than the 0 seen while it ran with no bus.
  EXPECT_EQ(Eval("%Player.Status()"), "-1");
}

// Plays a 1 kHz tone on the left and 5 kHz on the right into the default sink
// until AStop is set.
void PlayTones(const std::atomic<bool>& AStop) {
  // Stereo 32-bit float at 44100 Hz, the rate used for the expected bins in the tone test.
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
  int error = 0;
  // With no server named, libpulse uses PULSE_SERVER, which the tone test sets before this thread
  // starts; if the connection fails the function returns and the test's check fails.
  pa_simple* stream = pa_simple_new(nullptr, "pixmora-test", PA_STREAM_PLAYBACK, nullptr, "tone",
                                    &spec, nullptr, nullptr, &error);
  if (!stream) return;
  std::vector<float> frames(2 * 1024);
  // n counts frames across buffers, so the sine continues without a phase jump from one write to
  // the next.
  int64_t n = 0;
  while (!AStop) {
    for (size_t i = 0; i < frames.size() / 2; ++i, ++n) {
      const double t = double(n) / 44100.0;
      frames[2 * i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * t));
      frames[2 * i + 1] = float(0.5 * std::sin(2 * std::numbers::pi * 5000 * t));
    }
    // A failed write ends playback instead of retrying.
    if (pa_simple_write(stream, frames.data(), frames.size() * sizeof(float), &error) < 0) break;
  }
  pa_simple_free(stream);
}

int LoudestBin(const uint8_t* ABins) {
  // std::max_element returns the first maximum, so a tie reports the lowest bin.
  return int(std::max_element(ABins, ABins + pixmora::platform::WinAmpSpectrumBins) - ABins);
}

TEST_F(MediaCompanion, ToneIntoTheSoundServerShowsInTheSpectrum) {
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
    GTEST_SKIP() << "pulseaudio is not installed (scripts/setup installs it)";
  // A sound server of this test alone, with a null sink as its only output.
  const QString runtime = fTemp.filePath("pulse");
  QDir().mkpath(runtime);
  const QString socket = runtime + "/native";
  QProcessEnvironment environment = fEnvironment;
  environment.insert(QStringLiteral("HOME"), fTemp.path());
  environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
  environment.insert(QStringLiteral("PULSE_STATE_PATH"), runtime);
  TChild server;
  server.Process.setProcessEnvironment(environment);
  server.Process.setProcessChannelMode(QProcess::MergedChannels);
  // Runs in the foreground with no startup script and never exits when idle; it offers only the
  // given socket and a null sink at 44100 Hz.
  server.Process.start(
      QStringLiteral("pulseaudio"),
      {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
       QStringLiteral("--use-pid-file=no"),
       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
       QStringLiteral("--load=module-null-sink sink_name=pixmoratest rate=44100")});
  // The socket file appearing within 10 s is taken as the sign that the server is ready; otherwise
  // the test is skipped and shows what the server printed.
  if (!RunEventsUntil([&] { return QFileInfo(socket).exists(); }, 10000))
    GTEST_SKIP() << "the sound server did not start: " << server.Process.readAll().toStdString();
  fEnvironment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
  // Set in this process as well, for PlayTones; it is removed again after the tone thread has been
  // joined.
  qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());
  StartCompanion({});

  std::atomic<bool> stop{false};
  std::thread tone([&stop] { PlayTones(stop); });
  pixmora::platform::TWinAmpDataStorage storage;
  int left = -1;
  int right = -1;
  const bool heard = RunEventsUntil(
      [&] {
        // left and right stay -1 if the storage never became available, and the failure message
        // shows this.
        if (!storage.Available()) return false;
        const pixmora::platform::TSpectrumData spectrum =
            storage.Read([](const pixmora::platform::TWinAmpData& d) { return d.Spectrum; });
        left = LoudestBin(spectrum.Left);
        right = LoudestBin(spectrum.Right);
        // 1 kHz at 38.28 Hz per bin is bin 26 (1000 / 38.28 = 26.1), and 5 kHz is bin 131 (5000 /
        // 38.28 = 130.6).
        return left == 26 && right == 131 && spectrum.Left[26] > 100;
      },
      10000);
  stop = true;
  tone.join();
  qunsetenv("PULSE_SERVER");
  EXPECT_TRUE(heard) << "loudest bins " << left << " and " << right
                     << "; pixmora-media said: " << fCompanion.Process.readAll().toStdString();
}

// The media demonstration's two screens with the test player playing.
TEST_F(MediaCompanion, MediaDemoRendersWithThePlayer) {
  if (!StartBus()) GTEST_SKIP() << "dbus-daemon cannot be started (scripts/setup installs dbus)";
  QImage cover(64, 64, QImage::Format_RGB32);
  cover.fill(Qt::white);
  ASSERT_TRUE(cover.save(fTemp.filePath("cover.png")));
  TChild player;
  StartPlayer(player, QStringLiteral("demo"));
  Command(player, QStringLiteral(
                      R"(metadata {"xesam:title": "Demo title", "xesam:artist": ["Demo artist"],)"
                      R"( "mpris:length": 200000000, "mpris:artUrl": "file://%1"})")
                      .arg(fTemp.filePath("cover.png")));
  // 61000000 µs is 61000 ms, shown on the screen as 1:01; the length of 200000 ms shows as 3:20.
  Command(player, QStringLiteral("position 61000000"));
  Command(player, QStringLiteral("status Playing"));
  StartCompanion();
  ASSERT_TRUE(
      EvalBecomes("[%Player.TrackPos()][%Player.Title()][%Player.Artist()]"
                  "[%Player.TrackLength()]",
                  "[61000][Demo title][Demo artist][200000]"));
  // And the cover.
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        fRenderer->Engine().DisplayBuffer().Clear(false);
        fRenderer->Engine().Interpreter().GfxContext = true;
        // Drawn at 10 x 10, and only the corner pixel is checked, to confirm the cover has arrived
        // before the demo renders.
        Eval("%Player.Cover(, 0, 0, 10, 10)");
        return (PixelValue(*fRenderer->Engine().DisplayBuffer().GetRawPixel(0, 0)) & 0xFFFFFF) != 0;
      },
      5000));

  TVirtualDisplayGeometry geometry;
  geometry.GraphicWidth = 128;
  geometry.GraphicHeight = 64;
  fRenderer.reset();  // one in-process display at a time
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
  QString error;
  ASSERT_TRUE(
      renderer.LoadCollection(QStringLiteral(PIXMORA_APP_DIR "/data/scripts/media.sd"), error))
      << error.toStdString();
  // An empty list means the script found no problems on either screen.
  ASSERT_EQ(renderer.Check(0), QStringList());
  ASSERT_EQ(renderer.Check(1), QStringList());
  renderer.EnterScreen(0);
  renderer.RunFrame();
  const QStringList rows = renderer.Controller().Rows();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].trimmed(), "Demo title");
  EXPECT_EQ(rows[1].trimmed(), "Demo artist");
  EXPECT_EQ(rows[2].trimmed(), "1:01 / 3:20");
  // Silence: every band shows the lowest level character at the bottom.
  EXPECT_EQ(rows[3], QString(20, rows[3].front()));

  renderer.EnterScreen(1);
  renderer.RunFrame();
  const auto& pixels = renderer.Controller().Pixels();
  auto lit = [&](int AX, int AY) {
    // Pixels are stored row by row, 128 to a row, so (x, y) is at index y * 128 + x.
    return (PixelValue(pixels[size_t(AY * 128 + AX)]) & 0xFFFFFF) != 0;
  };
  EXPECT_TRUE(lit(10, 10));   // the cover, 48 x 48 at the left
  EXPECT_FALSE(lit(50, 10));  // beside it
  int titlePixels = 0;
  for (int y = 50; y < 64; ++y)
    for (int x = 58; x < 128; ++x) titlePixels += lit(x, y);
  EXPECT_GT(titlePixels, 20);  // the title below the spectrum
}

}  // namespace
