#include "messaging/tcplinereader.h"

void TTcpLineReader::Feed(QByteArrayView ABytes, std::vector<TLine>& ALines) {
  while (!ABytes.isEmpty()) {
    const qsizetype end = ABytes.indexOf('\n');
    const QByteArrayView part = end < 0 ? ABytes : ABytes.first(end);
    ABytes = end < 0 ? QByteArrayView() : ABytes.sliced(end + 1);
    // One byte more than the limit is kept, so a CR before the LF still fits.
    if (!fSkipping && fPending.size() + part.size() > MaxLineLength + 1) {
      fSkipping = true;
      fPending.clear();
    }
    if (!fSkipping) fPending.append(part);
    if (end < 0) break;
    TLine line;
    if (fPending.endsWith('\r')) fPending.chop(1);
    if (fSkipping || fPending.size() > MaxLineLength) {
      line.Kind = lkOversize;
    } else {
      line.Bytes = fPending;
    }
    ALines.push_back(std::move(line));
    fPending.clear();
    fSkipping = false;
  }
}
