/*
 * Pixmora's shared record "PixmoraSharedConfigData".
 *
 * While Pixmora runs it keeps this fixed 536-byte record in POSIX shared
 * memory under the name "/PixmoraSharedConfigData" (shm_open, mode 0644), so
 * that other programs can learn the display's geometry, the active controller,
 * the current script and whether scripts are running. The object is removed
 * when Pixmora shuts down. Readers get no lock: a reader may see a record in
 * the middle of an update, so read it twice when that matters.
 *
 * Reading it from C:
 *
 *   int fd = shm_open(PIXMORA_SHARED_CONFIG_DATA_NAME, O_RDONLY, 0);
 *   const TSharedConfigData* data =
 *       mmap(NULL, sizeof(TSharedConfigData), PROT_READ, MAP_SHARED, fd, 0);
 *
 * All numbers are little-endian; the layout has no hidden padding, so the
 * same record is read by 32-bit and 64-bit programs alike. Plain C; compiles
 * as C and C++.
 */
#ifndef PIXMORA_SHAREDCONFIGDATA_H
#define PIXMORA_SHAREDCONFIGDATA_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#define PIXMORA_SHARED_CONFIG_DATA_NAME "/PixmoraSharedConfigData"
#define PIXMORA_SHARED_CONFIG_DATA_SIZE 536
/* Code units of the controller folder; the text is zero-terminated only when shorter. */
#define PIXMORA_SHARED_CONTROLLER_LENGTH 256

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TSharedConfigData {
  uint8_t isTextLCD;      /* 0: the display has a text mode (1 true, 0 false) */
  uint8_t Padding1;       /* 1 */
  uint16_t LCDx;          /* 2: text columns */
  uint16_t LCDy;          /* 4: text rows */
  uint8_t isGraphicLCD;   /* 6: the display has a graphic mode */
  uint8_t Padding2;       /* 7 */
  uint16_t LCDgx;         /* 8: graphic width in pixels */
  uint16_t LCDgy;         /* 10: graphic height in pixels */
  uint8_t VerticalOutput; /* 12: the output is turned by 90 degrees */
  uint8_t Padding3;       /* 13 */
  /* 14: the controller's working folder, UTF-16, with every "\" doubled. */
  char16_t Controller[PIXMORA_SHARED_CONTROLLER_LENGTH];
  uint8_t Padding4[2];   /* 526 */
  int32_t CurrentScript; /* 528: index of the current script, -1 when none */
  int32_t Status;        /* 532: 1 while scripts run (the frame timer is on), else 0 */
} TSharedConfigData;

#ifdef __cplusplus
}
#define PIXMORA_SHARED_STATIC_ASSERT static_assert
#else
#define PIXMORA_SHARED_STATIC_ASSERT _Static_assert
#endif

PIXMORA_SHARED_STATIC_ASSERT(sizeof(TSharedConfigData) == PIXMORA_SHARED_CONFIG_DATA_SIZE,
                             "TSharedConfigData is 536 bytes");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, LCDx) == 2, "LCDx at 2");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, LCDy) == 4, "LCDy at 4");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, isGraphicLCD) == 6, "isGraphicLCD at 6");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, LCDgx) == 8, "LCDgx at 8");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, LCDgy) == 10, "LCDgy at 10");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, VerticalOutput) == 12,
                             "VerticalOutput at 12");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, Controller) == 14, "Controller at 14");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, CurrentScript) == 528,
                             "CurrentScript at 528");
PIXMORA_SHARED_STATIC_ASSERT(offsetof(TSharedConfigData, Status) == 532, "Status at 532");

#undef PIXMORA_SHARED_STATIC_ASSERT

#endif /* PIXMORA_SHAREDCONFIGDATA_H */
