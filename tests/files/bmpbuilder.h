#pragma once

#include <QByteArray>
#include <QVector>
#include <cstdint>

// Builds bitmap files for tests: the headers, a palette and the rows, each
// row given top first as bytes already packed for the bit count.
struct TBmpBuilder {
  int32_t Width = 4;
  int32_t Height = 4;
  uint16_t Bpp = 24;
  bool TopDown = false;
  QVector<uint32_t> Palette;  // 0x00RRGGBB entries
  QVector<QByteArray> Rows;   // top row first, unpadded
  uint32_t ColorsUsed = 0;    // the header field; 0 = 2 ^ Bpp
  uint32_t Compression = 0;

  static void Put32(QByteArray& AData, int AOffset, uint32_t AValue) {
    for (int i = 0; i < 4; ++i) AData[AOffset + i] = char((AValue >> (8 * i)) & 0xFF);
  }
  static void Put16(QByteArray& AData, int AOffset, uint16_t AValue) {
    AData[AOffset] = char(AValue & 0xFF);
    AData[AOffset + 1] = char(AValue >> 8);
  }

  QByteArray Build() const {
    const int lineSize = int((int64_t(Width) * Bpp + 31) / 32 * 4);
    const int paletteBytes = int(Palette.size()) * 4;
    const int dataOffset = 14 + 40 + paletteBytes;
    QByteArray data(dataOffset + lineSize * Height, '\0');
    data[0] = 'B';
    data[1] = 'M';
    Put32(data, 2, uint32_t(data.size()));
    Put32(data, 10, uint32_t(dataOffset));
    Put32(data, 14, 40);
    Put32(data, 18, uint32_t(Width));
    Put32(data, 22, uint32_t(TopDown ? -Height : Height));
    Put16(data, 26, 1);
    Put16(data, 28, Bpp);
    Put32(data, 30, Compression);
    Put32(data, 46, ColorsUsed);
    for (int i = 0; i < Palette.size(); ++i) Put32(data, 54 + 4 * i, Palette[i]);
    for (int r = 0; r < Height && r < Rows.size(); ++r) {
      const int stored = TopDown ? r : Height - 1 - r;
      const QByteArray& row = Rows[r];
      for (int i = 0; i < row.size() && i < lineSize; ++i)
        data[dataOffset + stored * lineSize + i] = row[i];
    }
    return data;
  }
};
