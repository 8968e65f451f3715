/*
 * textfx: text functions for screens (ScriptEngine.xml names them).
 *
 *   TextFx.Marquee(width, text)          the text scrolling through a window of
 *                                        width columns, one step per call
 *   TextFx.Center(width, text)           the text centred in width columns
 *   TextFx.Right(width, text)            the text aligned right in width columns
 *   TextFx.Progress(width, value[, max]) a bar "[####----]" of width columns
 *   TextFx.Reverse(text)                 the text backwards (a script-function
 *                                        implementation, UTF-16 in and out)
 *
 * Each element of ScriptEngine.xml passes the function's name first, as a
 * hidden parameter, so one GetData serves them all. Results are string
 * literals, so that their blanks stay.
 */
#define PIXMORA_PLUGIN_LIBRARY
#include <stdlib.h>
#include <string.h>

#include "pixmora/plugin.h"

/* Widths above this are clamped. */
#define TEXTFX_MAX_WIDTH 255
/* Texts longer than this are cut. */
#define TEXTFX_MAX_TEXT 1024
/* Marquees remembered at one time; the oldest is forgotten beyond that. */
#define TEXTFX_MAX_MARQUEES 16
/* Blanks between the end of a marquee's text and its next start. */
#define TEXTFX_MARQUEE_GAP 3

typedef struct TMarquee {
  char Text[TEXTFX_MAX_TEXT + 1];
  int Width;
  int Position;
  int Used;
} TMarquee;

static TMarquee gMarquees[TEXTFX_MAX_MARQUEES];
static int gNextMarquee;

static void ForgetMarquees(void) {
  memset(gMarquees, 0, sizeof(gMarquees));
  gNextMarquee = 0;
}

/* Writes the text as a string literal ('…' with ' doubled) into the result. */
static void ReturnLiteral(TPluginData* AResult, const char* AText, size_t ALength) {
  size_t out = 0;
  const size_t limit = sizeof(AResult->data) - 2; /* room for the closing quote and a zero */
  AResult->data[out++] = '\'';
  for (size_t i = 0; i < ALength && out + 2 < limit; ++i) {
    if (AText[i] == '\'') AResult->data[out++] = '\'';
    AResult->data[out++] = AText[i];
  }
  AResult->data[out++] = '\'';
  AResult->data[out] = 0;
}

/* The next comma-separated field of *ACursor (NULL when none is left). */
static const char* NextField(const char** ACursor, size_t* ALength) {
  const char* start = *ACursor;
  if (!start) return NULL;
  const char* comma = strchr(start, ',');
  if (comma) {
    *ALength = (size_t)(comma - start);
    *ACursor = comma + 1;
  } else {
    *ALength = strlen(start);
    *ACursor = NULL;
  }
  return start;
}

static long FieldNumber(const char* AField, size_t ALength, long ADefault) {
  char digits[32];
  if (!AField || ALength == 0 || ALength >= sizeof(digits)) return ADefault;
  memcpy(digits, AField, ALength);
  digits[ALength] = 0;
  char* end = NULL;
  const long value = strtol(digits, &end, 10);
  return end == digits ? ADefault : value;
}

static int ClampWidth(long AWidth) {
  if (AWidth < 0) return 0;
  return AWidth > TEXTFX_MAX_WIDTH ? TEXTFX_MAX_WIDTH : (int)AWidth;
}

enum { AlignLeft, AlignCentre, AlignRight };

static void Align(TPluginData* AResult, int AWidth, const char* AText, size_t ALength,
                  int AAlignment) {
  char line[TEXTFX_MAX_WIDTH];
  const size_t length = ALength > (size_t)AWidth ? (size_t)AWidth : ALength;
  const size_t spare = (size_t)AWidth - length;
  const size_t before = AAlignment == AlignCentre  ? spare / 2
                        : AAlignment == AlignRight ? spare
                                                   : 0;
  memset(line, ' ', (size_t)AWidth);
  memcpy(line + before, AText, length);
  ReturnLiteral(AResult, line, (size_t)AWidth);
}

static TMarquee* FindMarquee(int AWidth, const char* AText, size_t ALength) {
  for (int i = 0; i < TEXTFX_MAX_MARQUEES; ++i) {
    TMarquee* m = &gMarquees[i];
    if (m->Used && m->Width == AWidth && strlen(m->Text) == ALength &&
        memcmp(m->Text, AText, ALength) == 0)
      return m;
  }
  TMarquee* m = &gMarquees[gNextMarquee];
  gNextMarquee = (gNextMarquee + 1) % TEXTFX_MAX_MARQUEES;
  memset(m, 0, sizeof(*m));
  memcpy(m->Text, AText, ALength);
  m->Width = AWidth;
  m->Used = 1;
  return m;
}

