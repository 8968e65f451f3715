/* A library of an older interface: no GetProperty, so not a controller. */
#include "pixmora/controller.h"

PIXMORA_EXPORT int DisplayOpen(int APort) {
  return APort;
}
PIXMORA_EXPORT void PIXMORA_CALL SetProperty(const TControllerInterfaceSetPropertyList* AList) {
  (void)AList;
}
