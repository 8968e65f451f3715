/*
 * Loads a plugin library, looks up its six known exports and wraps every call into them. Loading
 * runs with the library's folder as the current folder, and the previous one is restored
 * afterwards. The data call through GetDataEx and the CleanUpEx call exchange data through a
 * reused TExchange. CopyOut fills it with the picture and area list from the display buffer and
 * area table, the export runs, and CopyBack writes the picture back and re-adds the areas clamped
 * to the display. Text crosses the boundary as one byte per character in both directions.
 * Exceptions from the library are caught, so such a call yields an empty result.
 */
#include "plugins/plugin.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "config/configapplication.h"
#include "files/languagelist.h"
#include "render/displayareatable.h"
#include "render/displaybuffer.h"

namespace {

template <typename T>
T LookUp(pixmora::platform::LibraryHandle AHandle, const char* AName) {
  return reinterpret_cast<T>(pixmora::platform::GetLibrarySymbol(AHandle, AName));
}

// A library's rectangle brought onto the display: every corner inside it,
// corners ordered.
TDisplayBufferArea ClampArea(const TPluginArea& AArea, TConfigInfo AConfigInfo) {
  // With gLCDx 0, maxX is 0 instead of -1, which keeps std::clamp's lower bound no higher than its
  // upper bound.
  const int32_t maxX = std::max(int32_t(AConfigInfo.gLCDx) - 1, 0);
  const int32_t maxY = std::max(int32_t(AConfigInfo.gLCDy) - 1, 0);
  // On a 128 x 64 display, (200, -5, 10, 30) becomes (127, 0, 10, 30), and the swap then makes it
  // (10, 0, 127, 30).
  TDisplayBufferArea area{std::clamp(AArea.X1, 0, maxX), std::clamp(AArea.Y1, 0, maxY),
                          std::clamp(AArea.X2, 0, maxX), std::clamp(AArea.Y2, 0, maxY)};
  if (area.X1 > area.X2) std::swap(area.X1, area.X2);
  if (area.Y1 > area.Y2) std::swap(area.Y1, area.Y2);
  return area;
}

}  // namespace

QString PluginDataToText(const TPluginData& AData) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(AData.data);
  QString text;
  // Most results are a short text followed by zeros.
  const void* firstZero = std::memchr(bytes, 0, sizeof(AData.data));
  // If the first zero is at byte 10, 26 characters are reserved. A buffer with no zero reserves
  // 4096.
  text.reserve(firstZero ? static_cast<const unsigned char*>(firstZero) - bytes + 16 : 4096);
  // Every byte is scanned and zeros are skipped even in the middle, so the bytes "ab", 0, "cd"
  // give "abcd".
  for (size_t i = 0; i < sizeof(AData.data); ++i)
    if (bytes[i] != 0) text.append(QChar(char16_t(bytes[i])));
  return text;
}

QByteArray TextToPluginParameter(const QString& AText) {
  QByteArray bytes(AText.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char16_t c = AText.at(i).unicode();
    bytes[i] = c <= 0xFF ? char(c) : '?';
  }
  return bytes;
}

struct TPlugin::TExchange {
  TVRAMBitmap Bitmap;
  TAreas Areas;
  int32_t AreaCount = 0;
};

TPlugin::TPlugin(const QString& APluginDLL, const TScriptAddLogCallBack& AAddLogCallBack)
    : fResult(std::make_unique<TPluginData>()), fExchange(std::make_unique<TExchange>()) {
  const QFileInfo info(APluginDLL);
  fFilename = info.fileName();
  fPath = info.path() + u'/';
  QString previous;
  // The result of EnterFolder is not checked. The previous folder is restored after loading
  // whether or not the load succeeded.
  EnterFolder(previous);

  // errno is cleared first so that the logged code comes from this load only. It is read into
  // errorCode right after the call, before other calls can change it.
  errno = 0;
  fHandle = pixmora::platform::LoadDynamicLibrary(APluginDLL, &fLoadError);
  const int errorCode = errno;
  if (fHandle) {
    fGetData = LookUp<TPluginGetDataFunction>(fHandle, "GetData");
    fGetDataEx = LookUp<TPluginGetDataExFunction>(fHandle, "GetDataEx");
    fGetID = LookUp<TPluginGetIDFunction>(fHandle, "GetID");
    fCleanUp = LookUp<TPluginCleanUpFunction>(fHandle, "CleanUp");
    fCleanUpEx = LookUp<TPluginCleanUpExFunction>(fHandle, "CleanUpEx");
    fInit = LookUp<TPluginInitFunction>(fHandle, "Init");
  } else {
    fLoadError = fLoadError.trimmed();
    // The log line is the library path, then "Error code" with the number, then the loader's text,
    // joined with CRLF.
    if (AAddLogCallBack)
      AAddLogCallBack(LoaderLogSource,
                      (APluginDLL + QStringLiteral("\r\nError code ") + QString::number(errorCode) +
                       QStringLiteral("\r\n") + fLoadError)
                          .trimmed(),
                      ekError);
  }
  LeaveFolder(previous);
}

TPlugin::~TPlugin() {
  if (fHandle) pixmora::platform::FreeDynamicLibrary(fHandle);
}

void* TPlugin::Export(const QString& AName) const {
  if (!fHandle || AName.isEmpty()) return nullptr;
  return pixmora::platform::GetLibrarySymbol(fHandle, AName.toUtf8().constData());
}

bool TPlugin::EnterFolder(QString& APreviousFolder) const {
  APreviousFolder = QDir::currentPath();
  // Without a usable folder, nothing changes and the answer is true, but the current folder is
  // still recorded for LeaveFolder.
  if (fPath.isEmpty() || !QFileInfo(fPath).isDir()) return true;
  return QDir::setCurrent(fPath);
}

