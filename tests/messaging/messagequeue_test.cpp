// The message queue: its limits, the index rule of the reading built-ins and messages.dat.
#include "messaging/messagequeue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "messaging/tcplinereader.h"

namespace {

TMessageQueue QueueOf(const QStringList& AEntries) {
  TMessageQueue queue;
  for (const QString& entry : AEntries) queue.Add(entry);
  return queue;
}

TEST(MessageQueue, RefusesEmptyTextsAndAFullQueue) {
  TMessageQueue queue;
  EXPECT_FALSE(queue.Add(QString()));
  for (int i = 0; i < TMessageQueue::Capacity; ++i) ASSERT_TRUE(queue.Add("same")) << i;
  EXPECT_FALSE(queue.Add("one too many"));
  EXPECT_EQ(queue.Count(), 255);
  EXPECT_EQ(queue.Take(0), "same");
  EXPECT_TRUE(queue.Add("room again"));
  EXPECT_EQ(queue.Read(1000), "room again");
}

TEST(MessageQueue, IndexRuleClampsToTheEntries) {
  const TMessageQueue queue = QueueOf({"a", "b", "c"});
  const struct {
    qint64 Index;
    const char* Expected;
  } cases[] = {{0, "a"}, {1, "b"}, {2, "c"}, {99, "c"}, {-5, "a"}, {INT64_MAX, "c"}};
  for (const auto& c : cases) EXPECT_EQ(queue.Read(c.Index), c.Expected) << c.Index;
  EXPECT_EQ(TMessageQueue().Read(0), QString());

  TMessageQueue taken = QueueOf({"a", "b", "c"});
  EXPECT_EQ(taken.Take(99), "c");
  EXPECT_EQ(taken.Take(-1), "a");
  EXPECT_EQ(taken.Entries(), QStringList{"b"});
}

TEST(MessageQueue, FileKeepsTheQueueAcrossRestarts) {
  QTemporaryDir folder;
  const QString file = folder.filePath("messages.dat");
  QString error;
  const QStringList entries = {"first",      QString::fromUtf8("Grüße"),
                               "two\nlines", "three\r\nlines\r\n",
                               "C:\\new\\r", "\\~ looks escaped"};
  ASSERT_TRUE(QueueOf(entries).Write(file, error)) << error.toStdString();
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  // Plain entries stay plain lines; the ones with line breaks are escaped.
  EXPECT_EQ(raw.readAll(), QByteArray("first\r\nGr\xc3\xbc\xc3\x9f"
                                      "e\r\n\\~two\\nlines\r\n\\~three\\r\\nlines\\r\\n\r\n"
                                      "C:\\new\\r\r\n\\~\\\\~ looks escaped\r\n"));
  // What others sent is the user's alone.
  EXPECT_EQ(raw.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadUser | QFileDevice::WriteUser);

  TMessageQueue loaded;
  ASSERT_TRUE(loaded.Load(file));
  // A text with a line break comes back as one entry.
  EXPECT_EQ(loaded.Entries(), entries);

  // An empty queue writes an empty file; a missing file loads an empty queue.
  ASSERT_TRUE(TMessageQueue().Write(file, error));
  EXPECT_EQ(QFile(file).size(), 0);
  EXPECT_FALSE(loaded.Load(folder.filePath("missing.dat")));
  EXPECT_TRUE(loaded.IsEmpty());
}

TEST(MessageQueue, LoadingKeepsAtMostTheCapacity) {
  QByteArray content;
  for (int i = 0; i < 300; ++i) content += "m" + QByteArray::number(i) + "\r\n";
  // Windows-1252 bytes from an older file still read.
  content.prepend("caf\xe9\r\n");
  TMessageQueue queue;
  queue.LoadFromBytes(content);
  EXPECT_EQ(queue.Count(), TMessageQueue::Capacity);
  EXPECT_EQ(queue.Read(0), QString::fromUtf8("café"));
  EXPECT_FALSE(queue.Add("more"));
}

TEST(TcpLineReader, CutsLinesAndSkipsOversizeOnes) {
  const QByteArray oversize(TTcpLineReader::MaxLineLength + 1, 'x');
  const QByteArray longest(TTcpLineReader::MaxLineLength, 'y');
  const struct {
    QByteArray Input;
    QList<QByteArray> Lines;  // "!" marks an oversize line
  } cases[] = {
      {"#LCDM#Hello\r\n", {"#LCDM#Hello"}}, {"a\nb\r\n\r\nc", {"a", "b", ""}},
      {"cr\rinside\r\n", {"cr\rinside"}},   {oversize + "\r\nnext\r\n", {"!", "next"}},
      {longest + "\r\n", {longest}},        {oversize + oversize + "\n", {"!"}},
  };
  for (const auto& c : cases) {
    // Whole, and byte by byte: the result is the same.
    for (const qsizetype chunk : {c.Input.size(), qsizetype(1), qsizetype(4097)}) {
      TTcpLineReader reader;
      std::vector<TTcpLineReader::TLine> lines;
      for (qsizetype at = 0; at < c.Input.size(); at += chunk)
        reader.Feed(QByteArrayView(c.Input).sliced(at, std::min(chunk, c.Input.size() - at)),
                    lines);
      QList<QByteArray> got;
      for (const auto& line : lines)
        got << (line.Kind == TTcpLineReader::lkOversize ? QByteArray("!") : line.Bytes);
      EXPECT_EQ(got, c.Lines) << c.Input.left(40).toStdString() << " chunk " << chunk;
      EXPECT_LE(reader.Pending(), TTcpLineReader::MaxLineLength + 1);
    }
  }
}

}  // namespace
