#pragma once

#include <QString>

#include "pixmora/controller.h"

// What the engine asks of a front-end: modal message boxes, status-log lines and
// the program's own controls.
// The Qt front-end shows real dialogs; a headless run writes the text out and takes
// the answer that keeps the user's data safe, which every caller names.
enum TMessageBoxIcon { mbiError, mbiHint, mbiQuestion };
// mbbSaveDiscardCancel asks about unsaved changes: Yes saves, No discards,
// Cancel keeps everything as it is.
enum TMessageBoxButtons { mbbOK, mbbYesNo, mbbSaveDiscardCancel };
enum TMessageBoxResult { mbrOK, mbrYes, mbrNo, mbrCancel };

class TUserInterface {
 public:
  virtual ~TUserInterface() = default;

  // Shows a modal box; ASafeAnswer is what a front-end without a user answers.
  virtual TMessageBoxResult MessageBox(const QString& ACaption, const QString& AText,
                                       TMessageBoxButtons AButtons, TMessageBoxIcon AIcon,
                                       TMessageBoxResult ASafeAnswer) = 0;

  // A line for the status log.
  virtual void StatusLog_Add(const QString& ASource, const QString& AMessage,
                             TLogInterfaceEntryKind AKind) = 0;

  // The running program's own controls: the remote commands that hide the
  // window and end the program, the frames-per-second label and the run
  // button. A front-end without them ignores them.
  virtual void Minimize() {}
  virtual void Quit() {}
  virtual void ShowFrameRate(const QString& /*AText*/) {}
  virtual void RunStateChanged(bool /*ARunning*/) {}
  // Unread messages wait: AAlertRunning while the tray icon blinks, ABlink the
  // phase that shows the message icon. Ends with (false, false).
  virtual void IncomingMessageAlert(bool AAlertRunning, bool ABlink) {
    (void)AAlertRunning;
    (void)ABlink;
  }
  // The message queue changed (the status page lists it).
  virtual void MessageQueueChanged() {}
  // A note the user should read once, outside any dialog (what the first
  // start did). A run without windows writes it to standard error.
  virtual void Notice(const QString& /*AText*/) {}

  // Convenience forms.
  void ShowError(const QString& ACaption, const QString& AText) {
    MessageBox(ACaption, AText, mbbOK, mbiError, mbrOK);
  }
  void ShowHint(const QString& ACaption, const QString& AText) {
    MessageBox(ACaption, AText, mbbOK, mbiHint, mbrOK);
  }
  bool AskYesNo(const QString& ACaption, const QString& AText, bool ASafeAnswer) {
    return MessageBox(ACaption, AText, mbbYesNo, mbiQuestion, ASafeAnswer ? mbrYes : mbrNo) ==
           mbrYes;
  }
};
