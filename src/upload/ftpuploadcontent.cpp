/*
 * Builds the byte contents of the text and pixel-data uploads and writes them to a file. Both
 * formats start with two size lines ended by CR LF. The pixel data reads each logical pixel
 * through LogicalPixel, which turns it into raw picture coordinates for vertically mounted
 * displays. Colour devices get one byte per pixel; others get eight pixels packed into each byte.
 */
#include "upload/ftpuploadcontent.h"

#include <QFile>

#include "platform/filewriting.h"
#include "render/displaybuffer.h"

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// The logical pixel (x, y) of the picture, null outside it.
const TControllerInterfaceBitmapPixel* LogicalPixel(const TPixelDataSource& ASource, uint32_t AX,
                                                    uint32_t AY) {
  int64_t x = AX, y = AY;
  if (ASource.Vertical) {
    // Vertical mounting swaps the axes: with GraphicWidth 64, logical (0, 0) is raw (63, 0) and
    // logical (5, 2) is raw (61, 5).
    x = int64_t(ASource.GraphicWidth) - 1 - int64_t(AY);
    y = AX;
  }
  TDisplayBuffer& picture = *ASource.Picture;
  if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height() || !picture.Scan())
    return nullptr;
  // The picture is read row by row, Width pixels per row.
  return picture.Scan() + y * picture.Width() + x;
}

}  // namespace

QByteArray FTPUploadTextContent(int AColumns, int ARows, const QStringList& ARowList) {
  QByteArray content = QByteArray::number(AColumns) + LineEnd + QByteArray::number(ARows) + LineEnd;
  for (const QString& row : ARowList) content += row.toUtf8() + LineEnd;
  return content;
}

QByteArray FTPUploadPixelDataContent(const TPixelDataSource& ASource) {
  QByteArray content =
      QByteArray::number(ASource.Width) + LineEnd + QByteArray::number(ASource.Height) + LineEnd;
  // Without a picture only the two size lines are written.
  if (!ASource.Picture) return content;
  for (uint32_t y = 0; y < ASource.Height; ++y) {
    QByteArray line;
    if (ASource.Color) {
      line.reserve(ASource.Width);
      for (uint32_t x = 0; x < ASource.Width; ++x) {
        const TControllerInterfaceBitmapPixel* pixel = LogicalPixel(ASource, x, y);
        if (!pixel) {
          line += ' ';
          continue;
        }
        uint32_t value = PixelValue(*pixel);
        // The whole value is complemented, so an inverted pixel reads 0 only when its value had
        // every bit set.
        if (ASource.Inverted) value = ~value;
        line += char(value != 0 ? 1 : 0);
      }
    } else {
      for (uint32_t b = 0; b < ASource.Width / 8; ++b) {
        uint8_t byte = 0;
        for (uint32_t i = 0; i < 8; ++i) {
          const TControllerInterfaceBitmapPixel* pixel = LogicalPixel(ASource, b * 8 + i, y);
          // Pixels outside the picture count as unlit, or as lit when the picture is inverted.
          const bool lit = pixel ? (PixelValue(*pixel) != 0) != ASource.Inverted : ASource.Inverted;
          // Pixel i of the group goes into bit 7 − i. With Width 20, two bytes are written and
          // pixels 16 to 19 are left out.
          if (lit) byte |= uint8_t(0x80 >> i);
        }
        line += char(byte);
      }
    }
    content += line + LineEnd;
  }
  return content;
}

bool WriteFTPUploadFile(const QString& AFilename, const QByteArray& AContent) {
  QString error;
  // The error text from WriteWholeFile is discarded; callers only see the result.
  return pixmora::platform::WriteWholeFile(AFilename, AContent, error);
}
