#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>

// The reversible scrambler for settings that should not stand in the configuration
// files as plain text (user names and passwords of the FTP upload). It is no
// encryption: no key is involved, it only keeps the values from being read at a
// glance. The text is scrambled as its UTF-8 bytes, so every character survives.
enum TCipherModeMember { cmNone = 0x0, cmRLE = 0x1, cmSecure = 0x2 };
Q_DECLARE_FLAGS(TCipherMode, TCipherModeMember)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCipherMode)

class TCipher {
 public:
  explicit TCipher(TCipherMode AMode = cmNone) : fMode(AMode) {}

  TCipherMode Mode() const { return fMode; }
  void SetMode(TCipherMode AMode) { fMode = AMode; }

  // Both give the empty text on any error.
  QString Encode(const QString& AData) const;
  QString Decode(const QString& AData) const;

  // Added to each quotient of the secure mode so the bytes do not look like text.
  static constexpr int SecureOffset = 32;

 private:
  static QByteArray Scramble(const QByteArray& ABytes);
  static bool Unscramble(const QByteArray& ABytes, QByteArray& AResult);
  static bool Compress(const QByteArray& ABytes, QByteArray& AResult);
  static bool Decompress(const QByteArray& ABytes, QByteArray& AResult);

  TCipherMode fMode;
};
