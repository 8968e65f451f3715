#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "render/roweffectset.h"

// The scroll steps of the row effects, free of any engine state: each takes
// one slot (a row's or the row list's parameters and state) and the tick count
// of the frame, shows the current position and advances it when a step is due.
//
// Text positions are 1-based character positions, list positions 1-based row
// numbers, graphic positions pixel offsets from 0. "Swing" runs to the end and
// back; "Ticker" runs on endlessly, the text repeating after its end.

// Up to ACount characters of AText from the 1-based AIndex; an index below 1
// counts from the first character, a count below 1 gives empty text.
QString CopyText(const QString& AText, int64_t AIndex, int64_t ACount);

// One text row in its window: the window is the slot's width (negative: the
// display's AColumns). A row not longer than its window is returned unchanged
// and its state is left alone; an unknown style shows the row unchanged.
QString ScrollTextRow(const QString& ARow, TScrollSlot& ASlot, int AColumns, uint32_t ATick);

// Vertical scrolling of the whole row list; the slot's width is the number of
// rows shown. Does nothing but put the position back to 1 while disabled.
void ScrollRowList(QStringList& ARows, TScrollSlot& AList, uint32_t ATick);

// Advances a graphic row drawn ATotalWidth pixels wide in a window of
// AClipWidth pixels (the slot's width already resolved to the display's).
void StepGraphicScroll(TScrollSlot& ASlot, int ATotalWidth, int AClipWidth, uint32_t ATick);
