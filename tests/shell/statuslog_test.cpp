// The status log: its limit, the formatted entry, the file and its texts, and
// the callback controller libraries log through.
#include "engine/statuslog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "config/configbase.h"
#include "engine/logentrycallback.h"
#include "engine/pixmoraclass.h"
#include "files/packagefile.h"
#include "shell/headlessuserinterface.h"

namespace {

// A fixed stamp makes the date and time written to the file predictable.
const QDateTime Stamp(QDate(2024, 3, 5), QTime(7, 8, 9));
// The longest text and source an entry keeps.
constexpr qsizetype MaxEntryLength = 2048;

// The fixture points a configuration at a temporary app and user folder and binds the log to it,
// so the log finds its file path and the logging switch there.
class TStatusLogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fTemp.isValid());
    fConfig.Session()->SetPaths(fTemp.path() + "/app", fTemp.path() + "/user");
    QString error;
    ASSERT_TRUE(fConfig.Session()->CreateUserFolders(error)) << error.toStdString();
    fLog.SetConfiguration(&fConfig);
  }
  QByteArray FileContent() const {
    QFile file(fLog.LogFilename());
    // A missing file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir fTemp;
  TConfigBase fConfig;
  TStatusLog fLog;
};

}  // namespace

TEST(StatusLog, KeepsTheNewest1024Entries) {
  TStatusLog log;
  // 1025 entries go into a log that keeps 1024, so entry "1" is dropped and the rest shift down by
  // one.
  for (int i = 1; i <= 1025; ++i) log.Add({Stamp, ekInfo, {}, QString::number(i)});
  ASSERT_EQ(log.Count(), TStatusLog::StatusLogCapacity);
  EXPECT_EQ(log.Item(0).Text, "2");
  EXPECT_EQ(log.Item(1023).Text, "1025");
  log.Clear();
  EXPECT_EQ(log.Count(), 0);
}

// 61440 characters keep the first 2048 and a note. Here the note reads "(59392 more characters
// left out)". The source is cut the same way as the text.
TEST(StatusLog, LongEntriesAreCutSoTheListStaysSmall) {
  TStatusLog log;
  const QString huge(60 * 1024, 'x');
  log.Add({Stamp, ekInfo, huge, huge});
  ASSERT_EQ(log.Count(), 1);
  for (const QString& kept : {log.Item(0).Text, log.Item(0).Source}) {
    EXPECT_TRUE(kept.startsWith(QString(MaxEntryLength, 'x')));
    EXPECT_LT(kept.size(), MaxEntryLength + 64);
    EXPECT_TRUE(
        kept.endsWith(QString("(%1 more characters left out)").arg(huge.size() - MaxEntryLength)))
        << kept.right(60).toStdString();
  }
  const QString fits(MaxEntryLength, 'y');
  // Exactly 2048 characters are kept whole, with no note.
  log.Add({Stamp, ekInfo, {}, fits});
  EXPECT_EQ(log.Item(1).Text, fits);
}

TEST(StatusLog, FormattedEntryShowsASourceOnlyWhenThereIsOne) {
  const QString date = QLocale::system().toString(Stamp, QLocale::ShortFormat);
  // The entry fields are stamp, kind, source, text. Source and text are trimmed, lines are joined
  // with CRLF, and a blank source is left out.
  EXPECT_EQ(TStatusLog::GetFormattedLog({Stamp, ekError, "  Plugin loader ", " failed \r\n"}),
            date + "\r\nPlugin loader\r\nfailed");
  EXPECT_EQ(TStatusLog::GetFormattedLog({Stamp, ekInfo, "  ", "started"}), date + "\r\nstarted");
}

TEST(StatusLog, KindWords) {
  EXPECT_EQ(TStatusLog::KindWord(ekInfo), "Info");
  EXPECT_EQ(TStatusLog::KindWord(ekAttention), "Attention");
  EXPECT_EQ(TStatusLog::KindWord(ekError), "Error");
  EXPECT_EQ(TStatusLog::KindWord(ekUnknown), "Unknown");
  // A kind the enumeration lacks cannot reach here: the log-entry callback
  // maps it to ekUnknown (LogEntryCallback.AKindTheEnumerationLacksCountsAsUnknown).
}

