#pragma once

#include <QDateTime>
#include <QString>
#include <deque>
#include <functional>

#include "pixmora/controller.h"

class TConfigBase;

// One line of the status log.
struct TStatusLogItem {
  QDateTime TimeStamp;
  TLogInterfaceEntryKind Kind = ekUnknown;
  QString Source;  // may be empty
  QString Text;
};

// Everything noteworthy that happens at run time, oldest first, kept in memory
// for the status page and, while logging is switched on, appended to
// "status.txt" in the user's log folder. Adding never fails towards the caller.
class TStatusLog {
 public:
  // The status page shows the last entries; older ones are dropped beyond this.
  static constexpr int StatusLogCapacity = 1024;
  static inline const QString StatusLogFilename = QStringLiteral("status.txt");

  // Adds an entry stamped with the current local date and time.
  void Add(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind);
  // Adds an entry with a given time stamp (the clock of tests).
  void Add(const TStatusLogItem& AItem);
  // Empties the list; the file is left as it is.
  void Clear() { fItems.clear(); }

  int Count() const { return static_cast<int>(fItems.size()); }
  const TStatusLogItem& Item(int AIndex) const { return fItems.at(AIndex); }

  // The settings that decide whether entries also go to the file
  // (Logging.Enabled) and where it lives (the user's log folder). They are
  // asked at every entry, so a changed setting counts at once; without them
  // nothing is written.
  void SetConfiguration(const TConfigBase* AConfig) { fConfig = AConfig; }
  // The file in the user's log folder; empty without configuration.
  QString LogFilename() const;

  // Date and time in the locale's short format, CR LF, the trimmed source and
  // CR LF when there is one, then the trimmed text: what the status page shows.
  static QString GetFormattedLog(const TStatusLogItem& AItem);
  // "Info", "Attention", "Error" or "Unknown".
  static QString KindWord(TLogInterfaceEntryKind AKind);
  // The line of the file without its line end:
  // kind word TAB dd.mm.yy TAB hh.mm.ss TAB text.
  static QString FileLine(const TStatusLogItem& AItem);

  // After each entry (the status page scrolls to it).
  std::function<void(const TStatusLogItem& AItem)> OnAdded;

 private:
  void AppendToFile(const TStatusLogItem& AItem) const;

  std::deque<TStatusLogItem> fItems;
  const TConfigBase* fConfig = nullptr;
};
