#include "messaging/messagequeue.h"

#include <QFile>
#include <algorithm>

#include "files/textfile.h"

bool TMessageQueue::Add(const QString& AText) {
  if (AText.isEmpty() || fEntries.size() >= Capacity) return false;
  fEntries.append(AText);
  return true;
}

int TMessageQueue::ClampIndex(qint64 AIndex) const {
  return int(std::clamp<qint64>(AIndex, 0, std::max<qint64>(fEntries.size() - 1, 0)));
}

QString TMessageQueue::Read(qint64 AIndex) const {
  if (fEntries.isEmpty()) return QString();
  return fEntries.at(ClampIndex(AIndex));
}

QString TMessageQueue::Take(qint64 AIndex) {
  if (fEntries.isEmpty()) return QString();
  return fEntries.takeAt(ClampIndex(AIndex));
}

bool TMessageQueue::RemoveAt(int AIndex) {
  if (AIndex < 0 || AIndex >= fEntries.size()) return false;
  fEntries.removeAt(AIndex);
  return true;
}

bool TMessageQueue::Load(const QString& AFilename) {
  fEntries.clear();
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly)) return false;
  LoadFromBytes(TTextFile::ReadAtMost(file, MaxFileSize));
  return true;
}

void TMessageQueue::LoadFromBytes(const QByteArray& AContent) {
  fEntries = TTextFile::SplitLines(AContent.left(MaxFileSize));
  // The file is ours, but it may have been edited: past the capacity nothing is kept.
  if (fEntries.size() > Capacity) fEntries.resize(Capacity);
}

bool TMessageQueue::Write(const QString& AFilename, QString& AErrorMessage) const {
  return TTextFile::WriteLines(AFilename, fEntries, AErrorMessage);
}
