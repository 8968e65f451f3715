/*
 * Opens a terminal device as a raw 8-bit line at one of a fixed table of speeds, then moves bytes
 * over it without blocking. Open closes any earlier handle first. Write and Read close the handle
 * on every failure they report, so IsOpen turns false and the port must be opened again. Write
 * loops until every byte is out or one deadline for the whole call passes; Read takes at most one
 * buffer of whatever has arrived and returns at once.
 */
#include "serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace pixmora::controller {

namespace {

struct TBaudRate {
  uint32_t Rate;
  speed_t Speed;
};

// These are the only rates IsSupportedBaudRate accepts and the only ones Open maps to termios
// speeds.
const TBaudRate BaudRates[] = {{1200, B1200},   {2400, B2400},    {4800, B4800},
                               {9600, B9600},   {19200, B19200},  {38400, B38400},
                               {57600, B57600}, {115200, B115200}};

// The clock is monotonic, so changes to the wall clock do not move the write deadline.
int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool TSerialPort::IsSupportedBaudRate(uint32_t ABaudRate) {
  for (const TBaudRate& rate : BaudRates)
    if (rate.Rate == ABaudRate) return true;
  return false;
}

bool TSerialPort::Open(const std::string& ADevice, uint32_t ABaudRate, std::string& AError) {
  Close();
  // A rate not in the table leaves 9600 and raises no error.
  speed_t speed = B9600;
  for (const TBaudRate& rate : BaudRates)
    if (rate.Rate == ABaudRate) speed = rate.Speed;
  // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK makes write return
  // EAGAIN instead of waiting, and Write turns that into a timed poll.
  fHandle = ::open(ADevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fHandle < 0) {
    AError = ADevice + ": " + std::strerror(errno);
    return false;
  }
  termios settings{};
  if (tcgetattr(fHandle, &settings) != 0) {
    AError = ADevice + " is not a serial port: " + std::strerror(errno);
    Close();
    return false;
  }
  // cfmakeraw gives 8 data bits with no parity or echo; CLOCAL ignores the modem lines, CREAD
  // enables the receiver, and clearing CSTOPB and CRTSCTS gives one stop bit and no hardware flow
  // control.
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~(CSTOPB | CRTSCTS);
  // With VMIN and VTIME at 0 a read returns at once with whatever is there.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, speed);
  cfsetospeed(&settings, speed);
  if (tcsetattr(fHandle, TCSANOW, &settings) != 0) {
    AError = ADevice + ": cannot set the line: " + std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

bool TSerialPort::Write(const std::string& ABytes, std::string& AError) {
  size_t written = 0;
  // One deadline covers the whole string: a slow port gets WriteTimeoutMilliseconds in total, not
  // per partial write.
  int64_t deadline = NowMilliseconds() + WriteTimeoutMilliseconds;
  while (written < ABytes.size()) {
    if (fHandle < 0) {
      AError = "not open";
      return false;
    }
    ssize_t result = ::write(fHandle, ABytes.data() + written, ABytes.size() - written);
    if (result > 0) {
      written += size_t(result);
      continue;
    }
    if (result < 0 && errno == EINTR) continue;
    if (result < 0 && errno == EAGAIN) {
      int left = int(deadline - NowMilliseconds());
      pollfd descriptor{fHandle, POLLOUT, 0};
      // The loop goes on only if the port became writable in the time left; a timeout, a poll
      // error or a hang-up ends the write.
      if (left > 0 && poll(&descriptor, 1, left) > 0 && !(descriptor.revents & (POLLERR | POLLHUP)))
        continue;
      AError = "the display takes no more bytes";
    } else {
      // A write that returns 0 bytes lands here and is reported as EIO.
      AError = std::strerror(result < 0 ? errno : EIO);
    }
    Close();
    return false;
  }
  return true;
}

bool TSerialPort::Read(std::string& ABytes, std::string& AError) {
  if (fHandle < 0) {
    AError = "not open";
    return false;
  }
  ABytes.clear();
  // A terminal in raw mode reads 0 bytes when nothing came, so a port that
  // has gone away shows only as a hang-up or an error here.
  pollfd descriptor{fHandle, POLLIN, 0};
  // A failing poll is reported as nothing read, not as an error, and the port stays open.
  if (poll(&descriptor, 1, 0) < 0) return true;
  if (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) {
    AError = "the device hung up";
    Close();
    return false;
  }
  if (!(descriptor.revents & POLLIN)) return true;
  char buffer[MaximumReadBytes];
  ssize_t result = ::read(fHandle, buffer, sizeof(buffer));
  if (result > 0) {
    ABytes.assign(buffer, size_t(result));
    return true;
  }
  if (result == 0 || errno == EAGAIN || errno == EINTR) return true;
  AError = std::strerror(errno);
  Close();
  return false;
}

void TSerialPort::Close() {
  if (fHandle < 0) return;
  ::close(fHandle);
  fHandle = -1;
}

}  // namespace pixmora::controller
