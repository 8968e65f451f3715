#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

// Cuts the byte stream of a language client into messages: each is a header
// of "Name: value" lines ended by an empty line, of which Content-Length gives
// the length of the body that follows (JSON in UTF-8). A header without a
// valid length, a header longer than MaxHeaderSize or a body longer than
// MaxMessageSize is reported and dropped; the body of a message too long is
// skipped as it arrives and never kept.
class TLspMessageReader {
 public:
  static constexpr qsizetype MaxHeaderSize = 8 * 1024;
  // Room for the largest document (16 Mi characters) with JSON escapes.
  static constexpr qsizetype MaxMessageSize = 64 * 1024 * 1024;

  struct TMessage {
    QByteArray Body;  // empty when Error is set
    QString Error;    // what was wrong with the framing, for the log
  };

  // Takes the next bytes; appends every message completed by them.
  void Feed(QByteArrayView AData, std::vector<TMessage>& AMessages);
  // Bytes kept for a message not yet complete.
  qsizetype Pending() const { return fBuffer.size(); }

 private:
  // Reads a header (without its empty line); the body length or -1 with AError set.
  static qsizetype ParseHeader(QByteArrayView AHeader, QString& AError);

  QByteArray fBuffer;
  qsizetype fBodyLength = -1;  // the length of the body being read, -1 while reading a header
  qsizetype fSkip = 0;         // bytes of a body too long still to drop
};
