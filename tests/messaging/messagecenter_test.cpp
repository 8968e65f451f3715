// What the message center does with TCP lines and copy-data messages.
#include "messaging/messagecenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "../support/testapplication.h"
#include "config/configbase.h"
#include "config/configmessaging.h"
#include "platform/localwindows.h"

namespace {

using TReply = TTcpMessageServer::TReply;

// Records one call of the StatusLog_Add hook. The hook's first string argument is dropped.
struct TLogged {
  QString Text;
  TLogInterfaceEntryKind Kind;
};

class MessageCenter : public ::testing::Test {
 protected:
  // The comma expression runs EnsureApplication before the later members are built, because
  // members are initialized in declaration order and fApplication comes first. The log, message
  // and configuration paths all point into the temporary folder.
  MessageCenter() : fApplication((EnsureApplication(), 0)), fCenter(fConfig) {
    fConfig.Session()->Path.UserSpecific.Log = fTemp.path();
    fConfig.Session()->Path.UserSpecific.Message = fTemp.path();
    fConfig.Session()->Path.UserSpecific.Configuration = fTemp.path();
    TMessageCenter::THooks& hooks = fCenter.Hooks;
    // Each hook records its calls in a fixture member, so the tests can check what the center
    // asked for.
    hooks.StatusLog_Add = [this](const QString&, const QString& AText,
                                 TLogInterfaceEntryKind AKind) {
      fLog.push_back({AText, AKind});
    };
    hooks.MessageReceivedText = [](bool AFromTcp) {
      return AFromTcp ? QStringLiteral("from TCP") : QStringLiteral("from window");
    };
    hooks.PlaySound = [this](const QString& AFilename) { fSounds << AFilename; };
    // The code buffer accepts two codes and refuses every code after that. This is why "#LCDCM#6"
    // is refused in the TCP test once 12 and 0x1F are stored.
    hooks.CodeBuffer_Add = [this](uint32_t ACode) {
      if (fCodes.size() >= 2) return false;
      fCodes << ACode;
      return true;
    };
    // Every command is recorded, but only command 4 reports failure. HandleWindowMessage is
    // therefore expected to return 0 for it.
    hooks.RemoteCommand = [this](int ACommand, int AArgument) {
      fCommands << qMakePair(ACommand, AArgument);
      return ACommand != 4;
    };
    // Only a switch to "recorder" succeeds.
    hooks.SwitchController = [](const QString& AName) { return AName == "recorder"; };
    TConfigMessaging& settings = *fConfig.Messaging();
    settings.SetEnabled(true);
    settings.SetWindowMessageEnabled(true);
    settings.SetWindowMessageSound("window.wav");
    settings.SetTCPMessageEnabled(true);
    settings.SetTCPMessageSound("tcp.wav");
    settings.SetTCPControlMessageEnabled(true);
    settings.SetTCPControlMessageSound("control.wav");
    // Handling has to be switched on here. With it off, the center leaves every message alone, as
    // the last window-message test shows.
    fCenter.SetHandling(true);
  }
  TConfigMessaging& Settings() { return *fConfig.Messaging(); }
  // Builds a WM_COPYDATA message with LParam as the kind and Data as the payload, and returns what
  // HandleWindowMessage answers.
  int64_t CopyData(int64_t AKind, const QByteArray& AText) {
    pixmora::platform::TWindowMessage message;
    message.Message = pixmora::platform::WM_COPYDATA;
    message.LParam = AKind;
    message.Data = AText;
    return fCenter.HandleWindowMessage(message);
  }
  // The log is read as UTF-16 text. bytes.size() / 2 code units are used, so an odd trailing byte
  // is dropped. A missing file gives an empty string.
  QString LogFile() {
    QFile file(fCenter.LogFilename());
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bytes = file.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                              bytes.size() / 2);
  }

  int fApplication;
  QTemporaryDir fTemp;
  TConfigBase fConfig;
  TMessageCenter fCenter;
  std::vector<TLogged> fLog;
  QStringList fSounds;
  QList<uint32_t> fCodes;
  QList<QPair<int, int>> fCommands;
};

