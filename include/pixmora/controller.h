/*
 * Pixmora controller library interface, revision 21.
 *
 * A controller library is a shared object that Pixmora loads from its
 * controller/<name>/ folder to talk to one kind of display. This header is
 * plain C and compiles as C and C++. Records keep their documented field
 * order with natural alignment; every record starts with StructureSize,
 * which always carries sizeof() of the record as this build lays it out.
 * Strings are zero-terminated UTF-16 (char16_t).
 *
 * Writing a library
 * -----------------
 * Define PIXMORA_CONTROLLER_LIBRARY before including this header to get the
 * prototypes of the exports below, and mark each definition PIXMORA_EXPORT.
 * GetProperty and SetProperty are required; a library without them is
 * rejected. Every other export is optional: when it is missing, Pixmora simply
 * skips that operation. Each export takes exactly one record pointer, which is
 * never null.
 *
 * Order of calls over a library's life (all on Pixmora's main thread, one at
 * a time):
 *  1. The library is loaded with its working folder as the current folder.
 *  2. One SetProperty call with spApplicationVersion, spAddLogEntryCallback,
 *     spMainWindowHandle, spLibraryPath, then spConfigurationPath (only when
 *     the device is started for use or the path is forced) and spOutputEnabled
 *     (only when started for use).
 *  3. GetProperty(gpName), and when started for use every other property from
 *     gpTextModeResolution to gpCustomCharCount in this order (gpReadyToReceive
 *     and gpCustomCharPosition excepted). A library that is only being listed
 *     gets steps 1-3 with gpName alone and is unloaded without Init/CleanUp.
 *  4. Device start: one SetProperty call with spBacklightState,
 *     spBacklightSliderValue (with at least 2 steps), spContrastState,
 *     spContrastSliderValue (with at least 2 steps), spInvertedOutput and one
 *     spOutportState per outport (at most 32); then Init.
 *  5. Running: GetProperty(gpReadyToReceive) before each frame, then SendText
 *     and/or SendBitmap; SendCustomChar, SendSymbol, SetProperty and
 *     SendCommand at any time. Init may come again without CleanUp between.
 *  6. CleanUp (only if Init was called since the last CleanUp), then unload.
 *
 * Memory: every record, array and string Pixmora passes is valid only during
 * the call; copy what you need. Strings and records a library hands back
 * (gpName, a Value pointing to library storage, script function results)
 * stay owned by the library and must stay valid until the call has returned.
 *
 * Library version: a library may export the C string PixmoraLibraryVersion,
 * for example "1.2.3.4"; Pixmora shows it in its controller list.
 *
 * Layouts: the sizes below are those of the 32-bit interface ("32-bit") and
 * of a 64-bit build ("64-bit"), where pointers take 8 bytes and records that
 * hold pointers grow. Both are checked at the end of this header.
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

/* Marks a function a library exports. Libraries are best built with hidden
 * visibility so that only the functions marked with this are exported. */
#ifndef PIXMORA_EXPORT
#if defined(__GNUC__)
#define PIXMORA_EXPORT __attribute__((visibility("default")))
#else
#define PIXMORA_EXPORT
#endif
#endif

/* The revision of this interface. Pixmora never sends it to a library; a
 * library tells record versions apart by StructureSize alone. */
#define PIXMORA_CONTROLLER_INTERFACE_REVISION 21

