#pragma once

#include <QString>
#include <QStringList>

class TOutputDevice;

// The custom characters of the current screen: the set sent to the display's
// character generator, the file a script loaded, the animation state, the
// default character set the preview draws text with, and how they are sent.
// Lines are custom-character definitions: identifier, "#", then "0"/"1" bits,
// eight per pixel row.
class TCustomCharacters {
 public:
  // The bits of one definition cover at most 8 × 8 pixels.
  static constexpr int PatternSide = 8;
  // The highest custom-character position there is (a device has at most
  // TOutputDevice::MaxCustomCharCount); a script naming one beyond it changes
  // nothing.
  static constexpr int MaxPosition = 255;
  // The highest line of a loaded file a script can copy from.
  static constexpr int MaxFileIndex = 65535;
  // Animation calls one frame can make; further calls step nothing.
  static constexpr int MaxAnimationSlots = 256;

  // The set of the current screen; index = custom-character position.
  QStringList CustomCharStore;
  // The lines of the file a script loaded last.
  QStringList LoadedCustomChars;
  // The single line read for an animation step.
  QStringList AnimFrameScratch;
  // Positions the animation built-in claimed this frame (decimal texts).
  QStringList LockedPositions;
  // Three entries per animation call slot: frame to show, frame sent, delay counter.
  QStringList AnimState;
  // Positions the store built-in changed this frame (decimal texts).
  QStringList ChangedCustomChars;
  // The default character set: bit data and identifiers, entry by entry.
  QStringList CharSetPatterns;
  QStringList CharSetNames;
  // A script stored custom characters: from now on every frame sends the changed ones.
  bool CustomCharsRewrite = false;
  // Load and send the screen's custom characters at the end of the next frame.
  bool ReloadCustomChars = false;
  // The user's script folder, the base of the files scripts name.
  QString ScriptFolder;

  void SetOutputDevice(TOutputDevice* ADevice) { fDevice = ADevice; }
  TOutputDevice* OutputDevice() const { return fDevice; }

  // The identifier (up to the last "#") and the bit data (after it) of a line.
  static QString GetCCharID(const QString& ALine);
  static QString GetCCharData(const QString& ALine);

  // Sends ASource's definitions: AChar -1 all from position 0, else entry AChar
  // as position AStartPosition.
  void WriteCharsToLCD(QStringList& ASource, int AChar, int AStartPosition);
  // Loads a character file into AStore (entries replaced line by line, locked
  // positions kept) and sends the store when AWriteToLCD.
  void LoadSpecChars(const QString& AFilename, QStringList& AStore, bool AWriteToLCD,
                     const QString& ARoot, const QStringList* ALockedPositions, bool AClear);
  // AStore becomes line AIndex of the file alone; false when there is no such line.
  static bool LoadSpecOneChar(const QString& AFilename, QStringList& AStore, const QString& ARoot,
                              int AIndex);
  // The bit data of every line into AStore (emptied first) and the identifiers
  // appended to AIds.
  static void LoadSpecCharsEx(const QString& AFilename, QStringList& AStore, QStringList& AIds,
                              const QString& ARoot);
  // Copies ASource[AStartPosition..AEndPosition] to ADestination from ADestinationPosition.
  static void MergeCustomChars(const QStringList& ASource, QStringList& ADestination,
                               int ADestinationPosition, int AStartPosition, int AEndPosition);

  // The end of a frame: the screen's own characters when a reload is due (with
  // ACharacterFile relative to ARoot), else the positions scripts changed.
  void SendFrameChanges(const QString& ACharacterFile, const QString& ARoot);
  // The character code that shows custom character APosition.
  QChar CharacterOf(int APosition);
  // Empties the per-screen lists when a screen is entered (the store only when
  // no transition starts).
  void ResetForScreen(bool ATransitionStarts);
  // Empties the per-frame lists at the start of a composition.
  void ResetForFrame();

  // The file a character-file name stands for, resolved against ARoot.
  static QString LocateFile(const QString& AFilename, const QString& ARoot);

 private:
  TOutputDevice* fDevice = nullptr;
};
