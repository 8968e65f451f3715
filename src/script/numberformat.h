#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// The script language's number format: "." as the decimal point, no thousands
// separator, whatever the user's locale says. Every conversion between text and
// floating-point number in the language goes through these functions.
struct TScriptNumberFormat {
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = QChar();  // none

  // Reads optional leading blanks, an optional sign, decimal digits with an
  // optional ".", an optional exponent ("E"/"e", optional sign, digits) and
  // optional trailing blanks. Anything else (or overflow) is not a number.
  bool TryTextToFloat(QStringView AText, double& AValue) const;

  // Integer reading: leading blanks, an optional sign, then decimal digits or
  // hexadecimal ones after "$", "x" or "0x"; the text must end after the
  // digits and fit in 32 bits. On failure AValue holds the value of the digits
  // read before the bad character (without the sign), 0 for an empty text.
  bool TryTextToInt(QStringView AText, int32_t& AValue) const;

  // The general format: 15 significant digits, no trailing zeros or point,
  // scientific notation ("1E15", "1.5E-5") for 16 or more integer digits or a
  // magnitude below 0.0001.
  QString FloatToText(double AValue) const;
};
