#include "platform/winampdatastorage.h"

#include <cstring>

#include "platform/localwindows.h"

namespace pixmora::platform {

namespace {

// PlSize as the block says it, or -1 when it is out of range.
int32_t PlayListSize(const TWinAmpData& AData) {
  const int32_t size = AData.plSize;
  if (size < 0 || size > TWinAmpDataStorage::MaxPlayListEntries) return -1;
  return size;
}

}  // namespace

QString WinAmpBlockName(const char* ABase) {
  QString suffix;
  for (const QChar c : qEnvironmentVariable("PIXMORA_MEDIA_BLOCK_SUFFIX")) {
    if (suffix.size() >= MaxBlockSuffixLength) break;
    if (c.isLetterOrNumber() && c.unicode() < 128)
      suffix += c;
    else if (c == u'-' || c == u'_')
      suffix += c;
  }
  return QString::fromLatin1(ABase) + suffix;
}

bool TWinAmpDataStorage::Map() {
  Close();
  if (!hData.OpenReadOnly(WinAmpBlockName(WinAmpDataBlockName), sizeof(TWinAmpData))) return false;
  const auto* data = static_cast<const TWinAmpData*>(hData.Data());
  const int32_t entries = PlayListSize(*data);
  if (entries < 0) {
    Close();
    return false;
  }
  // An empty playlist needs no mapping (a mapping of no bytes does not exist).
  if (entries > 0 && !hPlayList.OpenReadOnly(WinAmpBlockName(WinAmpPlayListBlockName),
                                             size_t(entries) * sizeof(TEntryData))) {
    Close();
    return false;
  }
  fData = data;
  fPlayList = static_cast<const TEntryData*>(hPlayList.Data());
  fMappedEntries = fPlayList ? entries : 0;
  FSuccessfullyMapped = true;
  return true;
}

void TWinAmpDataStorage::Close() {
  hPlayList.Close();
  hData.Close();
  fData = nullptr;
  fPlayList = nullptr;
  fMappedEntries = 0;
  FSuccessfullyMapped = false;
}

bool TWinAmpDataStorage::Intact() const {
  if (!hData.Intact()) return false;
  if (fPlayList && !hPlayList.Intact()) return false;
  const int32_t entries = PlayListSize(*fData);
  return entries >= 0 && entries <= fMappedEntries;
}

bool TWinAmpDataStorage::Available() {
  if (FSuccessfullyMapped && !Intact()) Close();
  if (!FSuccessfullyMapped && !Map()) return false;
  return GetWinAmpHandle();
}

const TEntryData* TWinAmpDataStorage::PlayListEntry(int32_t AIndex) const {
  if (!FSuccessfullyMapped) return nullptr;
  const int32_t entries = PlayListSize(*fData);
  if (AIndex >= 0 && AIndex < entries && AIndex < fMappedEntries) return fPlayList + AIndex;
  return &fData->tData;
}

bool TWinAmpDataStorage::GetData(TWinAmpData& AData) const {
  if (!FSuccessfullyMapped) return false;
  std::memcpy(&AData, fData, sizeof(TWinAmpData));
  return true;
}

bool TWinAmpDataStorage::GetPlayListEntry(int32_t AIndex, TEntryData& AEntry) const {
  const TEntryData* entry = PlayListEntry(AIndex);
  if (!entry) return false;
  std::memcpy(&AEntry, entry, sizeof(TEntryData));
  return true;
}

bool TWinAmpDataStorage::GetWinAmpHandle() {
  return !FindLocalWindows(QString::fromLatin1(WinAmpWindowClass), QString()).empty();
}

bool TWinAmpDataStorage::Query(int64_t ALParam) {
  TWindowMessage message;
  message.Message = WM_USER;
  message.WParam = 0;
  message.LParam = ALParam;
  int64_t answer = 0;
  return SendLocalWindowMessage(QString::fromLatin1(WinAmpWindowClass), QString(), message, answer,
                                QueryTimeout) == smrAnswered &&
         answer == 1;
}

void TWinAmpDataStorage::Command(int64_t ALParam, bool AValue) {
  TWindowMessage message;
  message.Message = WM_USER;
  message.WParam = AValue ? 1 : 0;
  message.LParam = ALParam;
  int64_t answer = 0;
  SendLocalWindowMessage(QString::fromLatin1(WinAmpWindowClass), QString(), message, answer,
                         QueryTimeout);
}

}  // namespace pixmora::platform
