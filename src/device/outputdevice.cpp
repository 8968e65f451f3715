/*
 * Drives a display controller that is either a dynamic library (Load) or a set of exports inside
 * this process (Attach); both fill the same function pointers, send a first property batch and
 * read back the reported properties. Setters queue property changes in fSetPropertyCache, and
 * FlushPropertyCache sends them as one list. Reads go through ExchangeProperty, which gives the
 * controller a buffer and takes whatever pointer it leaves in Value. Every call into the
 * controller is wrapped in try/catch. Send calls are dropped while nothing is loaded or the
 * configuration disables output. Unload reverses Load and then re-reads the properties with
 * nothing loaded, which zeroes them.
 */
#include "device/outputdevice.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <vector>

#include "config/configsessiondata.h"
#include "config/versioninformation.h"
#include "platform/folders.h"
#include "platform/pendingcall.h"

namespace platform = pixmora::platform;

namespace {

// The revision of the controller interface this device speaks.
const char RevisionText[] = "$Revision: 21 $";

// Outports a single SetOutport call can address: the bits of its mask.
constexpr uint32_t OutportMaskBits = 32;

// Step counts below this mean "no slider".
constexpr uint32_t MinimumSliderSteps = 2;

const QString LogSource = QStringLiteral("OutputDevice");

// Backslashes become forward slashes, so the later joins with '/' and the lastIndexOf('/') in Load
// see only one kind of separator: "Controllers\LCD" becomes "Controllers/LCD".
QString Slashes(const QString& APath) {
  return QString(APath).replace(QLatin1Char('\\'), '/');
}

// Casts the untyped symbol address to the export's function type; callers test the result for null
// before use.
template <typename TFunction>
TFunction LookUp(platform::LibraryHandle AHandle, const char* AName) {
  return reinterpret_cast<TFunction>(platform::GetLibrarySymbol(AHandle, AName));
}

}  // namespace

// Unload(true) runs CleanUp first, but only if Init ran.
TOutputDevice::~TOutputDevice() {
  Unload(true);
}

// Takes the text between the first ':' and the last '$' and parses it: "$Revision: 21 $" gives "
// 21 ", which trims to 21.
int TOutputDevice::InterfaceRevision() {
  const QString text = QString::fromLatin1(RevisionText);
  const int colon = text.indexOf(QLatin1Char(':'));
  const int dollar = text.lastIndexOf(QLatin1Char('$'));
  return text.mid(colon + 1, dollar - colon - 1).trimmed().toInt();
}

QString TOutputDevice::FormatLibraryVersion(const platform::TLibraryVersion& AVersion) {
  if (!AVersion.Present) return {};
  QString text = QStringLiteral("%1.%2").arg(AVersion.Major).arg(AVersion.Minor);
  if (AVersion.Release != 0 || AVersion.Build != 0)
    text += QStringLiteral(".%1").arg(AVersion.Release);
  if (AVersion.Build != 0) text += QStringLiteral(".%1").arg(AVersion.Build);
  return text;
}

