#include "config/cipher.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Each byte is written as exactly this many decimal digits ("000" to "255").
constexpr int DigitsPerByte = 3;
// Inflating works in steps of this many bytes; encoded settings are short.
constexpr int InflateChunkSize = 4096;
// The most a compressed text may unpack to: encoded settings are short
// (passwords, user names); a packed bomb in a settings file is refused after
// this many bytes instead of taking the machine's memory.
constexpr qsizetype MaxDecompressedValue = 64 * 1024;

// The smallest divisor from 2 upward; 0 is divided by 2 and 1 by itself, so every
// byte value has a pair whose product gives it back.
int SmallestDivisor(int AValue) {
  if (AValue == 0) return 2;
  if (AValue == 1) return 1;
  for (int d = 2; d * d <= AValue; ++d)
    if (AValue % d == 0) return d;
  return AValue;
}

}  // namespace

QByteArray TCipher::Scramble(const QByteArray& ABytes) {
  QByteArray result;
  result.reserve(ABytes.size() * 2);
  for (char c : ABytes) {
    const int b = static_cast<unsigned char>(c);
    const int d = SmallestDivisor(b);
    result.append(static_cast<char>(~d & 0xFF));
    result.append(static_cast<char>(b / d + SecureOffset));
  }
  return result;
}

bool TCipher::Unscramble(const QByteArray& ABytes, QByteArray& AResult) {
  if (ABytes.size() % 2 != 0) return false;
  AResult.clear();
  for (qsizetype i = 0; i < ABytes.size(); i += 2) {
    const int d = ~static_cast<unsigned char>(ABytes[i]) & 0xFF;
    const int q = static_cast<unsigned char>(ABytes[i + 1]) - SecureOffset;
    const int b = q * d;
    if (q < 0 || b > 255) return false;
    AResult.append(static_cast<char>(b));
  }
  return true;
}

bool TCipher::Compress(const QByteArray& ABytes, QByteArray& AResult) {
  uLongf size = compressBound(static_cast<uLong>(ABytes.size()));
  AResult.resize(static_cast<qsizetype>(size));
  const int rc = compress2(reinterpret_cast<Bytef*>(AResult.data()), &size,
                           reinterpret_cast<const Bytef*>(ABytes.constData()),
                           static_cast<uLong>(ABytes.size()), Z_BEST_COMPRESSION);
  if (rc != Z_OK) return false;
  AResult.resize(static_cast<qsizetype>(size));
  return true;
}

bool TCipher::Decompress(const QByteArray& ABytes, QByteArray& AResult) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ABytes.constData()));
  stream.avail_in = static_cast<uInt>(ABytes.size());
  AResult.clear();
  int rc = Z_OK;
  char buffer[InflateChunkSize];
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof(buffer);
    rc = inflate(&stream, Z_NO_FLUSH);
    AResult.append(buffer, static_cast<qsizetype>(sizeof(buffer) - stream.avail_out));
    if (rc == Z_BUF_ERROR && stream.avail_in == 0) break;
    if (AResult.size() > MaxDecompressedValue) {
      rc = Z_DATA_ERROR;
      break;
    }
  }
  inflateEnd(&stream);
  return rc == Z_STREAM_END;
}

QString TCipher::Encode(const QString& AData) const {
  QByteArray bytes = AData.toUtf8();
  if (fMode.testFlag(cmSecure)) {
    std::reverse(bytes.begin(), bytes.end());
    bytes = Scramble(bytes);
  }
  if (fMode.testFlag(cmRLE)) {
    QByteArray packed;
    if (!Compress(bytes, packed)) return QString();
    bytes = packed;
  }
  QString result;
  result.reserve(bytes.size() * DigitsPerByte);
  for (char c : bytes)
    result += QStringLiteral("%1").arg(static_cast<unsigned char>(c), DigitsPerByte, 10,
                                       QLatin1Char('0'));
  return result;
}

QString TCipher::Decode(const QString& AData) const {
  if (AData.size() % DigitsPerByte != 0) return QString();
  QByteArray bytes;
  bytes.reserve(AData.size() / DigitsPerByte);
  for (qsizetype i = 0; i < AData.size(); i += DigitsPerByte) {
    int value = 0;
    for (qsizetype j = i; j < i + DigitsPerByte; ++j) {
      if (!AData.at(j).isDigit() || AData.at(j).unicode() > '9') return QString();
      value = value * 10 + (AData.at(j).unicode() - '0');
    }
    if (value > 255) return QString();
    bytes.append(static_cast<char>(value));
  }
  if (fMode.testFlag(cmRLE)) {
    QByteArray unpacked;
    if (!Decompress(bytes, unpacked)) return QString();
    bytes = unpacked;
  }
  if (fMode.testFlag(cmSecure)) {
    QByteArray plain;
    if (!Unscramble(bytes, plain)) return QString();
    bytes = plain;
    std::reverse(bytes.begin(), bytes.end());
  }
  return QString::fromUtf8(bytes);
}
