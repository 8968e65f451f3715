/* A controller with only the two required exports, answering every property
 * with a null Value ("not supported"). */
#include "pixmora/controller.h"

PIXMORA_EXPORT void PIXMORA_CALL GetProperty(TControllerInterfaceGetProperty* AProperty) {
  AProperty->Value = 0;
}

PIXMORA_EXPORT void PIXMORA_CALL SetProperty(const TControllerInterfaceSetPropertyList* AList) {
  (void)AList;
}