bool TOutputDevice::Load(const TConfigSessionData& ASession, TConfigDevice* ADeviceConfig,
                         const TVersionInformation& AApplicationVersion,
                         TLogInterfaceAddEntryCallback AAddLogEntryCallback,
                         uint32_t AMainWindowHandle, const QString& ALibraryLocation,
                         const QString& ALibraryWorkingDirectory, bool AStartCommunication,
                         bool AForceSetConfigurationPathProperty,
                         bool ASetDefaultBacklightAndContrast) {
  // 1. One library at a time.
  if (Loaded()) Unload(true);
  // Set before any step can fail, so every LogFailure of this Load reaches the callback it was
  // given.
  fLogCallback = AAddLogEntryCallback;
  bool result = false;

  // 2. Library file and working folder, below the application folder or as given.
  const QString applicationFolder = ASession.Path.ApplicationExecutable;
  const QString location = Slashes(ALibraryLocation);
  const QString workingText = Slashes(ALibraryWorkingDirectory);
  // The application folder is tried first; for example, "lib/lcd.so" below "/opt/app" becomes
  // "/opt/app/lib/lcd.so" if that file exists. Otherwise the location is used as given: absolute,
  // or relative to the current folder.
  QString libraryFile = applicationFolder + '/' + location;
  if (!QFileInfo(libraryFile).isFile()) libraryFile = location;
  QString workingFolder = applicationFolder + '/' + workingText;
  if (!QFileInfo(workingFolder).isDir()) workingFolder = workingText;
  // A name without a folder is taken from the current folder, never from the
  // loader's search path.
  const QFileInfo libraryInfo(libraryFile);
  // fLibraryPath keeps a trailing '/', so fLibraryPath + fFilename rebuilds the full path for log
  // lines and for the note Init writes.
  fFilename = libraryInfo.fileName();
  fLibraryPath = libraryInfo.absolutePath() + '/';

  // 3. The per-user folder for the library's settings: named after the working folder.
  QString folderName = workingText;
  while (folderName.endsWith(QLatin1Char('/'))) folderName.chop(1);
  // The last segment of the working folder, after trailing slashes are removed: "drivers/lcd/"
  // gives "lcd". A name without any slash is kept whole, because lastIndexOf returns -1.
  folderName = folderName.mid(folderName.lastIndexOf(QLatin1Char('/')) + 1);
  fConfigurationPath = ASession.Path.UserSpecific.Controller + '/' + folderName;
  // The folder is created before its path is sent to the library with spConfigurationPath.
  QDir().mkpath(fConfigurationPath);

  // 4. The library starts with its working folder as the current folder.
  std::optional<platform::TWorkingFolderScope> startFolder(std::in_place, workingFolder);

  // 5. Load.
  QString error;
  fHandle = platform::LoadDynamicLibrary(libraryInfo.absoluteFilePath(), &error);
  // With fHandle null, Loaded() stays false and result stays false, but the folder is still
  // restored and OnLoaded still fires.
  if (!fHandle) {
    LogFailure(QStringLiteral("Cannot load the controller library %1: %2")
                   .arg(libraryInfo.absoluteFilePath(), error));
  } else {
    // 6. The exports; the first two are required.
    fGetProperty = LookUp<TControllerGetPropertyFunction>(fHandle, "GetProperty");
    fSetProperty = LookUp<TControllerSetPropertyFunction>(fHandle, "SetProperty");
    // These exports are optional; when one is null, the matching Init, CleanUp or Send call does
    // nothing.
    fInit = LookUp<TControllerInitFunction>(fHandle, "Init");
    fCleanUp = LookUp<TControllerCleanUpFunction>(fHandle, "CleanUp");
    fSendCustomChar = LookUp<TControllerSendCustomCharFunction>(fHandle, "SendCustomChar");
    fSendCommand = LookUp<TControllerSendCommandFunction>(fHandle, "SendCommand");
    fSendText = LookUp<TControllerSendTextFunction>(fHandle, "SendText");
    fSendBitmap = LookUp<TControllerSendBitmapFunction>(fHandle, "SendBitmap");
    fSendSymbol = LookUp<TControllerSendSymbolFunction>(fHandle, "SendSymbol");
    if (!fGetProperty || !fSetProperty) {
      LogFailure(QStringLiteral("%1 is no controller library: it lacks GetProperty or SetProperty")
                     .arg(libraryInfo.absoluteFilePath()));
      // Unload(false) skips CleanUp because Init never ran; it still frees the library and clears
      // every export.
      Unload(false);
    } else {
      // 7. Version.
      fVersion = FormatLibraryVersion(platform::GetLibraryVersion(libraryFile, fHandle));

      // 8. The first property batch.
      const TControllerInterfaceApplicationVersion version{
          sizeof(TControllerInterfaceApplicationVersion), AApplicationVersion.Major(),
          AApplicationVersion.Minor(), AApplicationVersion.Release(), AApplicationVersion.Build()};
      // The batch is sent in the order it is queued: version, log callback, window handle, library
      // path, then, if queued, configuration path and output state. fConfiguration is set only
      // after this flush, and Unload leaves it null, so a disabled output cannot hold back this
      // first batch. The library learns the state from spOutputEnabled instead.
      fSetPropertyCache.Add(std::make_unique<TOutputDeviceSetPropertyListApplicationVersionItem>(
          spApplicationVersion, version));
      fSetPropertyCache.Add(
          std::make_unique<TOutputDeviceSetPropertyListLogInterfaceAddEntryCallbackItem>(
              spAddLogEntryCallback, AAddLogEntryCallback));
      fSetPropertyCache.Add(std::make_unique<TOutputDeviceSetPropertyListLongWordItem>(
          spMainWindowHandle, AMainWindowHandle));
      fSetPropertyCache.Add(
          std::make_unique<TOutputDeviceSetPropertyListStringItem>(spLibraryPath, fLibraryPath));
      // A load that is only for a listing sends no configuration path unless one is forced, and it
      // sends no output state.
      if (AStartCommunication || AForceSetConfigurationPathProperty)
        fSetPropertyCache.Add(std::make_unique<TOutputDeviceSetPropertyListStringItem>(
            spConfigurationPath, fConfigurationPath));
      if (AStartCommunication) {
        // A null configuration counts as output enabled.
        fOutputEnabled = !ADeviceConfig || !ADeviceConfig->DisabledOutput();
        fSetPropertyCache.Add(std::make_unique<TOutputDeviceSetPropertyListBooleanItem>(
            spOutputEnabled, fOutputEnabled));
      }
      // 9.
      FlushPropertyCache();

      // 10. Properties: all of them for use, the name alone for a listing.
      fConfiguration = ADeviceConfig;
      // In listing mode only the name is read; the other properties stay as the last Unload or
      // ReadProperties left them.
      QString absurd;
      bool refused = false;
      if (AStartCommunication) {
        refused = !ReadProperties(&absurd);
      } else {
        fName = QString::fromUtf16(static_cast<const char16_t*>(ExchangeProperty(gpName, nullptr)));
      }

      // When the library is refused, Unload(false) clears it and result stays false, so the slider
      // values stored in the configuration are left unchanged.
      if (refused) {
        // A display larger than any the program can drive: the library is refused.
        LogFailure(QStringLiteral("The controller library %1 reports a display too large: %2")
                       .arg(libraryInfo.absoluteFilePath(), absurd));
        Unload(false);
      } else {
        // 11. The stored slider steps must fit the new device.
        if (ADeviceConfig) {
          // Counts below 2 mean there is no slider, and the value becomes 0. With defaults
          // requested, the value is the middle step; otherwise the stored value is clamped to the
          // last step. For a count of 10: stored 12 gives 9, defaults give 5, and a count of 1
          // gives 0.
          auto adjust = [ASetDefaultBacklightAndContrast](uint32_t AStored, uint32_t ACount) {
            if (ACount < MinimumSliderSteps) return 0u;
            if (ASetDefaultBacklightAndContrast) return ACount / 2;
            return qMin(AStored, ACount - 1);
          };
          ADeviceConfig->SetBacklightControlValue(
              adjust(ADeviceConfig->BacklightControlValue(), fBacklightSliderIntervalCount));
          ADeviceConfig->SetContrastControlValue(
              adjust(ADeviceConfig->ContrastControlValue(), fContrastSliderIntervalCount));
        }
        // 12.
        fInitialized = false;
        result = true;
      }
    }
  }

  // 13. Back to the previous folder; tell whoever listens, success or not.
  startFolder.reset();
  // Runs after the previous folder is restored, on success and on failure.
  if (OnLoaded) OnLoaded(this);
  return result;
}

