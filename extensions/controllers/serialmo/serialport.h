// A serial port in raw mode (8 data bits, no parity, one stop bit, no flow
// control). Writes wait at most WriteTimeoutMilliseconds for a port that does
// not drain; reads never wait.
#pragma once

#include <cstdint>
#include <string>

namespace pixmora::controller {

class TSerialPort {
 public:
  // At 9600 baud a whole 20 x 4 screen takes about 100 ms.
  static constexpr int WriteTimeoutMilliseconds = 250;
  // Bytes read per call at most; the display sends one byte per key.
  static constexpr size_t MaximumReadBytes = 256;

  TSerialPort() = default;
  ~TSerialPort() { Close(); }
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Baud rates the port takes: 1200 .. 115200.
  static bool IsSupportedBaudRate(uint32_t ABaudRate);

  bool Open(const std::string& ADevice, uint32_t ABaudRate, std::string& AError);
  // False when the device is gone or does not take the bytes in time; the
  // port is closed then.
  bool Write(const std::string& ABytes, std::string& AError);
  bool Read(std::string& ABytes, std::string& AError);
  void Close();
  bool IsOpen() const { return fHandle >= 0; }

 private:
  int fHandle = -1;
};

}  // namespace pixmora::controller
