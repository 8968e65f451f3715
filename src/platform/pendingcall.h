#pragma once

#include <QString>

namespace pixmora::platform {

// A note on disk for the time a call into a library that might never return
// (a controller's Init waiting for its hardware) runs. When the program is
// ended in the middle (the hard exit after a signal, a kill, a power cut),
// the note survives, and the next start reads it and says which library hung.
class TPendingCall {
 public:
  // Writes the note (when a file is set); ADescription names library and call.
  explicit TPendingCall(const QString& ADescription);
  // Removes the note: the call returned.
  ~TPendingCall();
  TPendingCall(const TPendingCall&) = delete;
  TPendingCall& operator=(const TPendingCall&) = delete;

  // Where the note is kept (the user's log folder); empty keeps none.
  static void SetFile(const QString& AFilename);
  static QString File();
  // The description of a call an earlier run never returned from, removed
  // from disk; empty when the last run ended cleanly.
  static QString TakeLeftOver();

  // The longest description kept and read back.
  static constexpr qsizetype MaxDescriptionLength = 4096;

 private:
  bool fWritten = false;
};

}  // namespace pixmora::platform
