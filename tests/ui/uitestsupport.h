// What the desktop tests share: one widget application (offscreen).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <memory>

#include "shell/commandline.h"
#include "ui/mainwindow.h"

inline void EnsureWidgetApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own input devices may be gone before it,
  // and its destructor would reach them.
  new QApplication(argc, argv);
}

// Starts a main window (unattended, shown) whose runtime folder is ARuntime and
// whose shared record is named after ASharedName and this process, so test
// programs running side by side keep apart. AArguments: its command line.
inline void StartTestWindow(std::unique_ptr<TMainWindow>& AWindow, const QString& ARuntime,
                            const QByteArray& ASharedName, const QStringList& AArguments) {
  EnsureWidgetApplication();
  qputenv("XDG_RUNTIME_DIR", ARuntime.toLocal8Bit());
  qputenv("PIXMORA_SHARED_CONFIG_DATA_NAME",
          "/" + ASharedName + QByteArray::number(QCoreApplication::applicationPid()));
  AWindow =
      std::make_unique<TMainWindow>(TCommandLine(AArguments), QStringLiteral(PIXMORA_APP_DIR));
  AWindow->Unattended = true;
  int exitCode = -1;
  ASSERT_TRUE(AWindow->Start(exitCode)) << AWindow->Messages.join("\n").toStdString();
  AWindow->show();
}
