#pragma once

#include <curl/curl.h>

#include <memory>

namespace pixmora::platform {

// Initialises libcurl once for the whole process (thread-safe).
void EnsureCurlInitialized();

// An easy handle that cleans itself up.
class TCurlHandle {
 public:
  TCurlHandle() {
    EnsureCurlInitialized();
    fHandle = curl_easy_init();
    if (fHandle) curl_easy_setopt(fHandle, CURLOPT_NOSIGNAL, 1L);
  }
  ~TCurlHandle() {
    if (fHandle) curl_easy_cleanup(fHandle);
  }
  TCurlHandle(const TCurlHandle&) = delete;
  TCurlHandle& operator=(const TCurlHandle&) = delete;
  CURL* get() const { return fHandle; }
  explicit operator bool() const { return fHandle != nullptr; }

 private:
  CURL* fHandle = nullptr;
};

}  // namespace pixmora::platform
