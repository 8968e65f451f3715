/*
 * Finds a search text in one script, wrapping round in either direction, or in every script of a
 * list from top to bottom. FindText chooses between the two by the InScripts option and hands
 * single-script searches to FindInScript.
 */
#include "ui/textsearch.h"

#include <algorithm>

int FindInScript(const QString& AScript, const QString& AText, int AFrom, int ABefore,
                 const TSearchOptions& AOptions) {
  if (AText.isEmpty()) return -1;
  const Qt::CaseSensitivity sensitivity =
      AOptions.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  if (!AOptions.Up) {
    const int from = std::clamp(AFrom, 0, int(AScript.size()));
    const int hit = int(AScript.indexOf(AText, from, sensitivity));
    // In "abcabc" a search for "bc" from 2 gives 4. From 5 nothing is left, so the search wraps
    // round to 1. An AFrom past the end clamps to the size and always wraps.
    return hit >= 0 ? hit : int(AScript.indexOf(AText, 0, sensitivity));
  }
  // lastIndexOf takes the last position a hit may start at.
  if (ABefore > 0) {
    // With ABefore 4 in "abcabc" the last start allowed is 3, which gives 1. An ABefore of 0, or
    // no hit before it, falls through to the last hit in the whole text.
    const int hit =
        int(AScript.lastIndexOf(AText, std::min(ABefore, int(AScript.size())) - 1, sensitivity));
    if (hit >= 0) return hit;
  }
  return int(AScript.lastIndexOf(AText, -1, sensitivity));
}

TSearchHit FindText(const QStringList& AScripts, int ASelected, const QString& AText, int AFrom,
                    int ABefore, const TSearchOptions& AOptions) {
  TSearchHit result;
  if (AText.isEmpty()) return result;
  if (!AOptions.InScripts) {
    // An out-of-range selection finds nothing rather than searching another screen.
    if (ASelected < 0 || ASelected >= AScripts.size()) return result;
    const int hit = FindInScript(AScripts[ASelected], AText, AFrom, ABefore, AOptions);
    if (hit >= 0) result = {ASelected, hit};
    return result;
  }
  const Qt::CaseSensitivity sensitivity =
      AOptions.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < AScripts.size(); ++i) {
    // Up and ABefore are ignored here. Screens listed before the selected one are searched first,
    // and in full.
    const int from = i == ASelected ? std::clamp(AFrom, 0, int(AScripts[i].size())) : 0;
    const int hit = int(AScripts[i].indexOf(AText, from, sensitivity));
    if (hit >= 0) return {i, hit};
  }
  return result;
}
