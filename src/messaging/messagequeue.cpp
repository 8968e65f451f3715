/*
 * Keeps a bounded, ordered list of received texts and stores it in messages.dat, one line per
 * entry. Add, Take, Clear and RemoveAt call OnChanged only when the entries really change, while
 * Load and LoadFromBytes replace the list without calling it. Write escapes each entry through
 * EntryToLine, and loading reverses this through LineToEntry after the line count is cut to
 * Capacity.
 */
#include "messaging/messagequeue.h"

#include <QFile>
#include <algorithm>

#include "files/textfile.h"
#include "platform/filewriting.h"

bool TMessageQueue::Add(const QString& AText) {
  if (AText.isEmpty() || fEntries.size() >= Capacity) return false;
  fEntries.append(AText);
  Changed();
  return true;
}

int TMessageQueue::ClampIndex(qint64 AIndex) const {
  // With three entries, -5 gives 0 and 10 gives 2; on an empty queue the range is 0..0, so the
  // result is always 0.
  return int(std::clamp<qint64>(AIndex, 0, std::max<qint64>(fEntries.size() - 1, 0)));
}

QString TMessageQueue::Read(qint64 AIndex) const {
  if (fEntries.isEmpty()) return QString();
  return fEntries.at(ClampIndex(AIndex));
}

QString TMessageQueue::Take(qint64 AIndex) {
  if (fEntries.isEmpty()) return QString();
  const QString entry = fEntries.takeAt(ClampIndex(AIndex));
  Changed();
  return entry;
}

void TMessageQueue::Clear() {
  // Clearing an empty queue does not notify, so no save is scheduled.
  if (fEntries.isEmpty()) return;
  fEntries.clear();
  Changed();
}

bool TMessageQueue::RemoveAt(int AIndex) {
  if (AIndex < 0 || AIndex >= fEntries.size()) return false;
  fEntries.removeAt(AIndex);
  Changed();
  return true;
}

bool TMessageQueue::Load(const QString& AFilename) {
  // Cleared before opening, so a missing or unreadable file leaves an empty queue.
  fEntries.clear();
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly)) return false;
  LoadFromBytes(TTextFile::ReadAtMost(file, MaxFileSize));
  return true;
}

void TMessageQueue::LoadFromBytes(const QByteArray& AContent) {
  // Bytes passed in directly are cut to MaxFileSize as well.
  fEntries = TTextFile::SplitLines(AContent.left(MaxFileSize));
  // The file is ours, but it may have been edited: past the capacity nothing is kept.
  if (fEntries.size() > Capacity) fEntries.resize(Capacity);
  // Unescaping happens after the cut, so at most Capacity lines are decoded.
  for (QString& entry : fEntries) entry = LineToEntry(entry);
}

bool TMessageQueue::Write(const QString& AFilename, QString& AErrorMessage) const {
  QStringList lines;
  lines.reserve(fEntries.size());
  for (const QString& entry : fEntries) lines.append(EntryToLine(entry));
  return pixmora::platform::WriteWholeFile(AFilename, TTextFile::JoinLines(lines), AErrorMessage,
                                           pixmora::platform::PrivateFileMode);
}

QString TMessageQueue::EntryToLine(const QString& AEntry) {
  // A text that starts with EscapePrefix is escaped too; otherwise reading it back would unescape
  // it.
  const bool plain =
      !AEntry.contains(u'\r') && !AEntry.contains(u'\n') && !AEntry.startsWith(EscapePrefix);
  if (plain) return AEntry;
  QString line = EscapePrefix;
  line.reserve(EscapePrefix.size() + AEntry.size() + 8);
  for (const QChar c : AEntry) {
    // "a\nb" with a real LF is stored as \~a\nb, a backslash and 'n'; doubling a real backslash
    // keeps a literal "\n" apart from a line break.
    if (c == u'\\')
      line += QStringLiteral("\\\\");
    else if (c == u'\r')
      line += QStringLiteral("\\r");
    else if (c == u'\n')
      line += QStringLiteral("\\n");
    else
      line += c;
  }
  return line;
}

QString TMessageQueue::LineToEntry(const QString& ALine) {
  if (!ALine.startsWith(EscapePrefix)) return ALine;
  QString entry;
  entry.reserve(ALine.size());
  for (qsizetype i = EscapePrefix.size(); i < ALine.size(); ++i) {
    const QChar c = ALine.at(i);
    // A single backslash at the end of the line is kept as it is.
    if (c != u'\\' || i + 1 >= ALine.size()) {
      entry += c;
      continue;
    }
    const QChar next = ALine.at(++i);
    // Any other escaped character stands for itself: "\x" gives "x" and "\\" gives "\".
    entry += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next;
  }
  return entry;
}