#ifdef __cplusplus
extern "C" {
#endif

/* A Boolean of the interface: one byte, 0 false, 1 true. Answers from a
 * library count as true when non-zero. */
typedef uint8_t TPixmoraBoolean;

/* Kind of a status-log entry; stored as a 32-bit unsigned value in records. */
typedef enum TLogInterfaceEntryKind {
  ekUnknown = 0,
  ekInfo = 1,
  ekAttention = 2,
  ekError = 3
} TLogInterfaceEntryKind;

/* The properties GetProperty is asked for. Pixmora puts a buffer for the
 * answer into Value (null for gpName); the library either writes the answer
 * there or points Value at its own storage. A Value of null after the call
 * means "not supported" (0, false, 0 x 0, empty name; the slot number itself
 * for gpCustomCharPosition). A library that ignores a kind and leaves Value
 * alone makes Pixmora read its preset buffer.
 *   kind                            answer (buffer)
 *   gpName                          const char16_t* display name (Value null)
 *   gpTextModeResolution            TControllerInterfaceResolution, 0 x 0 = no text (zeroed)
 *   gpTextModeCharacterResolution   TControllerInterfaceResolution, cell in pixels (zeroed)
 *   gpFontPitch                     uint8_t cell width for pixel views (1 byte)
 *   gpGraphicModeResolution         TControllerInterfaceResolution, 0 x 0 = none (zeroed)
 *   gpColorModeSupported            TPixmoraBoolean (1 byte)
 *   gpConfigurationDialogSupported  TPixmoraBoolean (1 byte)
 *   gpOutportCount                  uint32_t (4 bytes)
 *   gpSymbolCount                   uint32_t (4 bytes)
 *   gpBacklightSliderIntervalCount  uint32_t brightness steps (4 bytes)
 *   gpContrastSliderIntervalCount   uint32_t contrast steps (4 bytes)
 *   gpReadyToReceive                TPixmoraBoolean next frame welcome (1 byte, preset true)
 *   gpCustomCharPosition            TControllerInterfaceCustomCharPosition (Character preset
 *                                   to Position)
 *   gpCustomCharCount               uint32_t custom-character slots (4 bytes) */
typedef enum TControllerInterfaceGetPropertyKind {
  gpName = 0,
  gpTextModeResolution = 1,
  gpTextModeCharacterResolution = 2,
  gpFontPitch = 3,
  gpGraphicModeResolution = 4,
  gpColorModeSupported = 5,
  gpConfigurationDialogSupported = 6,
  gpOutportCount = 7,
  gpSymbolCount = 8,
  gpBacklightSliderIntervalCount = 9,
  gpContrastSliderIntervalCount = 10,
  gpReadyToReceive = 11,
  gpCustomCharPosition = 12,
  gpCustomCharCount = 13
} TControllerInterfaceGetPropertyKind;

/* The properties SetProperty sets, and what Value points to:
 *   spLibraryPath           const char16_t* folder of the library file, ending with "/"
 *   spConfigurationPath     const char16_t* per-user folder for the library's own
 *                           settings; it exists when sent
 *   spBacklightState        TPixmoraBoolean backlight on
 *   spBacklightSliderValue  uint32_t step, 0 .. gpBacklightSliderIntervalCount - 1
 *   spContrastState         TPixmoraBoolean contrast control on
 *   spContrastSliderValue   uint32_t step, 0 .. gpContrastSliderIntervalCount - 1
 *   spOutportState          TControllerInterfaceOutportState
 *   spInvertedOutput        TPixmoraBoolean show the output inverted
 *   spAddLogEntryCallback   Value itself is the TLogInterfaceAddEntryCallback
 *   spMainWindowHandle      uint32_t handle of Pixmora's main window
 *   spOutputEnabled         TPixmoraBoolean the user allows output
 *   spApplicationVersion    TControllerInterfaceApplicationVersion */
typedef enum TControllerInterfaceSetPropertyKind {
  spLibraryPath = 0,
  spConfigurationPath = 1,
  spBacklightState = 2,
  spBacklightSliderValue = 3,
  spContrastState = 4,
  spContrastSliderValue = 5,
  spOutportState = 6,
  spInvertedOutput = 7,
  spAddLogEntryCallback = 8,
  spMainWindowHandle = 9,
  spOutputEnabled = 10,
  spApplicationVersion = 11
} TControllerInterfaceSetPropertyKind;

/* Commands of SendCommand. After changing a property Pixmora flushes the
 * property list and sends the matching ckHandle... command. For
 * ckShowConfigurationDialog Value points to a
 * TControllerInterfaceConfigurationDialogParameter; the library shows its
 * dialog and returns true when the configuration changed (Pixmora then reads
 * every property again). Every other command has a null Value. */
typedef enum TControllerInterfaceCommandKind {
  ckReserved = 0, /* never sent */
  ckHandleBacklightOn = 1,
  ckHandleBacklightOff = 2,
  ckHandleContrastOn = 3,
  ckHandleContrastOff = 4,
  ckHandleOutportChanged = 5,
  ckShowConfigurationDialog = 6,
  ckHandleSuspending = 7,
  ckHandleResuming = 8
} TControllerInterfaceCommandKind;

/* The device an input code comes from: the top four bits of a 32-bit input
 * code. A library posts input codes to the main window as message WM_USER
 * (1024) with 3 as the first parameter and the code as the second. */
typedef uint8_t TInputDeviceID;
enum {
  idUnknown = 0,
  idLCDKeys = 1,
  idLUIUSBInputDevice = 2,
  idLUIUSBTouchpad = 3,
  idLogitechGSeriesLCDSoftButton = 4,
  idPredatorMFFT232BMUSBDisplayDriver = 5,
  idELVULA200 = 6,
  idPixmoraPreviewWindow = 7
};

/* Argument of GetProperty. 32-bit: 12 bytes; 64-bit: 16 bytes. */
typedef struct TControllerInterfaceGetProperty {
  uint32_t StructureSize;
  TControllerInterfaceGetPropertyKind Kind;
  void* Value; /* in: Pixmora's buffer (null for gpName); out: the answer */
} TControllerInterfaceGetProperty;

/* One element of a property list. 32-bit: 12 bytes; 64-bit: 16 bytes. */
typedef struct TControllerInterfaceSetProperty {
  uint32_t StructureSize;
  TControllerInterfaceSetPropertyKind Kind;
  const void* Value; /* the new value, see TControllerInterfaceSetPropertyKind */
} TControllerInterfaceSetProperty;

/* Argument of SetProperty: Length (at least 1) consecutive elements in the
 * order the changes were made; a kind may occur several times (one
 * spOutportState per outport). 32-bit: 12 bytes; 64-bit: 16 bytes. */
typedef struct TControllerInterfaceSetPropertyList {
  uint32_t StructureSize;
  int32_t Length;
  const TControllerInterfaceSetProperty* Element;
} TControllerInterfaceSetPropertyList;

/* Pixmora's own version (spApplicationVersion). 20 bytes. */
typedef struct TControllerInterfaceApplicationVersion {
  uint32_t StructureSize;
  uint32_t Major;
  uint32_t Minor;
  uint32_t Release;
  uint32_t Build;
} TControllerInterfaceApplicationVersion;

/* One outport switched on or off (spOutportState). No StructureSize. 8 bytes. */
typedef struct TControllerInterfaceOutportState {
  uint32_t Index; /* zero-based outport number */
  TPixmoraBoolean State;
  uint8_t Padding[3];
} TControllerInterfaceOutportState;

/* Width and height of a mode or a character cell. No StructureSize. 8 bytes. */
typedef struct TControllerInterfaceResolution {
  uint32_t Width;
  uint32_t Height;
} TControllerInterfaceResolution;

/* One character of a text screen. 8 bytes. */
typedef struct TControllerInterfaceTextCharacter {
  uint32_t StructureSize;
  char16_t Character;
  TPixmoraBoolean Underlined;
  uint8_t Padding;
} TControllerInterfaceTextCharacter;

/* Argument of SendText: always the whole text screen (Width x Height equal
 * the text-mode resolution, Column = Row = 0), row by row, top row first;
 * positions beyond a line's text hold a blank. 32-bit: 24 bytes; 64-bit: 32. */
typedef struct TControllerInterfaceText {
  uint32_t StructureSize;
  const TControllerInterfaceTextCharacter* Scan;
  uint32_t Width;
  uint32_t Height;
  uint32_t Column;
  uint32_t Row;
} TControllerInterfaceText;

/* One pixel of the display buffer and of bitmaps passed to a controller. */
typedef struct TControllerInterfaceBitmapPixel {
  uint8_t Blue;
  uint8_t Green;
  uint8_t Red;
  uint8_t Alpha;
} TControllerInterfaceBitmapPixel;

/* Argument of SendBitmap: Scan always covers the whole frame; X1..Y2
 * (inclusive, within the frame) is the rectangle that changed. Several calls
 * may come for one frame. 32-bit: 32 bytes; 64-bit: 40 bytes. */
typedef struct TControllerInterfaceBitmap {
  uint32_t StructureSize;
  const TControllerInterfaceBitmapPixel* Scan;
  uint32_t Width;
  uint32_t Height;
  uint32_t X1;
  uint32_t Y1;
  uint32_t X2;
  uint32_t Y2;
} TControllerInterfaceBitmap;

/* Argument of SendCustomChar: Width x Height bytes, row by row, 1 = pixel on.
 * 32-bit: 20 bytes; 64-bit: 24 bytes. */
typedef struct TControllerInterfaceCustomChar {
  uint32_t StructureSize;
  uint32_t Position; /* zero-based slot */
  uint32_t Width;
  uint32_t Height;
  const uint8_t* Pixel;
} TControllerInterfaceCustomChar;

/* Argument of SendSymbol: State is the script's value, 0 = off. 12 bytes. */
typedef struct TControllerInterfaceSymbol {
  uint32_t StructureSize;
  uint32_t Index;
  uint8_t State;
  uint8_t Padding[3];
} TControllerInterfaceSymbol;

/* Argument of SendCommand. 32-bit: 12 bytes; 64-bit: 16 bytes. */
typedef struct TControllerInterfaceCommand {
  uint32_t StructureSize;
  TControllerInterfaceCommandKind Kind;
  const void* Value; /* null except for ckShowConfigurationDialog */
} TControllerInterfaceCommand;

/* What Value points to with ckShowConfigurationDialog. 8 bytes. */
typedef struct TControllerInterfaceConfigurationDialogParameter {
  uint32_t StructureSize;
  uint32_t ParentWindow; /* handle of Pixmora's main window, the dialog's owner */
} TControllerInterfaceConfigurationDialogParameter;

/* Buffer of gpCustomCharPosition. No StructureSize. 8 bytes. */
typedef struct TControllerInterfaceCustomCharPosition {
  uint32_t Position;  /* in: a custom-character slot */
  uint32_t Character; /* out: the character code that shows it; preset to Position */
} TControllerInterfaceCustomCharPosition;

/* Argument of Init. CallCount is 1 on every call. 8 bytes. */
typedef struct TControllerInterfaceInitParameter {
  uint32_t StructureSize;
  uint32_t CallCount;
} TControllerInterfaceInitParameter;

/* Argument of CleanUp. 4 bytes. */
typedef struct TControllerInterfaceCleanUpParameter {
  uint32_t StructureSize;
} TControllerInterfaceCleanUpParameter;

/* Argument of the log callback. StructureSize must cover the whole record
 * (sizeof(TLogInterfaceEntry)); Source may be null, Text must not be.
 * 32-bit: 16 bytes; 64-bit: 24 bytes. */
typedef struct TLogInterfaceEntry {
  uint32_t StructureSize;
  TLogInterfaceEntryKind Kind;
  const char16_t* Source;
  const char16_t* Text;
} TLogInterfaceEntry;

/* The log callback handed over with spAddLogEntryCallback. It adds a line to
 * Pixmora's status log and returns true; it returns false, without logging,
 * for a null entry, a too small StructureSize, a null Text or before the main
 * window exists. Both strings are copied before it returns. */
typedef TPixmoraBoolean(PIXMORA_CALL* TLogInterfaceAddEntryCallback)(
    const TLogInterfaceEntry* AEntry);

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

/* The exports, as function types, for looking them up by name. */
typedef void(PIXMORA_CALL* TControllerGetPropertyFunction)(TControllerInterfaceGetProperty*);
typedef void(PIXMORA_CALL* TControllerSetPropertyFunction)(
    const TControllerInterfaceSetPropertyList*);
typedef void(PIXMORA_CALL* TControllerInitFunction)(const TControllerInterfaceInitParameter*);
typedef void(PIXMORA_CALL* TControllerCleanUpFunction)(const TControllerInterfaceCleanUpParameter*);
typedef void(PIXMORA_CALL* TControllerSendCustomCharFunction)(
    const TControllerInterfaceCustomChar*);
typedef TPixmoraBoolean(PIXMORA_CALL* TControllerSendCommandFunction)(
    const TControllerInterfaceCommand*);
typedef void(PIXMORA_CALL* TControllerSendTextFunction)(const TControllerInterfaceText*);
typedef void(PIXMORA_CALL* TControllerSendBitmapFunction)(const TControllerInterfaceBitmap*);
typedef void(PIXMORA_CALL* TControllerSendSymbolFunction)(const TControllerInterfaceSymbol*);

#ifdef PIXMORA_CONTROLLER_LIBRARY
/* Required. */
PIXMORA_EXPORT void PIXMORA_CALL GetProperty(TControllerInterfaceGetProperty* AProperty);
PIXMORA_EXPORT void PIXMORA_CALL SetProperty(const TControllerInterfaceSetPropertyList* AList);
/* Optional. */
PIXMORA_EXPORT void PIXMORA_CALL Init(const TControllerInterfaceInitParameter* AParameter);
PIXMORA_EXPORT void PIXMORA_CALL CleanUp(const TControllerInterfaceCleanUpParameter* AParameter);
PIXMORA_EXPORT void PIXMORA_CALL SendCustomChar(const TControllerInterfaceCustomChar* AChar);
PIXMORA_EXPORT TPixmoraBoolean PIXMORA_CALL
SendCommand(const TControllerInterfaceCommand* ACommand);
PIXMORA_EXPORT void PIXMORA_CALL SendText(const TControllerInterfaceText* AText);
PIXMORA_EXPORT void PIXMORA_CALL SendBitmap(const TControllerInterfaceBitmap* ABitmap);
PIXMORA_EXPORT void PIXMORA_CALL SendSymbol(const TControllerInterfaceSymbol* ASymbol);
/* The library's version, for example "1.2.3.4" (optional). */
PIXMORA_EXPORT extern const char PixmoraLibraryVersion[];
#endif

#ifdef __cplusplus
}
#endif

