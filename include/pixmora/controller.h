/*
 * Pixmora controller library interface.
 *
 * A controller library is a shared object that Pixmora loads from its
 * controller/<name>/ folder to talk to one kind of display. This header is
 * plain C and compiles as C and C++. Records keep their documented field
 * order with natural alignment; every record starts with StructureSize,
 * which always carries sizeof() of the record as this build lays it out.
 * Strings are zero-terminated UTF-16 (char16_t).
 */
#ifndef PIXMORA_CONTROLLER_H
#define PIXMORA_CONTROLLER_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

/* The calling convention of every export: the platform's C convention here. */
#ifndef PIXMORA_CALL
#define PIXMORA_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Kind of a status-log entry; stored as a 32-bit unsigned value in records. */
typedef enum TLogInterfaceEntryKind {
  ekUnknown = 0,
  ekInfo = 1,
  ekAttention = 2,
  ekError = 3
} TLogInterfaceEntryKind;

/* One pixel of the display buffer and of bitmaps passed to a controller. */
typedef struct TControllerInterfaceBitmapPixel {
  uint8_t Blue;
  uint8_t Green;
  uint8_t Red;
  uint8_t Alpha;
} TControllerInterfaceBitmapPixel;

/* One argument of a script function implemented by a library. Name is the
 * parameter's name from the registry, Value the evaluated argument. Both
 * strings belong to Pixmora and are valid only during the call.
 * 32-bit layout: 12 bytes; 64-bit layout: 24 bytes. */
typedef struct TScriptFunctionParameter {
  uint32_t StructureSize;
  const char16_t* Name;
  const char16_t* Value;
} TScriptFunctionParameter;

/* The call of a script function implemented by a library: the element name
 * and ParameterCount consecutive parameters (ParameterList is null when the
 * count is 0). 32-bit layout: 16 bytes; 64-bit layout: 32 bytes. */
typedef struct TScriptFunctionImplementationParameter {
  uint32_t StructureSize;
  const char16_t* Name;
  uint32_t ParameterCount;
  const TScriptFunctionParameter* ParameterList;
} TScriptFunctionImplementationParameter;

/* A script function implemented by a library. The returned string belongs to
 * the library; Pixmora copies it at once. */
typedef const char16_t*(PIXMORA_CALL* TScriptFunctionImplementation)(
    const TScriptFunctionImplementationParameter* AParameter);

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus)
#define PIXMORA_STATIC_ASSERT static_assert
#else
#define PIXMORA_STATIC_ASSERT _Static_assert
#endif
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceBitmapPixel) == 4, "pixel is 4 bytes");
PIXMORA_STATIC_ASSERT(sizeof(TScriptFunctionParameter) == (sizeof(void*) == 8 ? 24 : 12),
                      "TScriptFunctionParameter layout");
PIXMORA_STATIC_ASSERT(sizeof(TScriptFunctionImplementationParameter) ==
                          (sizeof(void*) == 8 ? 32 : 16),
                      "TScriptFunctionImplementationParameter layout");

#endif /* PIXMORA_CONTROLLER_H */
