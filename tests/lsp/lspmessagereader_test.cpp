// The framing of the language server's input: messages cut from a byte
// stream however it arrives, faults reported without losing the messages after them.
#include "lsp/lspmessagereader.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QByteArray Framed(const QByteArray& ABody) {
  return "Content-Length: " + QByteArray::number(ABody.size()) + "\r\n\r\n" + ABody;
}

// What the reader makes of AStream fed in pieces of AChunk bytes: each
// message's body, or "!" and the error.
QStringList Read(const QByteArray& AStream, qsizetype AChunk) {
  TLspMessageReader reader;
  std::vector<TLspMessageReader::TMessage> messages;
  for (qsizetype at = 0; at < AStream.size(); at += AChunk)
    reader.Feed(QByteArrayView(AStream).sliced(at, std::min(AChunk, AStream.size() - at)),
                messages);
  QStringList result;
  for (const auto& message : messages)
    result << (message.Error.isEmpty() ? QString::fromUtf8(message.Body) : u'!' + message.Error);
  return result;
}

}  // namespace

TEST(LspMessageReader, CutsMessagesWhateverPiecesTheyArriveIn) {
  const QByteArray two = Framed("{\"a\":1}") + Framed("{\"b\":\"\xc3\xa9\"}");
  for (const qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(5), qsizetype(1000)})
    EXPECT_EQ(Read(two, chunk), QStringList({"{\"a\":1}", QString::fromUtf8("{\"b\":\"é\"}")}))
        << "pieces of " << chunk;
}

TEST(LspMessageReader, ReportsBadHeadersAndKeepsReading) {
  const QByteArray next = Framed("{}");
  const struct {
    QByteArray Stream;
    QStringList Expected;
    const char* Reason;
  } cases[] = {
      {"content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}",
       {"{}"},
       "names are case-insensitive; other fields are ignored"},
      {"Content-Type: x\r\n\r\n" + next, {"!a header without Content-Length", "{}"}, "no length"},
      {"Content-Length: twelve\r\n\r\n" + next,
       {"!Content-Length is not a length", "{}"},
       "a length that is no number"},
      {"Content-Length: -5\r\n\r\n" + next,
       {"!Content-Length is not a length", "{}"},
       "a negative length"},
      {"garbage\r\n\r\n" + next, {"!a header line without \":\"", "{}"}, "a line without a colon"},
      {"Content-Length: 0\r\n\r\n" + next, {"!an empty message", "{}"}, "an empty body"},
  };
  for (const auto& row : cases)
    for (const qsizetype chunk : {qsizetype(1), qsizetype(4096)})
      EXPECT_EQ(Read(row.Stream, chunk), row.Expected) << row.Reason << ", pieces of " << chunk;
}

TEST(LspMessageReader, SkipsWhatIsTooLongWithoutKeepingIt) {
  // A body past the limit is dropped as it arrives; the next message is read.
  TLspMessageReader reader;
  std::vector<TLspMessageReader::TMessage> messages;
  const qsizetype huge = TLspMessageReader::MaxMessageSize + 1;
  reader.Feed("Content-Length: " + QByteArray::number(huge) + "\r\n\r\n", messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].Error.contains("more than")) << messages[0].Error.toStdString();
  const QByteArray block(1024 * 1024, 'x');
  for (qsizetype sent = 0; sent < huge; sent += block.size()) {
    reader.Feed(QByteArrayView(block).first(std::min(block.size(), huge - sent)), messages);
    ASSERT_EQ(reader.Pending(), 0);
  }
  reader.Feed(Framed("{}"), messages);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Body, "{}");

  // A header that never ends is dropped once it passes its limit.
  messages.clear();
  reader.Feed(QByteArray(TLspMessageReader::MaxHeaderSize * 3, 'h'), messages);
  EXPECT_LE(reader.Pending(), TLspMessageReader::MaxHeaderSize + 4);
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages[0].Error.contains("header longer")) << messages[0].Error.toStdString();
}