// The cases run in order and share state. The two accepted codes fill the buffer, which is why
// "#LCDCM#6" is refused. "$1F" is read as hex and gives 31, while "12a" is refused. An empty line
// gets rpNone, meaning no reply at all.
TEST_F(MessageCenter, AnswersEveryTcpLine) {
  const struct {
    const char* Line;
    bool MessagesOn;
    bool ControlOn;
    TReply Expected;
  } cases[] = {
      {"#LCDM#Hello", true, true, TTcpMessageServer::rpAccepted},
      {"#LCDM#", true, true, TTcpMessageServer::rpRefused},
      {"#LCDM#x", false, true, TTcpMessageServer::rpRefused},
      {"#LCDCM#12", true, true, TTcpMessageServer::rpAccepted},
      {"#LCDCM#12a", true, true, TTcpMessageServer::rpRefused},
      {"#LCDCM#$1F", true, true, TTcpMessageServer::rpAccepted},
      {"#LCDCM#5", true, false, TTcpMessageServer::rpRefused},
      {"#LCDCM#6", true, true, TTcpMessageServer::rpRefused},  // the code buffer is full now
      {"hello", true, true, TTcpMessageServer::rpRefused},
      {"#lcdm#lower case", true, true, TTcpMessageServer::rpRefused},
      {"", true, true, TTcpMessageServer::rpNone},
  };
  for (const auto& c : cases) {
    // The switches are set before each line, so every call checks the settings as they are at that
    // moment.
    Settings().SetTCPMessageEnabled(c.MessagesOn);
    Settings().SetTCPControlMessageEnabled(c.ControlOn);
    EXPECT_EQ(fCenter.TcplcdServerAccept(QString::fromUtf8(c.Line)), c.Expected) << c.Line;
  }
  EXPECT_EQ(fCenter.Queue().Entries(), QStringList{"Hello"});
  EXPECT_EQ(fCodes, (QList<uint32_t>{12, 0x1F}));
  // The queued message and each accepted code played their sounds; refused ones none.
  EXPECT_EQ(fSounds, (QStringList{"tcp.wav", "control.wav", "control.wav"}));
  // Only the accepted text message is logged. Control codes and refused lines add nothing to the
  // status log.
  ASSERT_EQ(fLog.size(), 1u);
  EXPECT_EQ(fLog[0].Text, "from TCP");
  // Exactly one line is expected, with four tab-separated fields. The last field is the message
  // followed by CRLF.
  const QStringList fields = LogFile().split('\t');
  ASSERT_EQ(fields.size(), 4) << LogFile().toStdString();
  EXPECT_EQ(fields[3], "Hello\r\n");
  // Each reply is an ASCII digit followed by a NUL: two bytes in all.
  EXPECT_EQ(TTcpMessageServer::ReplyBytes(TTcpMessageServer::rpAccepted), QByteArray("1\0", 2));
  EXPECT_EQ(TTcpMessageServer::ReplyBytes(TTcpMessageServer::rpRefused), QByteArray("0\0", 2));
}