// Prepares the controller for use like Load does, but sends only the output state. It sends no
// version, library path or configuration path, and leaves fLogCallback as the last Load set it.
bool TOutputDevice::Attach(const TControllerExports& AExports, TConfigDevice* ADeviceConfig) {
  if (Loaded()) Unload(true);
  // When a required export is missing, the previous library has already been unloaded, and
  // OnLoaded does not fire.
  if (!AExports.GetProperty || !AExports.SetProperty) return false;
  // Set first, so Loaded() is true without a handle and the flush and the property reads below
  // reach the exports.
  fAttached = true;
  fGetProperty = AExports.GetProperty;
  fSetProperty = AExports.SetProperty;
  fInit = AExports.Init;
  fCleanUp = AExports.CleanUp;
  fSendCustomChar = AExports.SendCustomChar;
  fSendCommand = AExports.SendCommand;
  fSendText = AExports.SendText;
  fSendBitmap = AExports.SendBitmap;
  fSendSymbol = AExports.SendSymbol;
  fOutputEnabled = !ADeviceConfig || !ADeviceConfig->DisabledOutput();
  fSetPropertyCache.Add(
      std::make_unique<TOutputDeviceSetPropertyListBooleanItem>(spOutputEnabled, fOutputEnabled));
  FlushPropertyCache();
  fConfiguration = ADeviceConfig;
  QString absurd;
  if (!ReadProperties(&absurd)) {
    LogFailure(QStringLiteral("The controller reports a display too large: ") + absurd);
    Unload(false);
    return false;
  }
  fInitialized = false;
  if (OnLoaded) OnLoaded(this);
  return true;
}