static void Marquee(TPluginData* AResult, int AWidth, const char* AText, size_t ALength) {
  if ((int)ALength <= AWidth) {
    Align(AResult, AWidth, AText, ALength, AlignLeft);
    return;
  }
  TMarquee* m = FindMarquee(AWidth, AText, ALength);
  const int cycle = (int)ALength + TEXTFX_MARQUEE_GAP;
  char line[TEXTFX_MAX_WIDTH];
  for (int i = 0; i < AWidth; ++i) {
    const int at = (m->Position + i) % cycle;
    line[i] = at < (int)ALength ? AText[at] : ' ';
  }
  m->Position = (m->Position + 1) % cycle;
  ReturnLiteral(AResult, line, (size_t)AWidth);
}

static void Progress(TPluginData* AResult, int AWidth, long AValue, long AMaximum) {
  char line[TEXTFX_MAX_WIDTH];
  if (AWidth < 3) AWidth = 3;
  const int inner = AWidth - 2;
  if (AMaximum <= 0) AMaximum = 100;
  if (AValue < 0) AValue = 0;
  if (AValue > AMaximum) AValue = AMaximum;
  const int filled = (int)((double)AValue * inner / (double)AMaximum + 0.5);
  line[0] = '[';
  for (int i = 0; i < inner; ++i) line[1 + i] = i < filled ? '#' : '-';
  line[AWidth - 1] = ']';
  ReturnLiteral(AResult, line, (size_t)AWidth);
}

PIXMORA_EXPORT void PIXMORA_CALL Init(void) {
  ForgetMarquees();
}

PIXMORA_EXPORT void PIXMORA_CALL CleanUp(void) {
  ForgetMarquees();
}

PIXMORA_EXPORT void PIXMORA_CALL GetID(TPluginData* AResult) {
  static const char id[] = "textfx 1.0: marquee, centred and right-aligned texts, progress bars";
  memcpy(AResult->data, id, sizeof(id));
}

PIXMORA_EXPORT void PIXMORA_CALL GetData(TPluginData* AResult, const char* AParameter) {
  const char* cursor = AParameter ? AParameter : "";
  size_t nameLength = 0, widthLength = 0, textLength = 0;
  const char* name = NextField(&cursor, &nameLength);
  const char* width = NextField(&cursor, &widthLength);
  const int columns = ClampWidth(FieldNumber(width, widthLength, 0));
  if (!name) return;
#define TEXTFX_IS(ANAME) (nameLength == strlen(ANAME) && memcmp(name, ANAME, nameLength) == 0)
  if (TEXTFX_IS("progress")) {
    size_t valueLength = 0, maximumLength = 0;
    const char* value = NextField(&cursor, &valueLength);
    const char* maximum = NextField(&cursor, &maximumLength);
    Progress(AResult, columns, FieldNumber(value, valueLength, 0),
             FieldNumber(maximum, maximumLength, 100));
    return;
  }
  /* The text is everything after the width. */
  const char* text = cursor ? cursor : "";
  textLength = strlen(text);
  if (textLength > TEXTFX_MAX_TEXT) textLength = TEXTFX_MAX_TEXT;
  if (TEXTFX_IS("marquee"))
    Marquee(AResult, columns, text, textLength);
  else if (TEXTFX_IS("center"))
    Align(AResult, columns, text, textLength, AlignCentre);
  else if (TEXTFX_IS("right"))
    Align(AResult, columns, text, textLength, AlignRight);
#undef TEXTFX_IS
}

/* TextFx.Reverse: a script-function implementation, so it gets the text as
 * UTF-16 and may return any character. */
PIXMORA_EXPORT const char16_t* PIXMORA_CALL
Reverse(const TScriptFunctionImplementationParameter* AParameter) {
  static char16_t result[2 * TEXTFX_MAX_TEXT + 3];
  size_t out = 0;
  result[out++] = u'\'';
  if (AParameter && AParameter->ParameterCount > 0 && AParameter->ParameterList &&
      AParameter->ParameterList[0].Value) {
    const char16_t* value = AParameter->ParameterList[0].Value;
    size_t length = 0;
    while (value[length] && length < TEXTFX_MAX_TEXT) ++length;
    while (length > 0) {
      char16_t c = value[--length];
      /* Keep surrogate pairs in their order. */
      if (c >= 0xDC00 && c <= 0xDFFF && length > 0 && value[length - 1] >= 0xD800 &&
          value[length - 1] <= 0xDBFF) {
        result[out++] = value[--length];
      } else if (c == u'\'') {
        result[out++] = u'\'';
      }
      result[out++] = c;
    }
  }
  result[out++] = u'\'';
  result[out] = 0;
  return result;
}
