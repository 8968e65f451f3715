#pragma once

#include <QString>
#include <QStringList>

// How the search panel looks for its text.
struct TSearchOptions {
  bool CaseSensitive = false;
  // Every screen of the collection instead of the selected one only.
  bool InScripts = false;
  bool Up = false;
};

// Where a search found its text: the screen and the character position in
// its script, or Screen = -1 when nothing was found.
struct TSearchHit {
  int Screen = -1;
  int Position = -1;
};

// One script from the cursor: downward the first occurrence starting at
// AFrom or later, else (wrapping) the first from the start; upward the last
// occurrence starting before ABefore, else (wrapping) the last in the text.
// -1 when the text holds none.
int FindInScript(const QString& AScript, const QString& AText, int AFrom, int ABefore,
                 const TSearchOptions& AOptions);

// The whole search: without InScripts only AScripts[ASelected] (as
// FindInScript); with it every screen downward in list order from the first,
// the selected one from AFrom and the others from their start, without
// wrapping.
TSearchHit FindText(const QStringList& AScripts, int ASelected, const QString& AText, int AFrom,
                    int ABefore, const TSearchOptions& AOptions);
