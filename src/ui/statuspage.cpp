/*
 * Builds the status page: a vertical splitter with the log list above the message queue at a 3 to
 * 1 stretch, with the buttons wired to the engine. The log grows one item at a time through
 * AddLogItem, which trims it to the log's capacity, while ReloadLog and ReloadQueue rebuild the
 * lists from the engine's state. The delete button passes the selected row index to the engine, so
 * the queue list must keep the order of the engine's entries, which ReloadQueue gets by refilling
 * from Entries().
 */
#include "ui/statuspage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/pixmoraclass.h"
#include "engine/statuslog.h"
#include "messaging/messagecenter.h"
#include "messaging/messagequeue.h"

TStatusPage::TStatusPage(TPixmoraClass& AEngine, QWidget* AParent)
    : QWidget(AParent), fEngine(AEngine) {
  setObjectName(QStringLiteral("StatusPage"));
  fLog = new QListWidget;
  fLog->setObjectName(QStringLiteral("Status_Log"));
  fLog->setWordWrap(true);
  fLog->setTextElideMode(Qt::ElideNone);
  fLog->setAlternatingRowColors(true);
  fLog->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  fQueue = new QListWidget;
  fQueue->setObjectName(QStringLiteral("Status_MessageList"));
  fQueue->setWordWrap(true);
  fDelete = new QPushButton(tr("Delete message"));
  fDelete->setObjectName(QStringLiteral("Status_DeleteMessage"));
  auto* showLog = new QPushButton(tr("Open the log file"));
  showLog->setObjectName(QStringLiteral("Status_ShowLog"));

  auto* logBox = new QGroupBox(tr("Status log"));
  auto* logLayout = new QVBoxLayout(logBox);
  logLayout->addWidget(fLog);
  auto* queueBox = new QGroupBox(tr("Message queue"));
  auto* queueLayout = new QVBoxLayout(queueBox);
  queueLayout->addWidget(fQueue);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fDelete);
  buttons->addWidget(showLog);
  buttons->addStretch();
  queueLayout->addLayout(buttons);
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(logBox);
  splitter->addWidget(queueBox);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  // Deletes by row index; the list is reloaded only when the engine reports success, so a failed
  // delete leaves the list unchanged.
  connect(fDelete, &QPushButton::clicked, this, [this] {
    const int row = fQueue->currentRow();
    if (row >= 0 && fEngine.Messages().DeleteMessage(row)) ReloadQueue();
  });
  // Opens the log with the desktop's default handler, and only when a name is set and the file
  // exists.
  connect(showLog, &QPushButton::clicked, this, [this] {
    const QString filename = fEngine.StatusLog().LogFilename();
    if (!filename.isEmpty() && QFileInfo::exists(filename))
      QDesktopServices::openUrl(QUrl::fromLocalFile(filename));
  });
  // Delete is enabled only while a queue row is selected; it starts disabled because no row is
  // selected yet.
  connect(fQueue, &QListWidget::currentRowChanged, this,
          [this](int ARow) { fDelete->setEnabled(ARow >= 0); });
  fDelete->setEnabled(false);
}

void TStatusPage::AddLogItem(const TStatusLogItem& AItem) {
  // Error, attention and unknown get their own icons; any other kind keeps the information icon.
  QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
  if (AItem.Kind == ekError) icon = QStyle::SP_MessageBoxCritical;
  if (AItem.Kind == ekAttention) icon = QStyle::SP_MessageBoxWarning;
  if (AItem.Kind == ekUnknown) icon = QStyle::SP_MessageBoxQuestion;
  QString text = TStatusLog::GetFormattedLog(AItem);
  // Turns CRLF into LF so the word-wrapped item shows real line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* item = new QListWidgetItem(style()->standardIcon(icon), text);
  fLog->addItem(item);
  while (fLog->count() > TStatusLog::StatusLogCapacity) delete fLog->takeItem(0);
  fLog->scrollToBottom();
}

void TStatusPage::ReloadLog() {
  // Clears, then replays every engine item, so the capacity trim applies here too.
  fLog->clear();
  const TStatusLog& log = fEngine.StatusLog();
  for (int i = 0; i < log.Count(); ++i) AddLogItem(log.Item(i));
}

void TStatusPage::ReloadQueue() {
  fQueue->clear();
  for (const QString& message : fEngine.Messages().Queue().Entries()) fQueue->addItem(message);
  // Keeps the button in step with the selection after the refill.
  fDelete->setEnabled(fQueue->currentRow() >= 0);
}
