// A controller whose exports throw C++ exceptions; they must not reach the caller.
#include <stdexcept>

#include "pixmora/controller.h"

extern "C" {
PIXMORA_EXPORT void PIXMORA_CALL GetProperty(TControllerInterfaceGetProperty*) {
  throw std::runtime_error("GetProperty fails");
}
PIXMORA_EXPORT void PIXMORA_CALL SetProperty(const TControllerInterfaceSetPropertyList*) {
  throw std::runtime_error("SetProperty fails");
}
PIXMORA_EXPORT void PIXMORA_CALL Init(const TControllerInterfaceInitParameter*) {
  throw std::runtime_error("Init fails");
}
PIXMORA_EXPORT TPixmoraBoolean PIXMORA_CALL SendCommand(const TControllerInterfaceCommand*) {
  throw std::runtime_error("SendCommand fails");
}
}
