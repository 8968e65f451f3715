#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class TDisplayBuffer;

// The text and pixel-data contents of an upload. Lines end with CR LF.

// Line 1 the display's text columns, line 2 its rows, then the current text
// rows as they are.
QByteArray FTPUploadTextContent(int AColumns, int ARows, const QStringList& ARowList);

// What the pixel data is read from: the finalized preview picture, the size
// the display buffer reports (W × H), whether the display is mounted
// vertically (then logical pixel (x, y) is raw pixel (AGraphicWidth − 1 − y, x)),
// whether the picture is shown inverted, and whether the device has colours.
struct TPixelDataSource {
  TDisplayBuffer* Picture = nullptr;
  uint32_t Width = 0, Height = 0;
  bool Vertical = false;
  int32_t GraphicWidth = 0;
  bool Inverted = false;
  bool Color = false;
};

// Line 1 W, line 2 H, then H lines of pixels. Colour devices: one byte per
// pixel, 1 when it is not black (0 when inverted), 0 otherwise, a blank
// outside the picture. Other devices: W div 8 bytes per line, the leftmost
// pixel in the top bit, 1 for a lit pixel (exclusive-or inverted); the last
// W mod 8 pixels of a row are not written. The bytes are written as they
// are, not as text.
QByteArray FTPUploadPixelDataContent(const TPixelDataSource& ASource);

// Writes AContent to AFilename; false when the file cannot be written.
bool WriteFTPUploadFile(const QString& AFilename, const QByteArray& AContent);