// CleanUp runs while the exports are still valid, and OnUnload fires while Loaded() is still true;
// only after that is the library freed. An attached controller has no handle to free, so only its
// flag is dropped.
bool TOutputDevice::Unload(bool ACallCleanUp) {
  if (!Loaded()) return false;
  if (ACallCleanUp) CleanUp();
  if (OnUnload) OnUnload(this);
  QString error;
  if (fAttached) {
    fAttached = false;
  } else if (!platform::FreeDynamicLibrary(fHandle, &error))
    LogFailure(QStringLiteral("Cannot unload the controller library %1: %2")
                   .arg(fLibraryPath + fFilename, error));
  fHandle = nullptr;
  fVersion.clear();
  fLibraryPath.clear();
  fConfigurationPath.clear();
  fFilename.clear();
  fInitialized = false;
  fInitCallCount = 0;
  ClearExports();
  fConfiguration = nullptr;
  // With nothing loaded, every ExchangeProperty returns null, so the sizes and counts become 0 and
  // Capabilities() becomes empty.
  ReadProperties();
  return true;
}

void TOutputDevice::ClearExports() {
  fGetProperty = nullptr;
  fSetProperty = nullptr;
  fInit = nullptr;
  fCleanUp = nullptr;
  fSendCustomChar = nullptr;
  fSendCommand = nullptr;
  fSendText = nullptr;
  fSendBitmap = nullptr;
  fSendSymbol = nullptr;
}

// The entry points into source and AText, which live only for this call. The local copy of
// LogSource keeps its UTF-16 buffer alive while the callback runs. Anything the callback throws is
// swallowed.
void TOutputDevice::LogFailure(const QString& AText) const {
  if (!fLogCallback) return;
  const QString source = LogSource;
  const TLogInterfaceEntry entry{sizeof(TLogInterfaceEntry), ekError,
                                 reinterpret_cast<const char16_t*>(source.utf16()),
                                 reinterpret_cast<const char16_t*>(AText.utf16())};
  try {
    fLogCallback(&entry);
  } catch (...) {
  }
}

bool TOutputDevice::IsOutputAllowed() const {
  return !fConfiguration || !fConfiguration->DisabledOutput();
}

