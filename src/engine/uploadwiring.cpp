// The preview picture's place in the refresh, and what the FTP upload
// uploads: one frame rendered for the preview, then the picture, the text
// rows or the pixel data.
#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configwindow.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "preview/lcdpreviewpicture.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "upload/ftpupload.h"
#include "upload/ftpuploadcontent.h"

// The finalized picture is looked at by a window that draws it (OnDraw) and
// by the upload, which renders a frame of its own for it. With neither, as
// headless, finalizing it on every frame is work nobody sees.
void TPixmoraClass::DrawPreviewWhenLookedAt() {
  // Finalizes only when a window has an OnDraw handler or the upload's own frame has set
  // PreviewRenderRequest; otherwise the picture is left as it was.
  if (fPreviewPicture->OnDraw || fFrameState->PreviewRenderRequest)
    fPreviewPicture->DrawLCDPreviewScreen(fOutputDevice->Capabilities());
}

void TPixmoraClass::ConnectPreviewAndUpload() {
  // The refresh calls into the preview picture through these hooks; drawing goes through
  // DrawPreviewWhenLookedAt so headless frames skip finalizing.
  fRefresh->PreviewMarking = [this] { return fPreviewPicture->RectStarted; };
  fRefresh->CopyToPreviewBuffer = [this] { fPreviewPicture->CopyToPreviewBuffer(); };
  fRefresh->DrawLCDPreviewScreen = [this] { DrawPreviewWhenLookedAt(); };

  TFTPUpload::THooks& upload = fFTPUpload->Hooks;
  // Read at each call, so a changed temporary folder counts at the next upload.
  upload.TemporaryFolder = [this] { return fConfig->Session()->Path.UserSpecific.Temp; };
  upload.FrameTimerRunning = [this] { return fFrameCycle->TimerActive(); };
  upload.RenderPreviewFrame = [this] {
    // The flag makes DrawPreviewWhenLookedAt finalize this one frame; it is cleared on the normal
    // and the exception path so later frames are not finalized for nothing, and the exception
    // still reaches the upload.
    fFrameState->PreviewRenderRequest = true;
    try {
      fFrameCycle->DrawDisplayStatus();
    } catch (...) {
      fFrameState->PreviewRenderRequest = false;
      throw;
    }
    fFrameState->PreviewRenderRequest = false;
  };
  upload.WritePicture = [this](const QString& AFilename) {
    return fPreviewPicture->SaveLCDPreviewToFile(AFilename, 2, false);
  };
  upload.WriteText = [this](const QString& AFilename) {
    // The text grid size is taken from the device at each upload and narrowed to int, together
    // with the frame state's current rows.
    const TControllerInterfaceResolution text = fOutputDevice->TextModeResolution();
    return WriteFTPUploadFile(
        AFilename, FTPUploadTextContent(int(text.Width), int(text.Height), fFrameState->RowList));
  };
  upload.WritePixelData = [this](const QString& AFilename) {
    TPixelDataSource source;
    source.Picture = &fPreviewPicture->FinalizedPreviewBuffer();
    // Width and height come from the display buffer; the device's graphic width is passed besides.
    fDisplayBuffer->GetResolution(source.Width, source.Height, fFrameState->FastPixelAccess);
    source.Vertical = fConfig->Device()->VerticalOutput();
    source.GraphicWidth = int32_t(fOutputDevice->GraphicModeResolution().Width);
    const TOutputDeviceCapabilities capabilities = fOutputDevice->Capabilities();
    // Inverted when exactly one holds: the preview's Inverted setting, or a script inversion on a
    // device with graphic mode; e.g. both set cancel out to not inverted.
    source.Inverted = fConfig->Window()->Preview()->Inverted() !=
                      (fDeviceControl->ScriptInverted() && (capabilities & dcGraphicMode));
    source.Color = capabilities & dcColorMode;
    return WriteFTPUploadFile(AFilename, FTPUploadPixelDataContent(source));
  };
  upload.StatusLog = [this](TFTPUpload::TUploadEvent AEvent, const QString& ADetail,
                            TLogInterfaceEntryKind AKind) {
    QString text;
    switch (AEvent) {
      case TFTPUpload::ueStarted:
        // ADetail is the size in kilobytes, e.g. "12" gives the text followed by " (12 kb)".
        text = fStatusLogTxt.StartedFTPUpload + QStringLiteral(" (") + ADetail +
               QStringLiteral(" kb)");
        break;
      case TFTPUpload::ueEnded:
        text = fStatusLogTxt.EndedFTPUplod;
        break;
      case TFTPUpload::ueAbortedErrorInConfig:
        text = fStatusLogTxt.AbortedFTPUplod_ErrorInConfig;
        break;
      case TFTPUpload::ueAbortedNotFound:
        text = fStatusLogTxt.AbortedFTPUplod_NotFound;
        // The detail is appended in brackets only when there is one.
        if (!ADetail.isEmpty()) text += QStringLiteral(" (") + ADetail + QLatin1Char(')');
        break;
      case TFTPUpload::ueFailed:
        // The failure and recovery texts are fixed English, not read from the package file.
        text = QStringLiteral("FTP upload failed: ") + ADetail +
               QStringLiteral(
                   ". Pixmora tries again at every interval and says when it works "
                   "again.");
        break;
      case TFTPUpload::ueRecovered:
        text = QStringLiteral("FTP upload works again.");
        break;
    }
    // Entries carry no source; the kind is the one the upload chose.
    StatusLog_Add(QString(), text, AKind);
  };
}
