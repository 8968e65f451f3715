#pragma once

#include <QString>
#include <QStringList>

#include "render/roweffectset.h"

// The layout passes over the text rows of a frame: offsets and alignment from
// a row effect set, and the overlay entries that write a text at a cell.

// Places every non-empty row at its column and line: the alignment decides the
// start within AColumns, the x offset moves it, the y offsets move the row and
// every row after it. Rows are padded to AColumns where anything is written;
// parts beyond the display are cut; rows moved above the first line are
// dropped; later rows overwrite earlier ones where they overlap.
void ApplyRowLayout(QStringList& ARows, const TRowEffectSet& ASet, int AColumns);

// One overlay entry: column, "§", row, "§", text (0-based column and row).
QString MakeOverlayEntry(const QString& AColumn, const QString& ARow, const QString& AText);

// Writes each entry's text into its row from its column on, in the order the
// entries were made, as far as the display's AColumns reach. Missing rows are
// added empty. Entries with a negative or unreadable position, or a row
// beyond the row limit of a block, are skipped.
void ApplyOverlayEntries(QStringList& ARows, const QStringList& AEntries, int AColumns);