// Value starts out as ABuffer. The controller may fill the buffer and leave Value unchanged, point
// Value at its own data, or set Value to null when it does not support the property. An exception
// also gives null.
void* TOutputDevice::ExchangeProperty(TControllerInterfaceGetPropertyKind AKind, void* ABuffer) {
  if (!Loaded() || !fGetProperty) return nullptr;
  TControllerInterfaceGetProperty property{sizeof(TControllerInterfaceGetProperty), AKind, ABuffer};
  try {
    fGetProperty(&property);
  } catch (...) {
    return nullptr;
  }
  return property.Value;
}

// Cleared before the call, so a controller that returns the buffer without writing to it reports 0
// by 0. A different pointer is copied from the controller's memory.
void TOutputDevice::ReadResolution(TControllerInterfaceGetPropertyKind AKind,
                                   TControllerInterfaceResolution& AResolution) {
  AResolution = {};
  const void* answer = ExchangeProperty(AKind, &AResolution);
  if (!answer) {
    AResolution = {};
  } else if (answer != &AResolution) {
    AResolution = *static_cast<const TControllerInterfaceResolution*>(answer);
  }
}

// One- and four-byte properties pass their own field as the buffer, so a
// library that ignores the kind leaves the last answer in place.
template <typename T>
void TOutputDevice::ReadValue(TControllerInterfaceGetPropertyKind AKind, T& AField) {
  // A null answer, meaning unsupported or nothing loaded, reads as 0.
  const void* answer = ExchangeProperty(AKind, &AField);
  if (!answer) {
    AField = 0;
  } else if (answer != &AField) {
    AField = *static_cast<const T*>(answer);
  }
}

// Reads every property and then checks each size against its limit. Only after all sizes pass are
// the slider counts normalised and fCapabilities derived.
bool TOutputDevice::ReadProperties(QString* AReason) {
  // The answer must be a NUL-terminated UTF-16 string.
  fName = QString::fromUtf16(static_cast<const char16_t*>(ExchangeProperty(gpName, nullptr)));
  ReadResolution(gpTextModeResolution, fTextModeResolution);
  ReadResolution(gpTextModeCharacterResolution, fTextModeCharacterResolution);
  ReadValue(gpFontPitch, fFontPitch);
  ReadResolution(gpGraphicModeResolution, fGraphicModeResolution);
  ReadValue(gpColorModeSupported, fColorModeSupported);
  ReadValue(gpConfigurationDialogSupported, fConfigurationDialogSupported);
  ReadValue(gpOutportCount, fOutportCount);
  ReadValue(gpSymbolCount, fSymbolCount);
  ReadValue(gpBacklightSliderIntervalCount, fBacklightSliderIntervalCount);
  ReadValue(gpContrastSliderIntervalCount, fContrastSliderIntervalCount);
  ReadValue(gpCustomCharCount, fCustomCharCount);
  QString absurd;
  // Only the first limit exceeded is recorded: a width of 300 gives "text columns 300 (at most
  // 255)", and later checks leave that text unchanged.
  const auto limit = [&absurd](const char* AWhat, uint32_t AValue, uint32_t AMaximum) {
    if (AValue > AMaximum && absurd.isEmpty())
      absurd =
          QStringLiteral("%1 %2 (at most %3)").arg(QLatin1String(AWhat)).arg(AValue).arg(AMaximum);
  };
  limit("text columns", fTextModeResolution.Width, MaxTextColumns);
  limit("text rows", fTextModeResolution.Height, MaxTextRows);
  limit("character cell width", fTextModeCharacterResolution.Width, MaxCellSize);
  limit("character cell height", fTextModeCharacterResolution.Height, MaxCellSize);
  limit("font pitch", fFontPitch, MaxCellSize);
  limit("graphic width", fGraphicModeResolution.Width, MaxGraphicWidth);
  limit("graphic height", fGraphicModeResolution.Height, MaxGraphicHeight);
  limit("custom characters", fCustomCharCount, MaxCustomCharCount);
  // On refusal, sizes, custom characters and capabilities are cleared; the outport, symbol and
  // slider counts keep the values just read.
  if (!absurd.isEmpty()) {
    fTextModeResolution = {};
    fTextModeCharacterResolution = {};
    fFontPitch = 0;
    fGraphicModeResolution = {};
    fCustomCharCount = 0;
    fCapabilities = 0;
    if (AReason) *AReason = absurd;
    return false;
  }
  // A slider count of 1 becomes 0, the same as no slider. Setters and Load then compare against
  // MinimumSliderSteps.
  if (fBacklightSliderIntervalCount < MinimumSliderSteps) fBacklightSliderIntervalCount = 0;
  if (fContrastSliderIntervalCount < MinimumSliderSteps) fContrastSliderIntervalCount = 0;

  // A count of exactly one gives no outport circuit, symbol display or custom characters.
  TOutputDeviceCapabilities capabilities = 0;
  if (fColorModeSupported) capabilities |= dcColorMode;
  if (fConfigurationDialogSupported) capabilities |= dcConfigurationDialog;
  if (fGraphicModeResolution.Width > 0 && fGraphicModeResolution.Height > 0)
    capabilities |= dcGraphicMode;
  if (fTextModeResolution.Width > 0 && fTextModeResolution.Height > 0) capabilities |= dcTextMode;
  if (fBacklightSliderIntervalCount > 1) capabilities |= dcBacklightSlider;
  if (fContrastSliderIntervalCount > 1) capabilities |= dcContrastSlider;
  if (fOutportCount > 1) capabilities |= dcOutportCircuit;
  if (fSymbolCount > 1) capabilities |= dcSymbolDisplay;
  if (fCustomCharCount > 1) capabilities |= dcCustomChar;
  fCapabilities = capabilities;
  return true;
}

