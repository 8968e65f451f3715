// The media player's data block as another program may leave it: any bytes
// in its header and in the current track's fields, any playlist size and any
// cover bytes, read through every Player built-in.
#include <cstring>

#include "../support/mediablocks.h"
#include "device/virtualcontroller.h"
#include "fuzzengine.h"
#include "shell/offlinerenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace pixmora::platform;
  FuzzApplication(true);
  // Made once per process: the runtime folder is pointed at the scratch folder before the block
  // names are set up, and a failed Create or OpenWindow aborts the run.
  static TTestMediaBlocks* blocks = [] {
    qputenv("XDG_RUNTIME_DIR", FuzzFolder().toLocal8Bit());
    TTestMediaBlocks::UsePrivateNames();
    auto* made = new TTestMediaBlocks;
    if (!made->Create(2) || !made->OpenWindow()) std::abort();
    // The block names go away with the process.
    std::atexit([] { blocks->Remove(); });
    return made;
  }();
  // One renderer with a 64 by 32 graphic display is kept for all inputs; only its engine is used.
  static TOfflineRenderer* renderer = [] {
    TVirtualDisplayGeometry geometry;
    geometry.GraphicWidth = 64;
    geometry.GraphicHeight = 32;
    return new TOfflineRenderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
  }();

  TWinAmpData& data = blocks->Data();
  // Zeroing first keeps a short input from leaving the previous input's bytes in the block; at
  // most sizeof(data) bytes are copied.
  std::memset(&data, 0, sizeof(data));
  std::memcpy(&data, AData, std::min(ASize, sizeof(data)));
  // From eight bytes on, parts of the input are written over the copied header: byte 0 picks the
  // MIME type (6 % 4 = 2 gives image/bmp), bytes 4 to 7 become the playlist size, and the rest
  // fills the cover up to WinAmpPictureCapacity.
  if (ASize >= 8) {
    static const char16_t* const types[] = {u"image/png", u"image/jpeg", u"image/bmp", u"x"};
    TTestMediaBlocks::SetText(data.tData.AttachedPictureMimeType,
                              QString::fromUtf16(types[AData[0] % 4]));
    std::memcpy(&data.plSize, AData + 4, 4);
    const size_t picture = std::min(ASize - 8, WinAmpPictureCapacity);
    std::memcpy(data.tData.AttachedPictureBinaryData, AData + 8, picture);
    // An odd byte 1 gives the cover's true length; an even one gives the largest 32-bit value,
    // which does not match the bytes written.
    data.tData.AttachedPictureBinaryDataLength = AData[1] & 1 ? uint32_t(picture) : 0xFFFFFFFFu;
  }
  TPixmoraClass& engine = renderer->Engine();
  // The same script runs twice, first as a text block and then as a graphic block, since the two
  // contexts are always set opposite.
  for (const bool text : {true, false}) {
    engine.Interpreter().TextContext = text;
    engine.Interpreter().GfxContext = !text;
    engine.DecodeScript(
        QStringLiteral(
            "%Player.Title()%Player.Title(1)%Player.Artist(7)%Player.Filename()%Player.RawTitle()"
            "%Player.Year()%Player.Status()%Player.TrackPos()%Player.VU(3)%Player.VU(2, Right)"
            "%Player.Cover(, 0, 0, 64, 32)%Player.Cover(1, -5, -5, 9, 9)"
            "%Player.Spectrum(FFT, 16, 2, 7, 1, 7)%Player.Spectrum(FFT, PeakedBars, 16, 20, 7, 1, "
            "0.3, 3, 1, 0, 0)"
            "%Player.Spectrum(x, Graph, 255, 30, 200, 0.5, 0.3, 1, 0, 0, 0)"),
        false, false);
  }
  return 0;
}
