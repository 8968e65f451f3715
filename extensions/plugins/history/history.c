/*
 * history: a rolling history graph of a value, drawn into the display.
 *
 *   History.Graph(value, x, y, width, height[, maximum])
 *
 * Each call adds the value to the history of the graph at that place and draws
 * the graph: one column per value, the newest on the right, a column's height
 * the value's share of maximum (100 when left out). A screen that calls it
 * once a second shows the last minute in a graph 60 pixels wide. The graph's
 * rectangle goes into the area list, so the display shows it at once.
 *
 * The histories live here until the script being shown is switched
 * (CleanUpEx).
 */
#define PIXMORA_PLUGIN_LIBRARY
#include <stdlib.h>
#include <string.h>

#include "pixmora/plugin.h"

/* Graphs kept at one time; a graph at a new place beyond that replaces the
 * oldest. */
#define HISTORY_MAX_GRAPHS 16
/* Values a graph keeps: one per column of the widest possible graph. */
#define HISTORY_MAX_VALUES PIXMORA_PLUGIN_VRAM_SIDE
/* The byte of a lit pixel: white on colour displays, on on monochrome ones. */
#define HISTORY_LIT 0xFF

typedef struct THistory {
  int Used;
  int X, Y, Width, Height;
  double Values[HISTORY_MAX_VALUES]; /* ring, Count values ending before Next */
  int Count;
  int Next;
} THistory;

static THistory gGraphs[HISTORY_MAX_GRAPHS];
static int gNextGraph;

static void DropHistories(void) {
  memset(gGraphs, 0, sizeof(gGraphs));
  gNextGraph = 0;
}

static THistory* FindGraph(int AX, int AY, int AWidth, int AHeight) {
  for (int i = 0; i < HISTORY_MAX_GRAPHS; ++i) {
    THistory* g = &gGraphs[i];
    if (g->Used && g->X == AX && g->Y == AY && g->Width == AWidth && g->Height == AHeight) return g;
  }
  THistory* g = &gGraphs[gNextGraph];
  gNextGraph = (gNextGraph + 1) % HISTORY_MAX_GRAPHS;
  memset(g, 0, sizeof(*g));
  g->Used = 1;
  g->X = AX;
  g->Y = AY;
  g->Width = AWidth;
  g->Height = AHeight;
  return g;
}

static void Add(THistory* AGraph, double AValue) {
  AGraph->Values[AGraph->Next] = AValue;
  AGraph->Next = (AGraph->Next + 1) % HISTORY_MAX_VALUES;
  if (AGraph->Count < HISTORY_MAX_VALUES) ++AGraph->Count;
}

static int Clamp(double AValue, int ALow, int AHigh) {
  if (!(AValue >= ALow)) return ALow; /* NaN too */
  return AValue > AHigh ? AHigh : (int)AValue;
}

/* Draws AGraph clipped to the display and the picture. */
static void Draw(const THistory* AGraph, double AMaximum, TVRAMBitmap* ABitmap,
                 TConfigInfo AConfigInfo) {
  const int maxX =
      (AConfigInfo.gLCDx < PIXMORA_PLUGIN_VRAM_SIDE ? AConfigInfo.gLCDx : PIXMORA_PLUGIN_VRAM_SIDE);
  const int maxY =
      (AConfigInfo.gLCDy < PIXMORA_PLUGIN_VRAM_SIDE ? AConfigInfo.gLCDy : PIXMORA_PLUGIN_VRAM_SIDE);
  for (int column = 0; column < AGraph->Width; ++column) {
    const int x = AGraph->X + column;
    if (x < 0 || x >= maxX) continue;
    /* Column Width - 1 shows the newest value, the one before it the value
     * before, and so on. */
    const int age = AGraph->Width - 1 - column;
    int lit = 0;
    if (age < AGraph->Count) {
      const int index = (AGraph->Next - 1 - age + 2 * HISTORY_MAX_VALUES) % HISTORY_MAX_VALUES;
      double share = AGraph->Values[index] / AMaximum;
      if (share < 0) share = 0;
      if (share > 1) share = 1;
      lit = (int)(share * AGraph->Height + 0.5);
      if (lit == 0 && AGraph->Values[index] > 0) lit = 1;
    }
    for (int row = 0; row < AGraph->Height; ++row) {
      const int y = AGraph->Y + row;
      if (y < 0 || y >= maxY) continue;
      ABitmap->Pixels[y * PIXMORA_PLUGIN_VRAM_SIDE + x] =
          row >= AGraph->Height - lit ? HISTORY_LIT : 0;
    }
  }
}

PIXMORA_EXPORT void PIXMORA_CALL Init(void) {}

PIXMORA_EXPORT void PIXMORA_CALL GetID(TPluginData* AResult) {
  static const char id[] = "history 1.0: rolling history graphs";
  memcpy(AResult->data, id, sizeof(id));
}

PIXMORA_EXPORT void PIXMORA_CALL GetDataEx(TPluginData* AResult, const char* AParameter,
                                           TVRAMBitmap* ABitmap, TAreas* AAreas,
                                           int32_t* AAreaCount, TConfigInfo AConfigInfo) {
  (void)AResult;
  /* value, x, y, width, height[, maximum] */
  double numbers[6] = {0, 0, 0, 0, 0, 100};
  const char* cursor = AParameter ? AParameter : "";
  for (int i = 0; i < 6 && cursor; ++i) {
    char* end = NULL;
    const double value = strtod(cursor, &end);
    if (end != cursor && value == value) numbers[i] = value;
    cursor = strchr(cursor, ',');
    if (cursor) ++cursor;
  }
  const int x = Clamp(numbers[1], 0, PIXMORA_PLUGIN_VRAM_SIDE - 1);
  const int y = Clamp(numbers[2], 0, PIXMORA_PLUGIN_VRAM_SIDE - 1);
  const int width = Clamp(numbers[3], 1, PIXMORA_PLUGIN_VRAM_SIDE - x);
  const int height = Clamp(numbers[4], 1, PIXMORA_PLUGIN_VRAM_SIDE - y);
  const double maximum = numbers[5] > 0 ? numbers[5] : 100;

  THistory* graph = FindGraph(x, y, width, height);
  Add(graph, numbers[0]);
  Draw(graph, maximum, ABitmap, AConfigInfo);
  if (*AAreaCount >= 0 && *AAreaCount < PIXMORA_PLUGIN_AREA_CAPACITY) {
    TPluginArea* area = &AAreas->Areas[(*AAreaCount)++];
    area->X1 = x;
    area->Y1 = y;
    area->X2 = x + width - 1;
    area->Y2 = y + height - 1;
  }
}

PIXMORA_EXPORT void PIXMORA_CALL CleanUpEx(TVRAMBitmap* ABitmap, TAreas* AAreas,
                                           int32_t* AAreaCount, TConfigInfo AConfigInfo) {
  (void)ABitmap;
  (void)AAreas;
  (void)AAreaCount;
  (void)AConfigInfo;
  DropHistories();
}