void TPlugin::LeaveFolder(const QString& APreviousFolder) {
  if (!APreviousFolder.isEmpty() && QFileInfo(APreviousFolder).isDir())
    QDir::setCurrent(APreviousFolder);
}

QString TPlugin::GetID() {
  if (!fGetID) return QString();
  // The buffer is cleared before each call because the text takes every non-zero byte. Bytes left
  // from an earlier result would otherwise reappear.
  std::memset(fResult->data, 0, sizeof(fResult->data));
  try {
    fGetID(fResult.get());
  } catch (...) {
    return QString();
  }
  return PluginDataToText(*fResult);
}

void TPlugin::Initialize() {
  if (fInitialized) return;
  // A library without Init counts as initialised by its first use, so that it
  // is cleaned up at the next switch all the same.
  try {
    if (fInit) fInit();
    // This is set even when the library has no Init.
    fInitialized = true;
  } catch (...) {
    // The plugin stays not initialised and is asked again at its next call.
  }
}

void TPlugin::CopyOut(TDisplayBuffer* ADisplayBuffer, const TDisplayAreaTable& APluginAreas) {
  TExchange& exchange = *fExchange;
  // The picture is cleared first, so pixels the buffer does not cover, or every pixel when there
  // is no buffer, go out as zero.
  std::memset(exchange.Bitmap.Pixels, 0, sizeof(exchange.Bitmap.Pixels));
  if (ADisplayBuffer) ADisplayBuffer->CopyTo(exchange.Bitmap);
  std::memset(exchange.Areas.Areas, 0, sizeof(exchange.Areas.Areas));
  exchange.AreaCount = std::clamp(APluginAreas.Count(), 0, PIXMORA_PLUGIN_AREA_CAPACITY);
  for (int i = 0; i < exchange.AreaCount; ++i) {
    const TDisplayBufferArea& area = APluginAreas.At(i);
    exchange.Areas.Areas[i] = {area.X1, area.Y1, area.X2, area.Y2};
  }
}

void TPlugin::CopyBack(TDisplayBuffer* ADisplayBuffer, TConfigInfo AConfigInfo,
                       TDisplayAreaTable& APluginAreas) {
  const TExchange& exchange = *fExchange;
  if (ADisplayBuffer) ADisplayBuffer->CopyFrom(exchange.Bitmap);
  // The library may have written anything into the list and its count.
  const int count = std::clamp(exchange.AreaCount, 0, PIXMORA_PLUGIN_AREA_CAPACITY);
  // The table is rebuilt from the exchange, which already holds the areas copied out before the
  // call.
  APluginAreas.Clear();
  for (int i = 0; i < count; ++i) APluginAreas.Add(ClampArea(exchange.Areas.Areas[i], AConfigInfo));
}

QString TPlugin::GetData(TDisplayBuffer* ADisplayBuffer, TConfigInfo AConfigInfo,
                         const QString& AParameter, TDisplayAreaTable& APluginAreas) {
  // With neither data export, nothing is called and the area table stays unchanged.
  if (!fGetDataEx && !fGetData) return QString();
  // QByteArray's data is zero-terminated, so the library receives a C string.
  const QByteArray parameter = TextToPluginParameter(AParameter);
  std::memset(fResult->data, 0, sizeof(fResult->data));
  try {
    if (fGetDataEx) {
      CopyOut(ADisplayBuffer, APluginAreas);
      fGetDataEx(fResult.get(), parameter.constData(), &fExchange->Bitmap, &fExchange->Areas,
                 &fExchange->AreaCount, AConfigInfo);
      // CopyBack runs only when the export returns. A throw skips it and leaves the display buffer
      // and the table as they were.
      CopyBack(ADisplayBuffer, AConfigInfo, APluginAreas);
    } else {
      fGetData(fResult.get(), parameter.constData());
    }
  } catch (...) {
    // Whatever the library raised: no result, and the area list stays as it was.
    return QString();
  }
  return PluginDataToText(*fResult);
}

void TPlugin::CleanUp(TDisplayBuffer* ADisplayBuffer, TConfigInfo AConfigInfo,
                      TDisplayAreaTable& APluginAreas) {
  try {
    if (fCleanUpEx) {
      // With CleanUpEx but no buffer, neither clean-up export runs and fInitialized stays true.
      if (!ADisplayBuffer) return;
      CopyOut(ADisplayBuffer, APluginAreas);
      fCleanUpEx(&fExchange->Bitmap, &fExchange->Areas, &fExchange->AreaCount, AConfigInfo);
      CopyBack(ADisplayBuffer, AConfigInfo, APluginAreas);
      fInitialized = false;
    } else if (fCleanUp) {
      fCleanUp();
      fInitialized = false;
    }
  } catch (...) {
    // A failing clean-up changes nothing more.
  }
}

QString TPlugin::GetHelpFile(const std::vector<TLanguage>& ALanguageList,
                             const TConfigApplication& AApplicationConfig) const {
  const QString language = AApplicationConfig.Language();
  for (const TLanguage& entry : ALanguageList) {
    if (entry.Name != language) continue;
    // Only the first entry for the configured language counts. When that entry has no
    // documentation file, or its page is missing, the result is "help.htm".
    if (entry.DocumentationFile.isEmpty()) break;
    const QString page = fPath + entry.DocumentationFile;
    if (QFileInfo(page).isFile()) return page;
    break;
  }
  return fPath + QStringLiteral("help.htm");
}
