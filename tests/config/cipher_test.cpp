/*
 * Checks TCipher's Encode and Decode in four modes: none, run-length packing, secure, and both
 * combined. Each mode must round-trip texts that include empty, control, non-Latin and long
 * repeated ones, written as three-digit decimal groups. Malformed input must decode to an empty
 * string. So must packed data that would unpack beyond the size limit.
 */
#include "config/cipher.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(Cipher, RoundTripsInEveryMode) {
  const QStringList texts = {
      "", "a", "password", QString(QChar(0)) + "\x01\x02", "Grüße ° € 😀", QString(300, 'x')};
  for (TCipherMode mode :
       {TCipherMode(cmNone), TCipherMode(cmRLE), TCipherMode(cmSecure), cmRLE | cmSecure}) {
    const TCipher cipher(mode);
    for (const QString& text : texts) {
      const QString encoded = cipher.Encode(text);
      // Each encoded byte becomes three decimal digits, so the length is always a multiple of 3.
      EXPECT_EQ(encoded.size() % 3, 0);
      EXPECT_EQ(cipher.Decode(encoded), text) << int(mode) << " " << text.toStdString();
    }
  }
}

TEST(Cipher, EncodedFormIsDecimalTriples) {
  const TCipher plain(cmNone);
  EXPECT_EQ(plain.Encode("AB"), "065066");
  const TCipher secure(cmSecure);
  // Reversed, then for each byte: complement of its smallest divisor, quotient + offset.
  // "B" = 66 = 2 * 33, "A" = 65 = 5 * 13.
  const QString expected = QStringLiteral("%1%2%3%4")
                               .arg(253, 3, 10, QChar('0'))
                               .arg(33 + TCipher::SecureOffset, 3, 10, QChar('0'))
                               .arg(250, 3, 10, QChar('0'))
                               .arg(13 + TCipher::SecureOffset, 3, 10, QChar('0'));
  EXPECT_EQ(secure.Encode("AB"), expected);
  const TCipher packed(cmRLE | cmSecure);
  EXPECT_FALSE(packed.Encode("").isEmpty());
  EXPECT_NE(packed.Encode("secret").indexOf(QRegularExpression("^[0-9]+$")), -1);
}

TEST(Cipher, BrokenInputDecodesEmpty) {
  const TCipher cipher(cmRLE | cmSecure);
  const QString good = cipher.Encode("secret");
  for (const QString& bad :
       {QString("12"), QString("999"), QString("abc"), good.left(good.size() - 3),
        QString("120218"), QString(" 65"), QString("+65")}) {
    EXPECT_EQ(cipher.Decode(bad), QString()) << bad.toStdString();
  }
}

TEST(Cipher, APackedBombIsRefusedAtTheLimit) {
  // Repeated bytes pack about a thousand to one: 8 MiB fit in a settings
  // value of a few ten kilobytes.
  constexpr qsizetype Limit = 64 * 1024;  // the most a value unpacks to
  const TCipher packed(cmRLE);
  const QString atLimit = packed.Encode(QString(Limit, 'a'));
  EXPECT_EQ(packed.Decode(atLimit).size(), Limit);
  const QString bomb = packed.Encode(QString(8 * 1024 * 1024, 'a'));
  // The encoded bomb is small, so rejecting it shows the limit applies to what data unpacks to,
  // not to the size of the encoded value.
  ASSERT_LT(bomb.size(), 128 * 1024);
  EXPECT_EQ(packed.Decode(bomb), QString());
}
