/* A controller whose Init never returns, as one waiting for hardware that
 * does not answer. It answers the properties with null Values. */
#include <unistd.h>

#include "pixmora/controller.h"

PIXMORA_EXPORT void PIXMORA_CALL GetProperty(TControllerInterfaceGetProperty* AProperty) {
  AProperty->Value = 0;
}

PIXMORA_EXPORT void PIXMORA_CALL SetProperty(const TControllerInterfaceSetPropertyList* AList) {
  (void)AList;
}

PIXMORA_EXPORT void PIXMORA_CALL Init(const TControllerInterfaceInitParameter* AParameter) {
  (void)AParameter;
  for (;;) pause();
}
