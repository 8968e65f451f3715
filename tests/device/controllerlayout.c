/* The controller interface seen from C: sizes and offsets as a C compiler lays
 * them out, compared with the C++ view by the layout test. */
#define PIXMORA_CONTROLLER_LIBRARY
#include <stddef.h>

#include "pixmora/controller.h"
/* The shared record checks its own layout; it must compile as C as well. */
#include "pixmora/sharedconfigdata.h"

size_t PixmoraControllerLayoutFromC(int AIndex);

size_t PixmoraControllerLayoutFromC(int AIndex) {
  const size_t layout[] = {
      sizeof(TControllerInterfaceGetProperty),
      offsetof(TControllerInterfaceGetProperty, Value),
      sizeof(TControllerInterfaceSetPropertyList),
      offsetof(TControllerInterfaceSetPropertyList, Element),
      sizeof(TControllerInterfaceText),
      offsetof(TControllerInterfaceText, Row),
      sizeof(TControllerInterfaceBitmap),
      offsetof(TControllerInterfaceBitmap, Y2),
      sizeof(TControllerInterfaceCustomChar),
      offsetof(TControllerInterfaceCustomChar, Pixel),
      sizeof(TControllerInterfaceTextCharacter),
      offsetof(TControllerInterfaceTextCharacter, Underlined),
      sizeof(TControllerInterfaceSymbol),
      offsetof(TControllerInterfaceSymbol, State),
      sizeof(TControllerInterfaceOutportState),
      offsetof(TControllerInterfaceOutportState, State),
      sizeof(TLogInterfaceEntry),
      offsetof(TLogInterfaceEntry, Text),
      sizeof(TScriptFunctionImplementationParameter),
      offsetof(TScriptFunctionImplementationParameter, ParameterList),
      sizeof(TControllerInterfaceApplicationVersion),
      sizeof(TControllerInterfaceCommand),
  };
  return AIndex >= 0 && (size_t)AIndex < sizeof(layout) / sizeof(layout[0]) ? layout[AIndex] : 0;
}
