#include "platform/curlsupport.h"

#include <mutex>

namespace pixmora::platform {

void EnsureCurlInitialized() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace pixmora::platform
