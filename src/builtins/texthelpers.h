#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// Small text helpers that several built-in families and the device control
// share. They map only the ASCII letters and digits, whatever the locale.

// Upper-case hexadecimal digits without leading zeros; empty for 0 and for
// negative values.
QString BinToHex(int32_t AValue);

// Reads hexadecimal digits as BinToHex writes them: "1" to "9" and "A" to "F"
// count with their values, every other character (lower-case letters too) as
// zero; the sum wraps in 32 bits.
int32_t HexToBin(QStringView AText);

// "a" to "z" made upper case; everything else unchanged.
QString DoUpCase(QStringView AText);

// "A" to "Z" made lower case; everything else unchanged.
QString DoLowCase(QStringView AText);