// The buffer starts at 1, so a controller that returns it without writing counts as ready. A null
// answer counts as not ready.
bool TOutputDevice::ReadyToReceive() {
  TPixmoraBoolean ready = 1;
  const void* answer = ExchangeProperty(gpReadyToReceive, &ready);
  return answer && *static_cast<const TPixmoraBoolean*>(answer) != 0;
}

// Both fields start as APosition, so a controller that returns the buffer untouched maps each
// position to itself. An unsupported query also returns APosition.
uint32_t TOutputDevice::TranslateCustomCharPosition(uint32_t APosition) {
  TControllerInterfaceCustomCharPosition position{APosition, APosition};
  const void* answer = ExchangeProperty(gpCustomCharPosition, &position);
  if (!answer) return APosition;
  return static_cast<const TControllerInterfaceCustomCharPosition*>(answer)->Character;
}

// Each element points at a value owned by its queued item; those pointers stay valid until Clear,
// which comes after the call.
void TOutputDevice::FlushPropertyCache() {
  const int count = fSetPropertyCache.Count();
  if (count == 0) return;
  // When the batch cannot be sent (nothing loaded, output disabled by the configuration, or no
  // SetProperty), it is discarded as well.
  if (Loaded() && IsOutputAllowed() && fSetProperty) {
    std::vector<TControllerInterfaceSetProperty> elements(count);
    for (int i = 0; i < count; ++i) {
      const TOutputDeviceSetPropertyListItem* item = fSetPropertyCache.Item(i);
      elements[i] = {sizeof(TControllerInterfaceSetProperty), item->Kind, item->GetValuePointer()};
    }
    const TControllerInterfaceSetPropertyList list{sizeof(TControllerInterfaceSetPropertyList),
                                                   count, elements.data()};
    try {
      fSetProperty(&list);
    } catch (...) {
    }
  }
  // Changes that could not be sent are dropped, not kept for later.
  fSetPropertyCache.Clear();
}