/* Layout checks: the 32-bit sizes of the interface, or the 64-bit sizes of a
 * build with 8-byte pointers. Records without pointers have one size. */
#if defined(__cplusplus)
#define PIXMORA_STATIC_ASSERT static_assert
#else
#define PIXMORA_STATIC_ASSERT _Static_assert
#endif
#define PIXMORA_LAYOUT(size32, size64) (sizeof(void*) == 8 ? (size64) : (size32))
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceGetPropertyKind) == 4, "enumerations are 32-bit");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceSetPropertyKind) == 4, "enumerations are 32-bit");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceCommandKind) == 4, "enumerations are 32-bit");
PIXMORA_STATIC_ASSERT(sizeof(TLogInterfaceEntryKind) == 4, "enumerations are 32-bit");
PIXMORA_STATIC_ASSERT(sizeof(TInputDeviceID) == 1, "TInputDeviceID is one byte");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceGetProperty) == PIXMORA_LAYOUT(12, 16),
                      "TControllerInterfaceGetProperty layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceSetProperty) == PIXMORA_LAYOUT(12, 16),
                      "TControllerInterfaceSetProperty layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceSetPropertyList) == PIXMORA_LAYOUT(12, 16),
                      "TControllerInterfaceSetPropertyList layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceApplicationVersion) == 20,
                      "TControllerInterfaceApplicationVersion layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceOutportState) == 8,
                      "TControllerInterfaceOutportState layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceResolution) == 8,
                      "TControllerInterfaceResolution layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceTextCharacter) == 8,
                      "TControllerInterfaceTextCharacter layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceText) == PIXMORA_LAYOUT(24, 32),
                      "TControllerInterfaceText layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceBitmapPixel) == 4, "pixel is 4 bytes");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceBitmap) == PIXMORA_LAYOUT(32, 40),
                      "TControllerInterfaceBitmap layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceCustomChar) == PIXMORA_LAYOUT(20, 24),
                      "TControllerInterfaceCustomChar layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceSymbol) == 12,
                      "TControllerInterfaceSymbol layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceCommand) == PIXMORA_LAYOUT(12, 16),
                      "TControllerInterfaceCommand layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceConfigurationDialogParameter) == 8,
                      "TControllerInterfaceConfigurationDialogParameter layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceCustomCharPosition) == 8,
                      "TControllerInterfaceCustomCharPosition layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceInitParameter) == 8,
                      "TControllerInterfaceInitParameter layout");
PIXMORA_STATIC_ASSERT(sizeof(TControllerInterfaceCleanUpParameter) == 4,
                      "TControllerInterfaceCleanUpParameter layout");
PIXMORA_STATIC_ASSERT(sizeof(TLogInterfaceEntry) == PIXMORA_LAYOUT(16, 24),
                      "TLogInterfaceEntry layout");
PIXMORA_STATIC_ASSERT(sizeof(TScriptFunctionParameter) == (sizeof(void*) == 8 ? 24 : 12),
                      "TScriptFunctionParameter layout");
PIXMORA_STATIC_ASSERT(sizeof(TScriptFunctionImplementationParameter) ==
                          (sizeof(void*) == 8 ? 32 : 16),
                      "TScriptFunctionImplementationParameter layout");

#endif /* PIXMORA_CONTROLLER_H */