// Each line holds the kind word, date as dd.MM.yy, time as hh.mm.ss and the text, separated by
// tabs and ended by CRLF, in UTF-8. The source is not written.
TEST_F(TStatusLogFile, AppendsOneLinePerEntryWhileLoggingIsOn) {
  // Off: shown in the list only.
  fLog.Add({Stamp, ekInfo, "Source", "not written"});
  EXPECT_EQ(fLog.Count(), 1);
  EXPECT_FALSE(QFile::exists(fLog.LogFilename()));

  fConfig.Logging()->SetEnabled(true);
  fLog.Add({Stamp, ekAttention, "Source", "Café"});
  fLog.Add({QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), ekUnknown, {}, "second"});
  EXPECT_EQ(fLog.LogFilename(), fConfig.Session()->Path.UserSpecific.Log + "/status.txt");
  EXPECT_EQ(FileContent(), QString::fromUtf8("Attention\t05.03.24\t07.08.09\tCafé\r\n"
                                             "Unknown\t31.12.99\t23.59.58\tsecond\r\n")
                               .toUtf8());

  // Appended, never rewritten.
  TStatusLog other;
  other.SetConfiguration(&fConfig);
  other.Add({Stamp, ekError, "x", "third"});
  EXPECT_TRUE(FileContent().endsWith("second\r\nError\t05.03.24\t07.08.09\tthird\r\n"));
}

