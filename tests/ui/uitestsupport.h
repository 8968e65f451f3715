// What the desktop tests share: one widget application (offscreen).
#pragma once

#include <QApplication>

inline void EnsureWidgetApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own input devices may be gone before it,
  // and its destructor would reach them.
  new QApplication(argc, argv);
}
