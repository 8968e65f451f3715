#pragma once

#include <QString>

// The localized texts of the status log's own lines, read from the package
// file with the keys "StatusLog_" + field name. ProcessingFunctionCall holds
// a "%" that the start-up and shutdown steps replace by the step's name.
struct TStatusLogTxt {
  QString SuspendingMachine;
  QString ResumingMachine;
  QString ProcessingFunctionCall;
  QString StartingApp;
  QString StartingAppEnd;
  QString ClosingApp;
  QString NoPDHDetected;
  QString NoPortDriverDetected;
  QString NoWinAmpPluginDetected;
  QString MessageFromTCPReceived;
  QString MessageFromWindowMessageReceived;
  QString StartedFTPUpload;
  QString EndedFTPUplod;
  QString AbortedFTPUplod_NotFound;
  QString AbortedFTPUplod_ErrorInConfig;
  QString ScreenSaverHookInstalled;
  QString ScreenSaverHookNotInstalled;
  QString BindingScriptElementFailed;
  QString FileMonitoringDisabled;

  // Loads every text from the language section ALanguage of the application's
  // package file; a missing key shows the package file's error and stays empty.
  void Load(const QString& ALanguage);

  // ProcessingFunctionCall with its "%" replaced by AStepName.
  QString ProcessingStep(const QString& AStepName) const;
};