// Does nothing while output is disabled, so CleanUp, which tests fInitialized, will not run for
// such a session either.
void TOutputDevice::Init() {
  if (!Loaded() || !IsOutputAllowed() || !fInit) return;
  // The counter is 1 on every call; it returns to 0 when the library is unloaded.
  if (fInitCallCount == 0) fInitCallCount = 1;
  const TControllerInterfaceInitParameter parameter{sizeof(TControllerInterfaceInitParameter),
                                                    fInitCallCount};
  // Init may wait for hardware that never answers: while it runs, a note on
  // disk names it, so that the next start can say which library hung.
  const pixmora::platform::TPendingCall pending(QStringLiteral("Init of the controller library ") +
                                                fLibraryPath + fFilename);
  try {
    fInit(&parameter);
  } catch (...) {
  }
  // Set even when fInit threw, so a later CleanUp is still offered to the library.
  fInitialized = true;
}

// Runs only after an Init; clearing fInitialized keeps a second call, for example from the
// destructor, from reaching the library again.
void TOutputDevice::CleanUp() {
  if (!Loaded() || !IsOutputAllowed() || !fCleanUp || !fInitialized) return;
  const TControllerInterfaceCleanUpParameter parameter{
      sizeof(TControllerInterfaceCleanUpParameter)};
  try {
    fCleanUp(&parameter);
  } catch (...) {
  }
  fInitialized = false;
}

// The library receives the address of a local copy, so whatever it writes into the struct never
// reaches the caller's value; the three Send methods below work the same way.
void TOutputDevice::SendText(const TControllerInterfaceText& AText) {
  if (!Loaded() || !IsOutputAllowed() || !fSendText) return;
  const TControllerInterfaceText copy = AText;
  try {
    fSendText(&copy);
  } catch (...) {
  }
}

void TOutputDevice::SendBitmap(const TControllerInterfaceBitmap& ABitmap) {
  if (!Loaded() || !IsOutputAllowed() || !fSendBitmap) return;
  const TControllerInterfaceBitmap copy = ABitmap;
  try {
    fSendBitmap(&copy);
  } catch (...) {
  }
}

void TOutputDevice::SendCustomChar(const TControllerInterfaceCustomChar& ACustomChar) {
  if (!Loaded() || !IsOutputAllowed() || !fSendCustomChar) return;
  const TControllerInterfaceCustomChar copy = ACustomChar;
  try {
    fSendCustomChar(&copy);
  } catch (...) {
  }
}

void TOutputDevice::SendSymbol(const TControllerInterfaceSymbol& ASymbol) {
  if (!Loaded() || !IsOutputAllowed() || !fSendSymbol) return;
  const TControllerInterfaceSymbol copy = ASymbol;
  try {
    fSendSymbol(&copy);
  } catch (...) {
  }
}

// Not gated by IsOutputAllowed, so ShowConfigurationDialog works while output is disabled;
// SendCommand adds that check itself.
bool TOutputDevice::ExecuteCommand(const TControllerInterfaceCommand& ACommand) {
  if (!Loaded() || !fSendCommand) return false;
  const TControllerInterfaceCommand copy = ACommand;
  try {
    return fSendCommand(&copy) != 0;
  } catch (...) {
    return false;
  }
}

void TOutputDevice::SendCommand(TControllerInterfaceCommandKind AKind) {
  if (!IsOutputAllowed()) return;
  ExecuteCommand({sizeof(TControllerInterfaceCommand), AKind, nullptr});
}

bool TOutputDevice::ShowConfigurationDialog(uint32_t AParentWindow) {
  const TControllerInterfaceConfigurationDialogParameter parameter{
      sizeof(TControllerInterfaceConfigurationDialogParameter), AParentWindow};
  if (!ExecuteCommand({sizeof(TControllerInterfaceCommand), ckShowConfigurationDialog, &parameter}))
    return false;
  // The dialog may change the display, so the properties are read again. The method still returns
  // true if the new sizes are refused and Capabilities() becomes empty.
  ReadProperties();
  return true;
}