TEST_F(MessageCenter, SavesTheQueueSoonAfterEveryChange) {
  const QString file = fCenter.MessagesFilename();
  // Each poll loads the file into a fresh queue, so it sees only what is on disk.
  const auto saved = [&file] {
    TMessageQueue queue;
    queue.Load(file);
    return queue.Entries();
  };
  ASSERT_EQ(fCenter.TcplcdServerAccept("#LCDM#first"), TTcpMessageServer::rpAccepted);
  ASSERT_EQ(fCenter.TcplcdServerAccept("#LCDM#second"), TTcpMessageServer::rpAccepted);
  // Saved without a clean exit, both arrivals in one write.
  EXPECT_TRUE(RunEventsUntil([&] { return saved().size() == 2; }, 10000));
  EXPECT_FALSE(fCenter.SavePending());
  // Neither group nor others may read the saved queue.
  EXPECT_EQ(QFile(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  // Taking an entry straight from the queue counts as a change and leads to another save.
  fCenter.Queue().Take(0);  // a script takes one
  EXPECT_TRUE(RunEventsUntil([&] { return saved() == QStringList{"second"}; }, 10000));
  // The log of accepted messages is the user's alone too.
  EXPECT_EQ(QFile(fCenter.LogFilename()).permissions(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser);
}

TEST_F(MessageCenter, HandlesEachCopyDataKind) {
  // Kind 1 is a status-log line of the form "kind#text". The kind is trimmed and matched
  // case-insensitively: " error " gives ekError. The size of 25 includes the NUL, and everything
  // from the NUL on is ignored, so the text is "Disk full".
  EXPECT_EQ(CopyData(1, QByteArray(" error #Disk full\0ignored", 25)), 1);
  EXPECT_EQ(CopyData(1, "no kind"), 1);
  EXPECT_EQ(CopyData(1, "ATTENTION#Hot"), 1);
  // Kind 2 queues the text, with the trailing NUL dropped. An empty text is refused with 0.
  EXPECT_EQ(CopyData(2, QByteArray("hello\0", 6)), 1);
  EXPECT_EQ(CopyData(2, ""), 0);
  // Kind 3 returns the result of SwitchController, and kind 4 is not handled. Neither one writes
  // to the status log, which is why exactly four entries are expected.
  EXPECT_EQ(CopyData(3, "recorder"), 1);
  EXPECT_EQ(CopyData(3, "missing"), 0);
  EXPECT_EQ(CopyData(4, "unknown kind"), 0);
  ASSERT_EQ(fLog.size(), 4u);
  EXPECT_EQ(fLog[0].Text, "Disk full");
  EXPECT_EQ(fLog[0].Kind, ekError);
  EXPECT_EQ(fLog[1].Text, "no kind");
  EXPECT_EQ(fLog[1].Kind, ekUnknown);
  EXPECT_EQ(fLog[2].Kind, ekAttention);
  // The queued kind-2 message is logged with MessageReceivedText(false).
  EXPECT_EQ(fLog[3].Text, "from window");
  EXPECT_EQ(fCenter.Queue().Entries(), QStringList{"hello"});
  EXPECT_TRUE(LogFile().endsWith("\tWM_COPDATA\t2\thello\r\n")) << LogFile().toStdString();

  // Kinds 1 and 2 need the window-message switch; kind 3 needs nothing.
  Settings().SetWindowMessageEnabled(false);
  // With window messages off, kinds 1 and 2 return 0 while kind 3 still switches.
  EXPECT_EQ(CopyData(1, "info#x"), 0);
  EXPECT_EQ(CopyData(2, "x"), 0);
  EXPECT_EQ(CopyData(3, "recorder"), 1);
  Settings().SetWindowMessageEnabled(true);
  Settings().SetEnabled(false);
  // The master switch refuses kind 2 as well. The queue still holds only "hello".
  EXPECT_EQ(CopyData(2, "x"), 0);
  EXPECT_EQ(fCenter.Queue().Count(), 1);
}

TEST_F(MessageCenter, RemoteCommandsAndTheTimesNothingIsHandled) {
  pixmora::platform::TWindowMessage message;
  // WM_USER hands WParam to RemoteCommand as the command and LParam as its argument. The result is
  // 1 when the hook returns true.
  message.Message = pixmora::platform::WM_USER;
  message.WParam = 1;
  message.LParam = 2;
  EXPECT_EQ(fCenter.HandleWindowMessage(message), 1);
  message.WParam = 4;
  EXPECT_EQ(fCenter.HandleWindowMessage(message), 0);
  EXPECT_EQ(fCommands, (QList<QPair<int, int>>{{1, 2}, {4, 2}}));
  // Message 99 is not handled and does not reach RemoteCommand, so fCommands keeps its two
  // entries.
  message.Message = 99;
  EXPECT_EQ(fCenter.HandleWindowMessage(message), 0);

  // During start-up and shutdown messages are left alone.
  fCenter.SetHandling(false);
  message.Message = pixmora::platform::WM_USER;
  EXPECT_EQ(fCenter.HandleWindowMessage(message), 0);
  EXPECT_EQ(CopyData(2, "late"), 0);
  EXPECT_EQ(fCenter.TcplcdServerAccept("#LCDM#late"), TTcpMessageServer::rpRefused);
  // None of the three late calls reached a hook or the queue.
  EXPECT_EQ(fCommands.size(), 2);
  EXPECT_TRUE(fCenter.Queue().IsEmpty());
}

TEST_F(MessageCenter, AlertFollowsTheSettingAndEndsOnRequest) {
  std::vector<std::pair<bool, bool>> alerts;
  // The hook records each alert change as a pair (running, blink).
  fCenter.Hooks.AlertChanged = [&](bool ARunning, bool ABlink) {
    alerts.push_back({ARunning, ABlink});
  };
  Settings().SetAlertOnIncoming(true);
  ASSERT_EQ(fCenter.TcplcdServerAccept("#LCDM#one"), TTcpMessageServer::rpAccepted);
  EXPECT_TRUE(fCenter.AlertRunning());
  // CheckIncomingMessages ends the alert and clears the blink.
  fCenter.CheckIncomingMessages();
  EXPECT_FALSE(fCenter.AlertRunning());
  EXPECT_FALSE(fCenter.Blink());
  // With the setting off an accepted message stops a running alert.
  ASSERT_EQ(fCenter.TcplcdServerAccept("#LCDM#two"), TTcpMessageServer::rpAccepted);
  Settings().SetAlertOnIncoming(false);
  ASSERT_EQ(fCenter.TcplcdServerAccept("#LCDM#three"), TTcpMessageServer::rpAccepted);
  EXPECT_FALSE(fCenter.AlertRunning());
  // Only a lower bound is checked, since blink changes in between can add further entries. The
  // first entry must be a start without blink, and the last must be a stop.
  ASSERT_GE(alerts.size(), 3u);
  EXPECT_EQ(alerts.front(), std::make_pair(true, false));
  EXPECT_EQ(alerts.back(), std::make_pair(false, false));
}

}  // namespace
