/*
 * Runs the client side of the LCDproc TCP protocol over one non-blocking socket. Open resolves and
 * connects, sends "hello" and waits for the connect answer; Send writes newline-terminated
 * commands; Receive drains what has arrived through fReader, which keeps a partial line between
 * calls and is reset only by Open. Every wait goes through WaitFor with a time limit, and a
 * failure in the handshake, Send or Receive closes the socket, so IsOpen turns false and only a
 * new Open reconnects.
 */
#include "lcdprocconnection.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace pixmora::controller {

namespace {

// A monotonic clock keeps deadlines right when the wall clock is changed; 2 s and 500000000 ns
// give 2500 ms.
int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reading more than this per call would only mean a flood of key messages.
constexpr size_t MaximumBytesPerReceive = 64 * 1024;

}  // namespace

// Restarts the wait with the full time after a signal. poll also counts error and hang-up states
// as events, so true means only that the caller's next call will not block.
bool TLcdprocConnection::WaitFor(short AEvents, int AMilliseconds) const {
  pollfd descriptor{fSocket, AEvents, 0};
  int result;
  do {
    result = poll(&descriptor, 1, AMilliseconds);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

bool TLcdprocConnection::Open(const std::string& AHost, uint16_t APort, TLcdprocAnswer& AConnect,
                              std::string& AError) {
  // Drops any earlier socket and the half-read line it may have left in the reader.
  Close();
  fReader.Reset();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The port is always digits, so no service-name lookup is needed.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  std::string port = std::to_string(APort);
  int resolved = getaddrinfo(AHost.c_str(), port.c_str(), &hints, &addresses);
  if (resolved != 0) {
    AError = std::string("cannot resolve the host: ") + gai_strerror(resolved);
    return false;
  }
  AError = "no address";
  // Tries each resolved address until one connects; the fSocket test ends the loop after the first
  // success, and AError keeps the last address's failure.
  for (addrinfo* address = addresses; address && fSocket < 0; address = address->ai_next) {
    fSocket = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                     address->ai_protocol);
    if (fSocket < 0) continue;
    int connected = connect(fSocket, address->ai_addr, address->ai_addrlen);
    // A non-blocking connect reports EINPROGRESS; once the socket becomes writable, SO_ERROR tells
    // whether it actually connected.
    if (connected != 0 && errno == EINPROGRESS) {
      if (WaitFor(POLLOUT, NetworkTimeoutMilliseconds)) {
        int error = 0;
        socklen_t length = sizeof(error);
        getsockopt(fSocket, SOL_SOCKET, SO_ERROR, &error, &length);
        connected = error == 0 ? 0 : -1;
        // Carries the socket's error into errno so the strerror below reports it.
        errno = error;
      } else {
        errno = ETIMEDOUT;
      }
    }
    if (connected != 0) {
      AError = std::strerror(errno);
      Close();
    }
  }
  freeaddrinfo(addresses);
  if (fSocket < 0) return false;

  if (!Send({"hello"}, AError)) return false;
  int64_t deadline = NowMilliseconds() + NetworkTimeoutMilliseconds;
  std::vector<TLcdprocAnswer> answers;
  // One Receive may bring no complete line, so it is called again with what is left of one shared
  // deadline; the handshake thus waits at most NetworkTimeoutMilliseconds in all. A failing
  // Receive has already closed the socket.
  while (answers.empty()) {
    int left = int(deadline - NowMilliseconds());
    if (left <= 0) {
      AError = "no answer to \"hello\"";
      Close();
      return false;
    }
    if (!Receive(answers, left, AError)) return false;
  }
  // A "huh?" answer or a connect without a size fails here, quoting the line's text.
  if (answers.front().Kind != TLcdprocAnswer::akConnect || answers.front().Width == 0 ||
      answers.front().Height == 0) {
    AError = "not an LCDproc server (it answered \"" + answers.front().Text + "\")";
    Close();
    return false;
  }
  AConnect = answers.front();
  return true;
}

bool TLcdprocConnection::Send(const std::vector<std::string>& ACommands, std::string& AError) {
  if (fSocket < 0) {
    AError = "not connected";
    return false;
  }
  std::string bytes;
  for (const std::string& command : ACommands) bytes += command + "\n";
  size_t sent = 0;
  // One deadline covers the whole batch; partial writes simply continue from sent.
  int64_t deadline = NowMilliseconds() + NetworkTimeoutMilliseconds;
  while (sent < bytes.size()) {
    ssize_t written = ::send(fSocket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (written > 0) {
      sent += size_t(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // The server's buffer is full: wait for room within the time left, otherwise count the
    // connection as lost.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = int(deadline - NowMilliseconds());
      if (left > 0 && WaitFor(POLLOUT, left)) continue;
      AError = "the server takes no more commands";
    } else {
      AError = std::strerror(errno);
    }
    Close();
    return false;
  }
  return true;
}

bool TLcdprocConnection::Receive(std::vector<TLcdprocAnswer>& AAnswers, int AWaitMilliseconds,
                                 std::string& AError) {
  if (fSocket < 0) {
    AError = "not connected";
    return false;
  }
  // With no wait, recv runs at once and returns EAGAIN when nothing has arrived.
  if (AWaitMilliseconds > 0 && !WaitFor(POLLIN, AWaitMilliseconds)) return true;
  char buffer[4096];
  size_t total = 0;
  // Stops after about 64 KiB, up to one buffer more, even if more is pending; the rest is read on
  // the next call.
  while (total < MaximumBytesPerReceive) {
    ssize_t received = recv(fSocket, buffer, sizeof(buffer), 0);
    if (received > 0) {
      total += size_t(received);
      for (TLcdprocAnswer& answer : fReader.Feed(std::string_view(buffer, size_t(received))))
        AAnswers.push_back(std::move(answer));
      if (fReader.Failed()) {
        AError = "the server sent a line longer than " +
                 std::to_string(TLcdprocAnswerReader::MaximumLineLength) + " bytes";
        Close();
        return false;
      }
      continue;
    }
    if (received < 0 && errno == EINTR) continue;
    // Nothing more is pending, which is success.
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // recv returns 0 only when the server shut the connection down.
    AError = received == 0 ? "the server closed the connection" : std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

void TLcdprocConnection::Close() {
  // Safe to call twice; the destructor and every failure path call it.
  if (fSocket < 0) return;
  ::close(fSocket);
  fSocket = -1;
}

}  // namespace pixmora::controller
