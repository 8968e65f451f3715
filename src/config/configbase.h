#pragma once

#include "config/configapplication.h"
#include "config/configdevice.h"
#include "config/configftp.h"
#include "config/configlogging.h"
#include "config/configmanager.h"
#include "config/configmessaging.h"
#include "config/configscripting.h"
#include "config/configsessiondata.h"
#include "config/configsyntaxhighlighting.h"
#include "config/configwindow.h"

// The root of all settings: the eight sections, each stored as its own file, and the
// data of this run. A write of any section first asks the root's OnWrite, through
// which the application can hold writes back.
class TConfigBase {
 public:
  TConfigBase();
  TConfigBase(const TConfigBase&) = delete;
  TConfigBase& operator=(const TConfigBase&) = delete;

  // Resets the eight sections to their defaults.
  void Reset();

  TConfigSessionData* Session() { return &fSession; }
  const TConfigSessionData* Session() const { return &fSession; }
  TConfigFTP* FTP() const { return fFTP; }
  TConfigSyntaxHighlighting* SyntaxHighlighting() const { return fSyntaxHighlighting; }
  TConfigMessaging* Messaging() const { return fMessaging; }
  TConfigLogging* Logging() const { return fLogging; }
  TConfigWindow* Window() const { return fWindow; }
  TConfigDevice* Device() const { return fDevice; }
  TConfigScripting* Scripting() const { return fScripting; }
  TConfigApplication* Application() const { return fApplication; }
  const TConfigManagerList& ManagerList() const { return fManagerList; }

  TConfigManagerWriteEvent OnWrite;

 private:
  template <typename T>
  T* AddSection();

  TConfigManagerList fManagerList;
  TConfigSessionData fSession;
  TConfigFTP* fFTP = nullptr;
  TConfigSyntaxHighlighting* fSyntaxHighlighting = nullptr;
  TConfigMessaging* fMessaging = nullptr;
  TConfigLogging* fLogging = nullptr;
  TConfigWindow* fWindow = nullptr;
  TConfigDevice* fDevice = nullptr;
  TConfigScripting* fScripting = nullptr;
  TConfigApplication* fApplication = nullptr;
};
