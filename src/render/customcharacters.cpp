/*
 * Reads custom-character lines, each an optional ID, '#' and a row-major string of '0' and '1' on
 * an 8-wide grid, into string lists, and sends the patterns to the output device. SendFrameChanges
 * either reloads the whole file once after ResetForScreen has set the reload flag, or resends only
 * the positions changed in the frame; ResetForFrame clears the locks and changes that frame used.
 * MergeCustomChars copies ranges between lists, padding with zero patterns.
 */
#include "render/customcharacters.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "device/outputdevice.h"
#include "files/pathrules.h"
#include "files/textfile.h"

namespace {

// The zero pattern for slots merged from other files: a full 8 × 8 definition.
const int MergedZeroPatternLength = TCustomCharacters::PatternSide * TCustomCharacters::PatternSide;

// A missing path or a directory returns false without reading, and the reader's message is
// dropped.
bool ReadLines(const QString& AFilename, QStringList& ALines) {
  if (!QFileInfo(AFilename).isFile()) return false;
  QString message;
  return TTextFile::ReadLines(AFilename, ALines, message);
}

}  // namespace

QString TCustomCharacters::GetCCharID(const QString& ALine) {
  // The last '#' splits the line, so "a#b#0101" gives the ID "a#b" and the data "0101"; a line
  // without '#' has an empty ID and is all data.
  const qsizetype hash = ALine.lastIndexOf(QLatin1Char('#'));
  return hash >= 0 ? ALine.left(hash) : QString();
}

QString TCustomCharacters::GetCCharData(const QString& ALine) {
  const qsizetype hash = ALine.lastIndexOf(QLatin1Char('#'));
  return hash >= 0 ? ALine.mid(hash + 1) : ALine;
}

QString TCustomCharacters::LocateFile(const QString& AFilename, const QString& ARoot) {
  const QString filename = ToInternalPath(AFilename);
  return GetFileDirectory(filename, ARoot, false) + SeperateFilenameFromPath(filename);
}

void TCustomCharacters::WriteCharsToLCD(QStringList& ASource, int AChar, int AStartPosition) {
  if (!fDevice) return;
  const TControllerInterfaceResolution cell = fDevice->TextModeCharacterResolution();
  const int width = int(cell.Width);
  const int height = int(cell.Height);
  // Nothing is sent without a device, with an empty list, with AChar past the end or with an empty
  // cell.
  if (ASource.isEmpty() || AChar >= ASource.size() || width * height == 0) return;

  // One pixel buffer serves every character, and the record points into it, so each send carries
  // the pattern just written.
  std::vector<uint8_t> pixels(size_t(width) * size_t(height), 0);
  TControllerInterfaceCustomChar record{sizeof(TControllerInterfaceCustomChar),
                                        uint32_t(AStartPosition), cell.Width, cell.Height,
                                        pixels.data()};
  const int first = AChar < 0 ? 0 : AChar;
  int last = AChar < 0 ? int(ASource.size()) - 1 : AChar;

  // The store is padded to the device's slots, but only what it held is sent.
  const int count = int(fDevice->CustomCharCount());
  while (ASource.size() < count) ASource.append(QString(width * height, QLatin1Char('0')));
  // The padding changes the caller's list, but last was taken before it; for example 5 lines on an
  // 8-slot device are padded to 8, and slots 0..4 are sent.
  last = std::min(last, count - 1);

  // Only the 8 × 8 overlap is copied, the rest of a larger cell stays 0; bits step by 8 and pixels
  // by the width, so with a width of 5, row 1, column 2 is bit 10 and pixel 7.
  const int rows = std::min(PatternSide, height);
  const int columns = std::min(PatternSide, width);
  for (int c = first; c <= last; ++c) {
    const QString data = GetCCharData(ASource.at(c));
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < columns; ++k) {
        const int index = r * PatternSide + k;
        pixels[size_t(r * width + k)] = index < data.size() && data.at(index) == QLatin1Char('1');
      }
    fDevice->SendCustomChar(record);
    // Each character goes to the next device position.
    ++record.Position;
  }
}

