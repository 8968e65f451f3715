#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

#include "device/outputdevice.h"
#include "pixmora/controller.h"

// The geometry of a virtual display, read from a text like
// "text:20x4,cell:5x8,chars:8" or "gfx:128x64,color".
struct TVirtualDisplayGeometry {
  uint32_t Columns = 20;
  uint32_t Rows = 4;
  uint32_t CellWidth = 5;
  uint32_t CellHeight = 8;
  uint32_t CustomCharCount = 8;
  uint32_t GraphicWidth = 0;
  uint32_t GraphicHeight = 0;
  bool Color = false;

  // Parts not named keep these values, except that a text without "text:" has
  // no text mode. False with a message for a part that cannot be read.
  static bool Parse(const QString& ASpecification, TVirtualDisplayGeometry& AGeometry,
                    QString& AError);
};

// A controller that lives inside this process: it keeps what a display would
// show (text cells, custom characters, pixels) and what was sent since the
// last ResetFrameLog. It serves TOutputDevice::Attach; one instance is the
// active one at a time, as the controller interface has no context argument.
class TVirtualController {
 public:
  explicit TVirtualController(const TVirtualDisplayGeometry& AGeometry);
  ~TVirtualController();
  TVirtualController(const TVirtualController&) = delete;
  TVirtualController& operator=(const TVirtualController&) = delete;

  // The exports, bound to this instance (which becomes the active one).
  TControllerExports Exports();
  const TVirtualDisplayGeometry& Geometry() const { return fGeometry; }

  // The text the display holds, one string per row of exactly Columns characters.
  QStringList Rows() const;
  bool Underlined(uint32_t AColumn, uint32_t ARow) const;
  // The custom characters sent, by position: "0"/"1" per pixel, row by row.
  const std::map<uint32_t, QString>& CustomChars() const { return fCustomChars; }
  // The pixels the display holds, row-major, Width × Height.
  const std::vector<TControllerInterfaceBitmapPixel>& Pixels() const { return fPixels; }

  // What arrived since the last reset.
  bool TextSent() const { return fTextSent; }
  const QList<TControllerInterfaceBitmap>& BitmapsSent() const { return fBitmapsSent; }
  const std::map<uint32_t, QString>& CustomCharsSent() const { return fCustomCharsSent; }
  void ResetFrameLog();

 private:
  static void GetProperty(TControllerInterfaceGetProperty* AProperty);
  static void SetProperty(const TControllerInterfaceSetPropertyList* AList);
  static void SendText(const TControllerInterfaceText* AText);
  static void SendBitmap(const TControllerInterfaceBitmap* ABitmap);
  static void SendCustomChar(const TControllerInterfaceCustomChar* AChar);

  static TVirtualController* fActive;

  TVirtualDisplayGeometry fGeometry;
  QString fName;
  TControllerInterfaceResolution fAnswer{};
  uint8_t fByteAnswer = 0;
  uint32_t fLongAnswer = 0;
  std::vector<TControllerInterfaceTextCharacter> fCells;
  std::map<uint32_t, QString> fCustomChars;
  std::vector<TControllerInterfaceBitmapPixel> fPixels;
  bool fTextSent = false;
  QList<TControllerInterfaceBitmap> fBitmapsSent;
  std::map<uint32_t, QString> fCustomCharsSent;
};
