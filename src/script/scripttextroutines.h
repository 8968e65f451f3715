#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>

// Small text routines shared by the conditions and loops and the script
// editor. Positions are 1-based, as in TScriptParser.

// The position of the "}" that closes the first "{" of x: the first "}" at
// which the running count of "{" minus "}" falls from 1 to 0. Braces are
// counted wherever they stand, also inside strings and comments. 1 when there
// is no such "}".
int32_t SearchCmpCloseParenthesis(QStringView x);

// Removes leading blanks (code 32 only) and then one leading "'", then
// trailing blanks and one trailing "'".
void Strip(QString& s);

// The last chr of x at bracket depth zero outside strings, searched from the
// end towards the start; comments are skipped. -1 when there is none.
int32_t SearchCharReverseEx(QChar chr, QStringView x);