// Only queues the change; nothing reaches the controller until FlushPropertyCache.
void TOutputDevice::SetOutport(uint32_t AIndex, bool AState) {
  const TControllerInterfaceOutportState state{
      AIndex, static_cast<TPixmoraBoolean>(AState ? 1 : 0), {0, 0, 0}};
  fSetPropertyCache.Add(
      std::make_unique<TOutputDeviceSetPropertyListOutportStateItem>(spOutportState, state));
}

void TOutputDevice::SetOutport(uint32_t AOutportMask) {
  // Bits beyond OutportCount or bit 31 are ignored. With 3 outports, mask 0b101 queues outport 0
  // on, 1 off and 2 on.
  const uint32_t count = qMin(fOutportCount, OutportMaskBits);
  for (uint32_t i = 0; i < count; ++i) SetOutport(i, (AOutportMask >> i) & 1);
  FlushPropertyCache();
}

bool TOutputDevice::GetScriptFunctionImplementation(
    const QString& AImplementationExportName, TScriptFunctionImplementation& AImplementation) {
  AImplementation = GetScriptFunctionImplementation(AImplementationExportName);
  return AImplementation != nullptr;
}

// Looks only in a loaded library's handle, so an attached controller provides no script functions.
// The name is passed as UTF-8.
TScriptFunctionImplementation TOutputDevice::GetScriptFunctionImplementation(const QString& AName) {
  if (!fHandle || AName.isEmpty()) return nullptr;
  return LookUp<TScriptFunctionImplementation>(fHandle, AName.toUtf8().constData());
}

void TOutputDevice::SetBacklightOn(bool AValue) {
  fBacklightOn = AValue;
  fSetPropertyCache.Add(
      std::make_unique<TOutputDeviceSetPropertyListBooleanItem>(spBacklightState, AValue));
}

// Without a slider the value is neither stored nor queued. With 10 steps, 15 is stored as 9.
void TOutputDevice::SetBacklightSliderValue(uint32_t AValue) {
  if (fBacklightSliderIntervalCount < MinimumSliderSteps) return;
  fBacklightSliderValue = qMin(AValue, fBacklightSliderIntervalCount - 1);
  fSetPropertyCache.Add(std::make_unique<TOutputDeviceSetPropertyListLongWordItem>(
      spBacklightSliderValue, fBacklightSliderValue));
}

void TOutputDevice::SetContrastOn(bool AValue) {
  fContrastOn = AValue;
  fSetPropertyCache.Add(
      std::make_unique<TOutputDeviceSetPropertyListBooleanItem>(spContrastState, AValue));
}

// Same rule as the backlight slider: counts below 2 ignore the call, and larger values are clamped
// to the last step.
void TOutputDevice::SetContrastSliderValue(uint32_t AValue) {
  if (fContrastSliderIntervalCount < MinimumSliderSteps) return;
  fContrastSliderValue = qMin(AValue, fContrastSliderIntervalCount - 1);
  fSetPropertyCache.Add(std::make_unique<TOutputDeviceSetPropertyListLongWordItem>(
      spContrastSliderValue, fContrastSliderValue));
}

void TOutputDevice::SetInvertedOutput(bool AValue) {
  fInvertedOutput = AValue;
  fSetPropertyCache.Add(
      std::make_unique<TOutputDeviceSetPropertyListBooleanItem>(spInvertedOutput, AValue));
}

// Only stores and queues; IsOutputAllowed reads the configuration, not this flag.
void TOutputDevice::SetOutputEnabled(bool AValue) {
  fOutputEnabled = AValue;
  fSetPropertyCache.Add(
      std::make_unique<TOutputDeviceSetPropertyListBooleanItem>(spOutputEnabled, AValue));
}
