#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// Cuts the byte stream of a TCP message connection into lines. A line ends at
// LF; a CR before it is not part of the line. A line longer than MaxLineLength
// is not kept: the rest of it is skipped up to its line end, which then counts
// as one oversize line, so a client cannot make us hold more than a line.
class TTcpLineReader {
 public:
  // Longest line accepted, in bytes without its line end.
  static constexpr qsizetype MaxLineLength = 64 * 1024;

  enum TLineKind { lkLine, lkOversize };
  struct TLine {
    TLineKind Kind = lkLine;
    QByteArray Bytes;  // empty for an oversize line
  };

  // Appends the complete lines of ABytes to ALines.
  void Feed(QByteArrayView ABytes, std::vector<TLine>& ALines);
  // Bytes of the unfinished line kept so far.
  qsizetype Pending() const { return fPending.size(); }

 private:
  QByteArray fPending;
  bool fSkipping = false;
};
