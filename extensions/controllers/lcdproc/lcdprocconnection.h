// The TCP connection to an LCDproc server. Every call returns within
// NetworkTimeoutMilliseconds, so a server that hangs never stalls Pixmora's
// frame cycle: a connection that cannot take our commands in that time
// counts as lost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lcdprocanswers.h"

namespace pixmora::controller {

class TLcdprocConnection {
 public:
  // The longest one call waits for the network. Frames come every few dozen
  // milliseconds; a local server answers in well under one.
  static constexpr int NetworkTimeoutMilliseconds = 150;

  TLcdprocConnection() = default;
  ~TLcdprocConnection() { Close(); }
  TLcdprocConnection(const TLcdprocConnection&) = delete;
  TLcdprocConnection& operator=(const TLcdprocConnection&) = delete;

  // Connects, says "hello" and waits for the server's "connect" answer.
  bool Open(const std::string& AHost, uint16_t APort, TLcdprocAnswer& AConnect,
            std::string& AError);
  // Sends the commands, one line each.
  bool Send(const std::vector<std::string>& ACommands, std::string& AError);
  // Reads what has arrived, waiting at most AWaitMilliseconds for the first
  // byte. False when the server closed the connection or spoke nonsense.
  bool Receive(std::vector<TLcdprocAnswer>& AAnswers, int AWaitMilliseconds, std::string& AError);
  void Close();
  bool IsOpen() const { return fSocket >= 0; }

 private:
  bool WaitFor(short AEvents, int AMilliseconds) const;

  int fSocket = -1;
  TLcdprocAnswerReader fReader;
};

}  // namespace pixmora::controller
