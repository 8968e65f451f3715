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

QString Bounded(const QString& AText) {
  if (AText.size() <= TStatusLog::MaxEntryLength) return AText;
  return AText.left(TStatusLog::MaxEntryLength) +
         QStringLiteral(" … (%1 more characters left out)")
             .arg(AText.size() - TStatusLog::MaxEntryLength);
}

}  // namespace

void TStatusLog::Add(const TStatusLogItem& AItem) {
  // Long texts are cut, and an address never shows its password.
  TStatusLogItem item = AItem;
  item.Text = pixmora::platform::MaskPasswords(Bounded(AItem.Text));
  item.Source = pixmora::platform::MaskPasswords(Bounded(AItem.Source));
  if (fConfig && fConfig->Logging()->Enabled()) AppendToFile(item);
  Append(item);
}

void TStatusLog::Append(const TStatusLogItem& AItem) {
  fItems.push_back(AItem);
  while (fItems.size() > static_cast<size_t>(StatusLogCapacity)) fItems.pop_front();
  if (OnAdded) OnAdded(fItems.back());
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

void TStatusLog::AppendToFile(const TStatusLogItem& AItem) {
  const QString filename = LogFilename();
  if (filename.isEmpty()) return;
  QString error;
  const bool written = pixmora::platform::AppendToLogFile(
      filename, (FileLine(AItem) + QStringLiteral("\r\n")).toUtf8(), MaxLogFileSize, error);
  // A file that cannot be written (a full disk, a read-only folder) is said
  // once in the list, and again only after it worked in between.
  if (written || fFileFailing) {
    fFileFailing = !written;
    return;
  }
  fFileFailing = true;
  Append(TStatusLogItem{AItem.TimeStamp, ekError, QString(),
                        QStringLiteral("The status log cannot be saved: ") + error});
}
