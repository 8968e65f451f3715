#pragma once

#include <QString>
#include <QStringView>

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

  // The general format: 15 significant digits, no trailing zeros or point,
  // scientific notation ("1E15", "1.5E-5") for 16 or more integer digits or a
  // magnitude below 0.0001.
  QString FloatToText(double AValue) const;
};
