#include "engine/statuslog.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include "config/configbase.h"
#include "platform/addressmasking.h"
#include "platform/filewriting.h"

void TStatusLog::Add(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind) {
  Add(TStatusLogItem{QDateTime::currentDateTime(), AKind, ASource, AText});
}

namespace {

// The longest text and source an entry keeps: a program sending log entries
// by window message cannot make the list hold more than StatusLogCapacity
// times this. Longer texts are cut with a note.
constexpr qsizetype MaxEntryLength = 2048;
// The largest status.txt; one older file of this size is kept besides
// ("status.txt.1").
constexpr int64_t MaxLogFileSize = 8 * 1024 * 1024;

// The log file that could not be written at its last attempt, and why; a
// new failure is said once in the list.
struct TFileFailure {
  QString Filename;
  QString Reason;
};
TFileFailure& FileFailure() {
  static TFileFailure failure;
  return failure;
}

QString Bounded(const QString& AText) {
  if (AText.size() <= MaxEntryLength) return AText;
  return AText.left(MaxEntryLength) +
         QStringLiteral(" … (%1 more characters left out)").arg(AText.size() - MaxEntryLength);
}

}  // namespace

void TStatusLog::Add(const TStatusLogItem& AItem) {
  // Long texts are cut, and an address never shows its password.
  TStatusLogItem item = AItem;
  item.Text = pixmora::platform::MaskPasswords(Bounded(AItem.Text));
  item.Source = pixmora::platform::MaskPasswords(Bounded(AItem.Source));
  const auto append = [this](const TStatusLogItem& AEntry) {
    fItems.push_back(AEntry);
    while (fItems.size() > static_cast<size_t>(StatusLogCapacity)) fItems.pop_front();
    if (OnAdded) OnAdded(fItems.back());
  };
  if (fConfig && fConfig->Logging()->Enabled()) {
    const QString filename = LogFilename();
    const bool wasFailing = !filename.isEmpty() && FileFailure().Filename == filename;
    AppendToFile(item);
    if (!wasFailing && !filename.isEmpty() && FileFailure().Filename == filename)
      append(TStatusLogItem{
          item.TimeStamp, ekError, QString(),
          QStringLiteral("The status log cannot be saved: ") + FileFailure().Reason});
  }
  append(item);
}

QString TStatusLog::LogFilename() const {
  if (!fConfig || fConfig->Session()->Path.UserSpecific.Log.isEmpty()) return {};
  return QDir(fConfig->Session()->Path.UserSpecific.Log).filePath(StatusLogFilename);
}

QString TStatusLog::GetFormattedLog(const TStatusLogItem& AItem) {
  QString result = QLocale::system().toString(AItem.TimeStamp, QLocale::ShortFormat);
  result += QStringLiteral("\r\n");
  const QString source = AItem.Source.trimmed();
  if (!source.isEmpty()) result += source + QStringLiteral("\r\n");
  return result + AItem.Text.trimmed();
}

QString TStatusLog::KindWord(TLogInterfaceEntryKind AKind) {
  switch (AKind) {
    case ekInfo:
      return QStringLiteral("Info");
    case ekAttention:
      return QStringLiteral("Attention");
    case ekError:
      return QStringLiteral("Error");
    default:
      return QStringLiteral("Unknown");
  }
}

QString TStatusLog::FileLine(const TStatusLogItem& AItem) {
  // Fixed formats, independent of the user's locale, so the file can be parsed.
  const QLocale c = QLocale::c();
  return KindWord(AItem.Kind) + u'\t' + c.toString(AItem.TimeStamp.date(), u"dd.MM.yy") + u'\t' +
         c.toString(AItem.TimeStamp.time(), u"HH.mm.ss") + u'\t' + AItem.Text;
}

void TStatusLog::AppendToFile(const TStatusLogItem& AItem) const {
  const QString filename = LogFilename();
  if (filename.isEmpty()) return;
  // A file that cannot be written (a full disk, a read-only folder) is
  // skipped: logging never fails towards its caller.
  QString error;
  if (pixmora::platform::AppendToLogFile(
          filename, (FileLine(AItem) + QStringLiteral("\r\n")).toUtf8(), MaxLogFileSize, error)) {
    if (FileFailure().Filename == filename) FileFailure() = {};
  } else {
    FileFailure() = {filename, error};
  }
}
