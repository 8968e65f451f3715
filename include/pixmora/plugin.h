/*
 * Pixmora plugin library interface.
 *
 * A plugin is a shared object in a folder of its own below Pixmora's
 * plugins/ folder, next to a definition file ScriptEngine.xml that names the
 * script functions it adds (docs/plugins.md shows one). This header is plain
 * C and compiles as C and C++.
 *
 * Writing a library
 * -----------------
 * Define PIXMORA_PLUGIN_LIBRARY before including this header to get the
 * prototypes of the exports below, and mark each definition PIXMORA_EXPORT.
 * Every export is optional; a missing one makes its operation do nothing:
 *
 *   Init       called before the first data call, and again before the first
 *              data call after each clean-up.
 *   GetID      the identification text shown with the plugin's functions.
 *   GetData    a script function call: the parameter text in, the result
 *              text out.
 *   GetDataEx  the same, with the display's picture to draw into. A library
 *              that has both is only ever called through GetDataEx.
 *   CleanUp    the script being shown was switched (or Pixmora ends): drop
 *              what belongs to the old script.
 *   CleanUpEx  the same, with the picture; preferred to CleanUp.
 *
 * Further exports with the signature TScriptFunctionImplementation (from
 * controller.h) can implement script functions of kind
 * etPluginScriptFunctionImplementation.
 *
 * All calls come on Pixmora's main thread, one at a time, with the plugin's
 * folder as the current folder. A plugin runs inside Pixmora's process:
 * a crash in a plugin ends Pixmora.
 *
 * Texts
 * -----
 * Parameter and result texts are 8-bit ISO-8859-1: byte n stands for the
 * character U+00nn. Parameter characters above U+00FF arrive as "?". The
 * parameter text holds the function's declared parameters joined by "," (an
 * argument value that itself holds a comma splits into two parameters).
 *
 * The result buffer (TPluginData) is read in full, all 65536 bytes: every
 * non-zero byte is one character and zero bytes are skipped, so write the
 * text and leave zeros after it. Pixmora hands over a buffer filled with
 * zeros. The result is script text that Pixmora evaluates: return a string
 * literal ('text', with ' doubled) when blanks must stay.
 *
 * The picture
 * -----------
 * TVRAMBitmap holds the top-left 320 x 320 pixels of the display, one byte
 * each, row by row: pixel (x, y) is Pixels[y * 320 + x]. On a colour display
 * a byte is a colour with 3 bits red, 3 bits green and 2 bits blue (red in the
 * top bits); on a monochrome display 0 is off and any other value on. Pixels
 * beyond the display's size are ignored when the picture is copied back.
 * TConfigInfo carries the display's width and height.
 *
 * What a plugin draws reaches the display only through the rectangles it
 * adds to TAreas (inclusive corners) and counts in *AAreaCount. The areas
 * already in the list belong to Pixmora and other plugins: append. Pixmora
 * clamps the count to 0..256 and each rectangle to the display after the
 * call.
 *
 * Layouts: the records below have no pointers and have one size in every
 * build; they are checked at the end of this header.
 */
#ifndef PIXMORA_PLUGIN_H
#define PIXMORA_PLUGIN_H

#include <stdint.h>

#include "pixmora/controller.h" /* PIXMORA_CALL, PIXMORA_EXPORT, TScriptFunctionImplementation */

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the result buffer in bytes. */
#define PIXMORA_PLUGIN_DATA_SIZE 65536
/* Side of the square picture in pixels. */
#define PIXMORA_PLUGIN_VRAM_SIDE 320
/* Rectangles the area list holds. */
#define PIXMORA_PLUGIN_AREA_CAPACITY 256

/* The result buffer of GetID, GetData and GetDataEx. 65536 bytes. */
typedef struct TPluginData {
  char data[PIXMORA_PLUGIN_DATA_SIZE];
} TPluginData;

/* The display's picture, one byte per pixel. 102400 bytes. */
typedef struct TVRAMBitmap {
  uint8_t Pixels[PIXMORA_PLUGIN_VRAM_SIDE * PIXMORA_PLUGIN_VRAM_SIDE];
} TVRAMBitmap;

/* One rectangle of changed pixels, corners included. 16 bytes. */
typedef struct TPluginArea {
  int32_t X1;
  int32_t Y1;
  int32_t X2;
  int32_t Y2;
} TPluginArea;

/* The list of changed rectangles; the count travels beside it. 4096 bytes. */
typedef struct TAreas {
  TPluginArea Areas[PIXMORA_PLUGIN_AREA_CAPACITY];
} TAreas;

/* The display's size in pixels, passed by value. 4 bytes. */
typedef struct TConfigInfo {
  uint16_t gLCDx; /* width */
  uint16_t gLCDy; /* height */
} TConfigInfo;

/* The exports, as function types, for looking them up by name. */
typedef void(PIXMORA_CALL* TPluginInitFunction)(void);
typedef void(PIXMORA_CALL* TPluginGetIDFunction)(TPluginData* AResult);
typedef void(PIXMORA_CALL* TPluginGetDataFunction)(TPluginData* AResult, const char* AParameter);
typedef void(PIXMORA_CALL* TPluginGetDataExFunction)(TPluginData* AResult, const char* AParameter,
                                                     TVRAMBitmap* ABitmap, TAreas* AAreas,
                                                     int32_t* AAreaCount, TConfigInfo AConfigInfo);
typedef void(PIXMORA_CALL* TPluginCleanUpFunction)(void);
typedef void(PIXMORA_CALL* TPluginCleanUpExFunction)(TVRAMBitmap* ABitmap, TAreas* AAreas,
                                                     int32_t* AAreaCount, TConfigInfo AConfigInfo);

#ifdef PIXMORA_PLUGIN_LIBRARY
PIXMORA_EXPORT void PIXMORA_CALL Init(void);
PIXMORA_EXPORT void PIXMORA_CALL GetID(TPluginData* AResult);
PIXMORA_EXPORT void PIXMORA_CALL GetData(TPluginData* AResult, const char* AParameter);
PIXMORA_EXPORT void PIXMORA_CALL GetDataEx(TPluginData* AResult, const char* AParameter,
                                           TVRAMBitmap* ABitmap, TAreas* AAreas,
                                           int32_t* AAreaCount, TConfigInfo AConfigInfo);
PIXMORA_EXPORT void PIXMORA_CALL CleanUp(void);
PIXMORA_EXPORT void PIXMORA_CALL CleanUpEx(TVRAMBitmap* ABitmap, TAreas* AAreas,
                                           int32_t* AAreaCount, TConfigInfo AConfigInfo);
#endif

#ifdef __cplusplus
}
#endif

PIXMORA_STATIC_ASSERT(sizeof(TPluginData) == 65536, "TPluginData layout");
PIXMORA_STATIC_ASSERT(sizeof(TVRAMBitmap) == 102400, "TVRAMBitmap layout");
PIXMORA_STATIC_ASSERT(sizeof(TPluginArea) == 16, "TPluginArea layout");
PIXMORA_STATIC_ASSERT(sizeof(TAreas) == 4096, "TAreas layout");
PIXMORA_STATIC_ASSERT(sizeof(TConfigInfo) == 4, "TConfigInfo layout");

#endif /* PIXMORA_PLUGIN_H */
