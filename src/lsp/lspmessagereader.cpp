/*
 * Splits the client's byte stream into messages with a state machine kept across calls to Feed.
 * While fBodyLength is -1 it gathers header bytes until the empty line, then ParseHeader reads
 * Content-Length, then it gathers exactly that many body bytes and emits them. A header that grows
 * too long is reported and trimmed, and a body too long is counted down in fSkip and dropped as it
 * arrives. At most one header or one body is ever buffered. Bytes read past a header's end go
 * round the loop again, so they start the body.
 */
#include "lsp/lspmessagereader.h"

#include <QList>
#include <algorithm>

namespace {

constexpr QByteArrayView HeaderEnd("\r\n\r\n");

}  // namespace

// Lines are split on '\n' and trimmed, so the '\r' of each CR LF goes and empty lines are skipped.
// Other fields are ignored, and a second Content-Length replaces the first.
qsizetype TLspMessageReader::ParseHeader(QByteArrayView AHeader, QString& AError) {
  qsizetype length = -1;
  for (const QByteArrayView line : QByteArray(AHeader.data(), AHeader.size()).split('\n')) {
    const QByteArrayView field = line.trimmed();
    if (field.isEmpty()) continue;
    const qsizetype colon = field.indexOf(':');
    if (colon <= 0) {
      AError = QStringLiteral("a header line without \":\"");
      return -1;
    }
    if (field.first(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
    const QByteArrayView value = field.sliced(colon + 1).trimmed();
    bool number = false;
    // Values longer than 12 characters are refused before conversion, so a long run of digits
    // cannot overflow. A negative value such as "-5" converts but is refused below.
    const qlonglong parsed =
        value.size() <= 12 ? QByteArray(value.data(), value.size()).toLongLong(&number) : -1;
    if (!number || parsed < 0) {
      AError = QStringLiteral("Content-Length is not a length");
      return -1;
    }
    length = qsizetype(parsed);
  }
  if (length < 0) AError = QStringLiteral("a header without Content-Length");
  return length;
}

void TLspMessageReader::Feed(QByteArrayView AData, std::vector<TMessage>& AMessages) {
  while (!AData.isEmpty()) {
    // The body of a refused message is dropped first, possibly over several calls, before any
    // header is read again.
    if (fSkip > 0) {
      const qsizetype dropped = std::min(fSkip, AData.size());
      fSkip -= dropped;
      AData = AData.sliced(dropped);
      continue;
    }
    // Never more than one header and one body are kept.
    const qsizetype room = fBodyLength >= 0
                               ? fBodyLength - fBuffer.size()
                               : MaxHeaderSize + qsizetype(HeaderEnd.size()) - fBuffer.size();
    // Example: reading a body of 100 bytes with 40 already buffered takes at most 60 bytes now,
    // whatever AData holds.
    const qsizetype taken = std::min(std::max<qsizetype>(room, 0), AData.size());
    // Searching 3 bytes back finds a "\r\n\r\n" split across calls, such as "\r\n\r" at the end of
    // one feed and "\n" at the start of the next.
    const qsizetype searchFrom = std::max<qsizetype>(0, fBuffer.size() - 3);
    const QByteArrayView before = AData;
    fBuffer.append(AData.first(taken));
    AData = AData.sliced(taken);

    if (fBodyLength >= 0) {
      if (fBuffer.size() < fBodyLength) continue;
      AMessages.push_back({std::move(fBuffer), QString()});
      fBuffer = QByteArray();
      fBodyLength = -1;
      continue;
    }
    const qsizetype end = fBuffer.indexOf(HeaderEnd, searchFrom);
    if (end < 0) {
      // The full header buffer is reported, and its last 3 bytes are kept so that an end split at
      // the cut is still found.
      if (fBuffer.size() >= MaxHeaderSize + qsizetype(HeaderEnd.size())) {
        AMessages.push_back(
            {QByteArray(),
             QStringLiteral("a message header longer than %1 bytes; dropped").arg(MaxHeaderSize)});
        // Whatever follows up to the next empty line belongs to the same header.
        fBuffer = fBuffer.right(3);
      }
      continue;
    }
    QString error;
    const qsizetype length = ParseHeader(QByteArrayView(fBuffer).first(end), error);
    // The bytes this round took past the header's end go round again: the
    // buffer held no complete header end before, so they are all new.
    const qsizetype excess = fBuffer.size() - (end + qsizetype(HeaderEnd.size()));
    AData = before.sliced(taken - excess);
    fBuffer.clear();
    if (length < 0) {
      AMessages.push_back({QByteArray(), error});
    } else if (length > MaxMessageSize) {
      AMessages.push_back(
          {QByteArray(),
           QStringLiteral("a message of %1 bytes, more than the %2 bytes a message may have; "
                          "skipped")
               .arg(length)
               .arg(MaxMessageSize)});
      // Example: a 100 MiB body sets fSkip to its length, so its bytes are dropped as they arrive
      // and none of them is buffered.
      fSkip = length;
    } else if (length == 0) {
      AMessages.push_back({QByteArray(), QStringLiteral("an empty message")});
    } else {
      fBodyLength = length;
      // The reserve is capped at 1 MiB, so a large claimed length does not allocate everything
      // before its bytes arrive.
      fBuffer.reserve(std::min<qsizetype>(length, 1024 * 1024));
    }
  }
}