TEST_F(TStatusLogFile, TheFileIsPrivateAndSaysOnceWhenItCannotBeWritten) {
  fConfig.Logging()->SetEnabled(true);
  fLog.Add({Stamp, ekInfo, {}, "first"});
  // Only the owner may read and write the file. ReadUser and WriteUser are the same bits as the
  // owner's on Unix.
  EXPECT_EQ(QFile(fLog.LogFilename()).permissions(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser);
  ASSERT_TRUE(QFile::remove(fLog.LogFilename()));
  ASSERT_TRUE(QDir().mkpath(fLog.LogFilename()));  // a folder where the file should be
  fLog.Add({Stamp, ekInfo, {}, "second"});
  fLog.Add({Stamp, ekInfo, {}, "third"});
  // The first failed write adds one note before "second". The next failure adds none, so the list
  // holds first, note, second, third.
  ASSERT_EQ(fLog.Count(), 4);
  EXPECT_TRUE(fLog.Item(1).Text.startsWith("The status log cannot be saved: "))
      << fLog.Item(1).Text.toStdString();
  EXPECT_EQ(fLog.Item(2).Text, "second");
  EXPECT_EQ(fLog.Item(3).Text, "third");
}

TEST_F(TStatusLogFile, AnUnwritableFileIsSkipped) {
  fConfig.Logging()->SetEnabled(true);
  // A folder where the file should be.
  ASSERT_TRUE(QDir().mkpath(fLog.LogFilename()));
  fLog.Add({Stamp, ekError, {}, "still listed"});
  // Even when the very first write fails, the entry is listed after the note.
  ASSERT_EQ(fLog.Count(), 2);  // after the note that the file cannot be written
  EXPECT_EQ(fLog.Item(1).Text, "still listed");
}

TEST(StatusLogTexts, AllNineteenComeFromThePackageFile) {
  THeadlessUserInterface userInterface(nullptr, false);
  // The headless interface collects any message the package loading raises, and the test expects
  // none.
  Package_Configure(QStringLiteral(PIXMORA_APP_DIR), &userInterface);
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  engine.SetStatusMessages("English");
  const TStatusLogTxt& texts = engine.StatusLogTxt();
  for (const QString* text :
       {&texts.SuspendingMachine, &texts.ResumingMachine, &texts.ProcessingFunctionCall,
        &texts.StartingApp, &texts.StartingAppEnd, &texts.ClosingApp, &texts.NoPDHDetected,
        &texts.NoPortDriverDetected, &texts.NoWinAmpPluginDetected, &texts.MessageFromTCPReceived,
        &texts.MessageFromWindowMessageReceived, &texts.StartedFTPUpload, &texts.EndedFTPUplod,
        &texts.AbortedFTPUplod_NotFound, &texts.AbortedFTPUplod_ErrorInConfig,
        &texts.ScreenSaverHookInstalled, &texts.ScreenSaverHookNotInstalled,
        &texts.BindingScriptElementFailed, &texts.FileMonitoringDisabled})
    EXPECT_FALSE(text->isEmpty());
  EXPECT_TRUE(userInterface.Messages().isEmpty())
      << userInterface.Messages().join('\n').toStdString();

  // StatusLog_Step puts "Processing " before the step and logs it as Info.
  engine.StatusLog_Step("InitializePortDriver()");
  ASSERT_EQ(engine.StatusLog().Count(), 1);
  EXPECT_EQ(engine.StatusLog().Item(0).Text, "Processing InitializePortDriver()");
  EXPECT_EQ(engine.StatusLog().Item(0).Kind, ekInfo);
}

TEST(LogEntryCallback, AcceptsOnlyWholeEntriesWhileAnEngineExists) {
  const char16_t* text = u"from the library";
  TLogInterfaceEntry entry{sizeof(TLogInterfaceEntry), ekAttention, u"Recorder", text};
  // The callback returns 0 while no engine exists. The engine registers itself for the callback
  // for as long as it lives.
  EXPECT_EQ(StatusLog_AddEntryCallback(&entry), 0) << "no engine yet";
  {
    TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
    QStringList seen;
    engine.OnStatusLog = [&](const QString& s, const QString& t, TLogInterfaceEntryKind) {
      seen << s + ": " + t;
    };
    EXPECT_EQ(StatusLog_AddEntryCallback(nullptr), 0);
    // The 32-bit size of the record is too small for this build.
    TLogInterfaceEntry shortEntry = entry;
    // A StructureSize below the size of the record in this build is refused, as are a null record
    // and a null text. None of these reach the list.
    shortEntry.StructureSize = 16;
    EXPECT_EQ(StatusLog_AddEntryCallback(&shortEntry), 0);
    TLogInterfaceEntry noText = entry;
    noText.Text = nullptr;
    EXPECT_EQ(StatusLog_AddEntryCallback(&noText), 0);
    EXPECT_EQ(engine.StatusLog().Count(), 0);

    EXPECT_EQ(StatusLog_AddEntryCallback(&entry), 1);
    TLogInterfaceEntry noSource = entry;
    noSource.Source = nullptr;
    noSource.Kind = ekError;
    // A null source is accepted and stored as an empty string. OnStatusLog receives the source,
    // the text and the kind.
    EXPECT_EQ(StatusLog_AddEntryCallback(&noSource), 1);
    ASSERT_EQ(engine.StatusLog().Count(), 2);
    EXPECT_EQ(engine.StatusLog().Item(0).Source, "Recorder");
    EXPECT_EQ(engine.StatusLog().Item(0).Kind, ekAttention);
    EXPECT_EQ(engine.StatusLog().Item(1).Source, "");
    EXPECT_EQ(engine.StatusLog().Item(1).Kind, ekError);
    EXPECT_EQ(seen, QStringList({"Recorder: from the library", ": from the library"}));
  }
  EXPECT_EQ(StatusLog_AddEntryCallback(&entry), 0) << "the engine is gone";
}

TEST(LogEntryCallback, AKindTheEnumerationLacksCountsAsUnknown) {
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  for (const uint32_t kind : {4u, 7u, 0xFFFFFFFFu}) {
    TLogInterfaceEntry entry{sizeof(TLogInterfaceEntry), ekInfo, u"Library", u"odd kind"};
    // The raw 32-bit value is copied over Kind as a foreign library would write it. Each such
    // value must be stored as ekUnknown.
    std::memcpy(&entry.Kind, &kind, sizeof(kind));  // as a library may pass it
    EXPECT_EQ(StatusLog_AddEntryCallback(&entry), 1);
    EXPECT_EQ(engine.StatusLog().Item(engine.StatusLog().Count() - 1).Kind, ekUnknown) << kind;
  }
}
