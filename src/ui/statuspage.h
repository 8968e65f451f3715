#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;
class TPixmoraClass;
struct TStatusLogItem;

// The status page: the status log (newest last, an icon by kind, word-wrapped)
// and the message queue with its delete and show-log buttons.
class TStatusPage : public QWidget {
  Q_OBJECT
 public:
  explicit TStatusPage(TPixmoraClass& AEngine, QWidget* AParent = nullptr);

  // Appends one log line (the engine tells of each).
  void AddLogItem(const TStatusLogItem& AItem);
  // Refills the log from the engine's list.
  void ReloadLog();
  // Refills the message queue list.
  void ReloadQueue();

  QListWidget& LogList() { return *fLog; }
  QListWidget& QueueList() { return *fQueue; }

 private:
  TPixmoraClass& fEngine;
  QListWidget* fLog;
  QListWidget* fQueue;
  QPushButton* fDelete;
};
