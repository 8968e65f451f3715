// The preview controller: a virtual display without hardware. Pixmora falls
// back to it when no other controller loads; what it shows is seen in
// Pixmora's own preview window. Its geometry comes from settings.ini.
#include "virtualdisplay.h"

namespace pixmora::controller {

TVirtualDisplay& TheVirtualDisplay() {
  static TVirtualDisplay display("Pixmora Preview");
  return display;
}

}  // namespace pixmora::controller
