#include "inputcodes.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pixmora::controller {

namespace {

// The folder of Pixmora's local windows: $XDG_RUNTIME_DIR/pixmora/windows,
// or <temporary folder>/pixmora-runtime-<uid>/pixmora/windows without a
// runtime folder (docs/messages.md). Pixmora sets XDG_RUNTIME_DIR to that
// folder at its start, after checking that it is the user's alone.
std::string LocalWindowFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  std::string base;
  if (runtime && *runtime && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
    base = runtime;
  } else {
    const char* temporary = std::getenv("TMPDIR");
    base = std::string(temporary && *temporary ? temporary : "/tmp") + "/pixmora-runtime-" +
           std::to_string(getuid());
  }
  return base + "/pixmora/windows";
}

// The main window of process AProcessId: the socket "TPixmoraClass~<title>~<pid>".
std::string FindMainWindow(uint32_t AProcessId) {
  const std::string folder = LocalWindowFolder();
  const std::string prefix = "TPixmoraClass~";
  const std::string suffix = "~" + std::to_string(AProcessId);
  std::string found;
  DIR* directory = opendir(folder.c_str());
  if (!directory) return found;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name.size() > prefix.size() + suffix.size() &&
        name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      found = folder + "/" + name;
      break;
    }
  }
  closedir(directory);
  return found;
}

void PutLittleEndian(std::string& ABytes, uint64_t AValue, int ASize) {
  for (int i = 0; i < ASize; ++i) ABytes += char((AValue >> (8 * i)) & 0xFF);
}

}  // namespace

// The handle Pixmora hands over is its process id; its main window is the
// local window of class TPixmoraClass of that process. The message is posted:
// written whole into the socket without waiting for the answer, since the
// window answers on the very thread that calls us.
bool PostInputCode(uint32_t AMainWindowHandle, uint32_t ACode, std::string& AError) {
  if (AMainWindowHandle == 0) {
    AError = "Pixmora gave no main window to post input codes to";
    return false;
  }
  std::string path = FindMainWindow(AMainWindowHandle);
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof(address.sun_path)) {
    AError = "Pixmora's main window (process " + std::to_string(AMainWindowHandle) +
             ") takes no messages";
    return false;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (handle < 0) {
    AError = std::strerror(errno);
    return false;
  }
  // "PXWM", message, wParam, lParam, data length: little-endian.
  std::string request = "PXWM";
  PutLittleEndian(request, InputCodeMessage, 4);
  PutLittleEndian(request, InputCodeCommand, 8);
  PutLittleEndian(request, uint64_t(int64_t(int32_t(ACode))), 8);  // an LPARAM
  PutLittleEndian(request, 0, 4);
  bool posted =
      connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      send(handle, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
  if (!posted) AError = path + ": " + std::strerror(errno);
  close(handle);
  return posted;
}

}  // namespace pixmora::controller
