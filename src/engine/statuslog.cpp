#include "engine/statuslog.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include "config/configbase.h"

void TStatusLog::Add(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind) {
  Add(TStatusLogItem{QDateTime::currentDateTime(), AKind, ASource, AText});
}

void TStatusLog::Add(const TStatusLogItem& AItem) {
  fItems.push_back(AItem);
  if (fConfig && fConfig->Logging()->Enabled()) AppendToFile(AItem);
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

void TStatusLog::AppendToFile(const TStatusLogItem& AItem) const {
  const QString filename = LogFilename();
  if (filename.isEmpty()) return;
  QFile file(filename);
  // An unwritable file is skipped: logging never fails towards its caller.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write((FileLine(AItem) + QStringLiteral("\r\n")).toUtf8());
}
