#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The queue of texts other programs sent for the display, oldest first. It
// holds at most Capacity entries and never takes an empty text; duplicates are
// allowed. Scripts read it, the status page lists it, and messages.dat keeps
// it across restarts: one entry per line (UTF-8, CR LF); an entry holding a
// line break is written as EscapePrefix followed by the text with "\\", "\r"
// and "\n" standing for a backslash, CR and LF, so it comes back as one.
class TMessageQueue {
 public:
  // Messages beyond this many are refused until scripts take some.
  static constexpr int Capacity = 255;
  // messages.dat is read up to this size; 255 lines of a long TCP line each fit.
  static constexpr qsizetype MaxFileSize = qsizetype(Capacity) * (64 * 1024 + 2);

  static inline const QString EscapePrefix = QStringLiteral("\\~");

  // False (and nothing stored) for an empty text or a full queue.
  bool Add(const QString& AText);
  int Count() const { return int(fEntries.size()); }
  bool IsEmpty() const { return fEntries.isEmpty(); }
  const QStringList& Entries() const { return fEntries; }
  // The index rule of the reading built-ins: below 0 counts as the first
  // entry, beyond the end as the last. The queue must not be empty.
  int ClampIndex(qint64 AIndex) const;
  // The entry at AIndex (clamped); Take removes it. Empty for an empty queue.
  QString Read(qint64 AIndex) const;
  QString Take(qint64 AIndex);
  bool RemoveAt(int AIndex);
  void Clear();

  // Replaces the queue with the lines of AFilename (every line, in order, up
  // to Capacity); false, with the queue empty, when the file cannot be read.
  bool Load(const QString& AFilename);
  // The same from the file's bytes.
  void LoadFromBytes(const QByteArray& AContent);
  // Writes the queue, one entry per line, replacing the file only when complete.
  // The file is readable by the user only: it holds what others sent.
  bool Write(const QString& AFilename, QString& AErrorMessage) const;
  // The line an entry is stored as, and back.
  static QString EntryToLine(const QString& AEntry);
  static QString LineToEntry(const QString& ALine);

  // Called after every change of the entries.
  std::function<void()> OnChanged;

 private:
  void Changed() {
    if (OnChanged) OnChanged();
  }

  QStringList fEntries;
};
