// What an LCDproc server (LCDd) says to its client, one line at a time:
// the "connect" answer with the display's size, "success" and "huh?" answers
// to our commands, and the messages it sends on its own ("key", "listen",
// "ignore", "menuevent"). The reader takes bytes as they arrive and never
// holds more than one line of a named limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixmora::controller {

struct TLcdprocAnswer {
  enum TKind { akConnect, akSuccess, akHuh, akKey, akListen, akIgnore, akOther };
  TKind Kind = akOther;
  // akHuh: the server's reason; akKey: the key name; akListen/akIgnore: the
  // screen; akOther: the whole line.
  std::string Text;
  // akConnect: display size in characters and cell size in pixels (0 when
  // the answer did not give one).
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t CellWidth = 0;
  uint32_t CellHeight = 0;
};

class TLcdprocAnswerReader {
 public:
  // LCDd's longest lines are a few dozen characters; a longer one means we
  // are not talking to an LCDproc server.
  static constexpr size_t MaximumLineLength = 1024;
  // The largest display the connect answer may announce (LCDd's own limit is
  // far below); larger sizes are clamped.
  static constexpr uint32_t MaximumDisplayCells = 256;

  // Appends the bytes and returns the answers of every line they complete.
  // An over-long line sets Failed() and is dropped.
  std::vector<TLcdprocAnswer> Feed(std::string_view ABytes);
  bool Failed() const { return fFailed; }
  void Reset();

  static TLcdprocAnswer ParseLine(std::string_view ALine);

 private:
  std::string fLine;
  bool fFailed = false;
};

}  // namespace pixmora::controller
