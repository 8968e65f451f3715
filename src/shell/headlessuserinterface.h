#pragma once

#include <QStringList>
#include <functional>

#include "platform/userinterface.h"

// The front-end of a run without windows: every message box becomes a status-log
// line and a line on standard error, and the caller's safe answer is taken.
class THeadlessUserInterface : public TUserInterface {
 public:
  using TStatusLogCallback =
      std::function<void(const QString& ASource, const QString& AMessage, TLogInterfaceEntryKind)>;

  explicit THeadlessUserInterface(TStatusLogCallback AStatusLog = nullptr,
                                  bool AWriteStandardError = true)
      : fStatusLog(std::move(AStatusLog)), fWriteStandardError(AWriteStandardError) {}

  TMessageBoxResult MessageBox(const QString& ACaption, const QString& AText,
                               TMessageBoxButtons AButtons, TMessageBoxIcon AIcon,
                               TMessageBoxResult ASafeAnswer) override;
  void StatusLog_Add(const QString& ASource, const QString& AMessage,
                     TLogInterfaceEntryKind AKind) override;
  void Notice(const QString& AText) override;

  // Every box shown so far, as "caption: text" (tests and the command-line tool).
  const QStringList& Messages() const { return fMessages; }

 private:
  TStatusLogCallback fStatusLog;
  bool fWriteStandardError;
  QStringList fMessages;
};
