// A screen's script (header, text and graphic blocks) through the script
// check and three frames of the offline renderer, on a display with text and
// graphic modes.
#include "fuzzengine.h"
#include "shell/offlinerenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static TOfflineRenderer* renderer = [] {
    FuzzApplication(true);
    TVirtualDisplayGeometry geometry;
    geometry.GraphicWidth = 64;
    geometry.GraphicHeight = 32;
    auto* r = new TOfflineRenderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
    FuzzDisarm(r->Engine());
    return r;
  }();
  QByteArray file("ID=Fuzz\r\n//ScreenDef\r\nTitle=Fuzz\r\nSpecCharFile=\r\n");
  file += FuzzBytes(AData, ASize);
  file += "\r\n//EndDef\r\n";
  const QString path = FuzzFile(reinterpret_cast<const uint8_t*>(file.constData()),
                                size_t(file.size()), QStringLiteral("screen.sd"));
  QString error;
  if (!renderer->LoadCollection(path, error) || renderer->Screens().Count() == 0) return 0;
  renderer->Check(0);
  renderer->EnterScreen(0);
  for (int frame = 0; frame < 3; ++frame) renderer->RunFrame();
  return 0;
}
