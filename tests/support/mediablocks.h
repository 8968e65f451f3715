// Shared blocks of the media player written by a test itself, with the player
// window, under names private to the test process.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstring>
#include <memory>

#include "platform/localwindows.h"
#include "platform/sharedmemory.h"
#include "platform/winampdata.h"

// Lets a test play the media player: it creates the player's data and playlist blocks under names
// the code under test looks up, and opens a window of the player's class that answers shuffle and
// repeat queries.
class TTestMediaBlocks {
 public:
  // Private block names for this process (set before anything maps them).
  static void UsePrivateNames() {
    // The suffix is added to the block names, so it has to be set before any code maps a block.
    qputenv("PIXMORA_MEDIA_BLOCK_SUFFIX",
            QByteArray("-test-") + QByteArray::number(QCoreApplication::applicationPid()));
  }

  // Creates the data block and a playlist of AEntries records.
  bool Create(int32_t AEntries) {
    using namespace pixmora::platform;
    if (!fData.Create(WinAmpBlockName(WinAmpDataBlockName), sizeof(TWinAmpData))) return false;
    // plSize tells readers how many playlist records follow in the second block.
    Data().plSize = AEntries;
    return ResizePlayList(AEntries);
  }
  bool ResizePlayList(int32_t AEntries) {
    using namespace pixmora::platform;
    // The old playlist is closed first, so its name can be created again at the new size. A count
    // of zero or less leaves no playlist block and still succeeds.
    fPlayList.Close();
    if (AEntries <= 0) return true;
    return fPlayList.Create(WinAmpBlockName(WinAmpPlayListBlockName),
                            size_t(AEntries) * sizeof(TEntryData));
  }
  void Remove() {
    fData.Close();
    fPlayList.Close();
  }
  pixmora::platform::TWinAmpData& Data() {
    // Valid only after Create has succeeded.
    return *static_cast<pixmora::platform::TWinAmpData*>(fData.Data());
  }
  pixmora::platform::TEntryData& Entry(int AIndex) {
    // AIndex must be below the entry count passed to Create or ResizePlayList.
    return static_cast<pixmora::platform::TEntryData*>(fPlayList.Data())[AIndex];
  }

  // The player window; shuffle and repeat answer from and switch Shuffle and Repeat.
  bool OpenWindow() {
    using namespace pixmora::platform;
    fWindow = std::make_unique<TLocalWindow>(QString::fromLatin1(WinAmpWindowClass),
                                             QStringLiteral("Test player"),
                                             [this](const TWindowMessage& AMessage) -> int64_t {
                                               // Only WM_USER messages are answered. LParam selects
                                               // the query, and any other message or query returns
                                               // 0.
                                               if (AMessage.Message != WM_USER) return 0;
                                               switch (AMessage.LParam) {
                                                 case wqGetShuffle:
                                                   return Shuffle ? 1 : 0;
                                                 case wqGetRepeat:
                                                   return Repeat ? 1 : 0;
                                                 case wqSetShuffle:
                                                   // Only a WParam of exactly 1 switches the flag on,
                                                   // and any other value switches it off.
                                                   Shuffle = AMessage.WParam == 1;
                                                   return 0;
                                                 case wqSetRepeat:
                                                   Repeat = AMessage.WParam == 1;
                                                   return 0;
                                                 default:
                                                   return 0;
                                               }
                                             });
    QString error;
    return fWindow->Create(error);
  }
  void CloseWindow() { fWindow.reset(); }

  static void SetText(char16_t* AField, size_t ACapacity, const QString& AText) {
    // The whole field is zeroed first, then at most ACapacity units are copied. A text that fills
    // the field keeps no terminating zero.
    std::memset(AField, 0, ACapacity * sizeof(char16_t));
    std::memcpy(AField, AText.utf16(), size_t(std::min<qsizetype>(AText.size(), ACapacity)) * 2);
  }
  template <size_t N>
  static void SetText(char16_t (&AField)[N], const QString& AText) {
    SetText(AField, N, AText);
  }
  template <size_t N>
  static void SetBytes(char (&AField)[N], const QByteArray& ABytes) {
    // Works like SetText on bytes: zero the field, then copy at most N bytes.
    std::memset(AField, 0, N);
    std::memcpy(AField, ABytes.constData(), size_t(std::min<qsizetype>(ABytes.size(), N)));
  }

  // Shared with the window's handler, so a test can set them or read back what the code under test
  // switched.
  bool Shuffle = false;
  bool Repeat = false;

 private:
  pixmora::platform::TSharedMemory fData;
  pixmora::platform::TSharedMemory fPlayList;
  std::unique_ptr<pixmora::platform::TLocalWindow> fWindow;
};