void TCustomCharacters::LoadSpecChars(const QString& AFilename, QStringList& AStore,
                                      bool AWriteToLCD, const QString& ARoot,
                                      const QStringList* ALockedPositions, bool AClear) {
  const QString file = LocateFile(AFilename, ARoot);
  // Without clearing, the file overwrites lines from 0 on except locked positions; lines past the
  // store's end are appended even when locked.
  if (AClear) AStore.clear();
  QStringList lines;
  if (AFilename.isEmpty() || !ReadLines(file, lines)) return;
  for (int n = 0; n < lines.size(); ++n) {
    if (n >= AStore.size())
      AStore.append(lines.at(n));
    else if (!ALockedPositions || !ALockedPositions->contains(QString::number(n)))
      AStore[n] = lines.at(n);
  }
  // Sends the whole store, including any lines kept from before.
  if (AWriteToLCD) WriteCharsToLCD(AStore, -1, 0);
}

bool TCustomCharacters::LoadSpecOneChar(const QString& AFilename, QStringList& AStore,
                                        const QString& ARoot, int AIndex) {
  // The store is cleared even when the read fails.
  AStore.clear();
  QStringList lines;
  if (!ReadLines(LocateFile(AFilename, ARoot), lines)) return false;
  if (AIndex < 0 || AIndex >= lines.size()) return false;
  AStore.append(lines.at(AIndex));
  return true;
}

void TCustomCharacters::LoadSpecCharsEx(const QString& AFilename, QStringList& AStore,
                                        QStringList& AIds, const QString& ARoot) {
  AStore.clear();
  const QString filename = ToInternalPath(AFilename);
  QStringList lines;
  if (!ReadLines(GetFileDirectory(filename, ARoot, true) + SeperateFilenameFromPath(filename),
                 lines))
    return;
  // AIds is appended to without being cleared.
  for (const QString& line : lines) {
    AStore.append(GetCCharData(line));
    AIds.append(GetCCharID(line));
  }
}

void TCustomCharacters::MergeCustomChars(const QStringList& ASource, QStringList& ADestination,
                                         int ADestinationPosition, int AStartPosition,
                                         int AEndPosition) {
  const QString zero(MergedZeroPatternLength, QLatin1Char('0'));
  // Positions outside 0..MaxPosition, or an end past MaxFileIndex, leave the destination
  // unchanged.
  if (ADestinationPosition < 0 || ADestinationPosition > MaxPosition || AEndPosition > MaxFileIndex)
    return;
  while (ADestination.size() <= ADestinationPosition) ADestination.append(zero);
  // The destination is grown to position + end + 1 lines before the source is checked; position 4
  // with end 3 gives at least 8 lines.
  while (ADestination.size() <= qsizetype(ADestinationPosition) + qMax(AEndPosition, 0))
    ADestination.append(zero);
  const int lastIndex = int(ASource.size()) - 1;
  const int start = std::clamp(AStartPosition, 0, std::max(lastIndex, 0));
  const int end = std::min(AEndPosition, lastIndex);
  if (ASource.isEmpty() || end < start) return;
  for (int i = start; i <= end; ++i) {
    const qsizetype target = qsizetype(ADestinationPosition) + (i - start);
    while (ADestination.size() <= target) ADestination.append(zero);
    ADestination[target] = ASource.at(i);
  }
}

void TCustomCharacters::SendFrameChanges(const QString& ACharacterFile, const QString& ARoot) {
  // A reload takes precedence, and the changed positions are sent only when none is pending.
  if (ReloadCustomChars) {
    LoadSpecChars(ACharacterFile, CustomCharStore, true, ARoot, &LockedPositions, false);
    ReloadCustomChars = false;
  } else if (CustomCharsRewrite) {
    for (const QString& position : ChangedCustomChars) {
      // Each changed position is sent to the device slot of the same number; text that is not a
      // number reads as 0.
      const int n = position.toInt();
      WriteCharsToLCD(CustomCharStore, n, n);
    }
  }
}

QChar TCustomCharacters::CharacterOf(int APosition) {
  const uint32_t position = uint32_t(APosition);
  // Without a device the position itself is the code.
  const uint32_t code = fDevice ? fDevice->TranslateCustomCharPosition(position) : position;
  return QChar(char16_t(code));
}

void TCustomCharacters::ResetForScreen(bool ATransitionStarts) {
  // During a transition the store is kept and not reloaded; the animation state is cleared in both
  // cases.
  if (!ATransitionStarts) {
    CustomCharStore.clear();
    ReloadCustomChars = true;
  }
  AnimState.clear();
  AnimFrameScratch.clear();
}

void TCustomCharacters::ResetForFrame() {
  LockedPositions.clear();
  ChangedCustomChars.clear();
}
