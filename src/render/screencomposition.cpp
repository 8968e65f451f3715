/*
 * Composes one screen's frame from its script. Prepare strips the line breaks and finds the
 * header, text and graphic blocks, and keeps them while the script is unchanged.
 * DecodeScriptToLCDList resets the frame state and runs the header while RunHeader is set. It then
 * runs the text block and the graphic block, each when the device has that mode or an error check
 * runs. RunBlock sets the interpreter's context and the block size for each run. Text output is
 * cut into rows at CR LF pairs, and its underline markers are moved into the underline matrix;
 * graphic rows are drawn only when their output or refresh state asks for it, and every stopped
 * block goes into one report shown at the end.
 */
#include "render/screencomposition.h"

#include <algorithm>

#include "config/configbase.h"
#include "device/outputdevice.h"
#include "files/packagefile.h"
#include "files/screendata.h"
#include "platform/tickcount.h"
#include "platform/userinterface.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/drawobject.h"
#include "render/framestate.h"
#include "render/graphicrowdrawer.h"
#include "render/renderenvironment.h"
#include "render/roweffectshook.h"
#include "script/scriptinterpreter.h"
#include "script/scriptparser.h"

// Only the first character directly followed by the second counts as a marker; either one alone
// stays in the text.
const QString TScreenComposition::UnderlineMarker = QStringLiteral("\x0C\x0A");

namespace {

// Separates the rows of block output, is removed from scripts before the blocks are found, and
// ends every line of the stop report.
const QString LineBreak = QStringLiteral("\r\n");

// With no configuration or an empty language setting, the key is looked up under English.
QString Localized(TRenderEnvironment& AEnvironment, const QString& AKey) {
  QString language;
  if (AEnvironment.Configuration())
    language = AEnvironment.Configuration()->Application()->Language();
  if (language.isEmpty()) language = QStringLiteral("English");
  return Package_GetParameter(language, AKey);
}

}  // namespace

TScreenComposition::TScreenComposition(TRenderEnvironment& AEnvironment)
    : fEnvironment(AEnvironment), fDrawObject(std::make_unique<TDrawObject>()) {
  // The default font is saved here as well, so GfxMode_RestoreDefaultFont has a copy to go back to
  // after graphic rows are drawn.
  GfxMode_SetDefaultFont();
  MeasuringFont = GfxFont;
}

TScreenComposition::~TScreenComposition() = default;

void TScreenComposition::CreateDrawObject(int32_t AGraphicWidth, int32_t AGraphicHeight) {
  // For example, a 256×64 graphic display gives a side of 1024.
  fDrawObject->Allocate(4 * std::max(AGraphicWidth, AGraphicHeight));
}

void TScreenComposition::SetDrawObjectFont(const QString& AName, int32_t ASize,
                                           TFontStyles AStyle) {
  if (fDrawObject->SetDrawObjectFont(AName, ASize, AStyle)) return;
  // The message is shown only when a user interface exists; otherwise the failure passes silently.
  if (TUserInterface* ui = fEnvironment.UserInterface())
    ui->MessageBox(QStringLiteral("Pixmora"), QStringLiteral("SelectObject on LOGFONT failed."),
                   mbbOK, mbiError, mbrOK);
}

void TScreenComposition::GfxMode_SetDefaultFont() {
  GfxFont = TGraphicFont();
  GfxMode_SaveDefaultFont();
}

void TScreenComposition::ResetForScreen() {
  // With the previous output emptied, any non-empty graphic output of the next frame compares as
  // changed.
  PreviousGfxText.clear();
  PreviousGfxRows.clear();
}

void TScreenComposition::DecodeScriptWithoutEffects(const TScreenData& ASc, QStringList& APlcd,
                                                    QStringList& APlcdGfx) {
  TRowEffectsHook& effects = fEnvironment.RowEffects();
  // The order is fixed: overlays are emptied before the blocks run, and after decoding come
  // scrolling, then offsets and alignment (only when a text flag was set), then the overlays
  // written over the rows.
  effects.ClearOverlays();
  DecodeScriptToLCDList(ASc.cfg, APlcd, APlcdGfx);
  effects.ScrollTextRows(APlcd);
  if (effects.TextLayoutUsed()) effects.LayoutTextRows(APlcd);
  effects.ApplyOverlays(APlcd);
}

TScreenComposition::TBlock TScreenComposition::FindBlock(const QString& AScript,
                                                         const QString& ABegin,
                                                         const QString& AEnd) {
  TBlock block;
  const qsizetype begin = AScript.indexOf(ABegin);
  const qsizetype end = AScript.indexOf(AEnd);
  // Both markers must occur somewhere; each search finds the first occurrence independently.
  if (begin < 0 || end < 0) return block;
  block.Present = true;
  const qsizetype first = begin + ABegin.size();
  // 1-based: "#Header" at index 0 gives first 7 and Start 8. An end marker at or before first
  // leaves the block present with empty text.
  block.Start = uint32_t(first + 1);
  if (end > first) block.Text = AScript.mid(first, end - first);
  return block;
}

const TScreenComposition::TPreparedScript& TScreenComposition::Prepare(const QString& AScript) {
  // A copy of the source stays here, so the same characters mean the same text.
  const bool same =
      fPrepared.Valid && AScript.size() == fPrepared.Source.size() &&
      (AScript.constData() == fPrepared.Source.constData() || AScript == fPrepared.Source);
  // The size and shared-data checks let an unchanged script skip the full string comparison and
  // the rescan.
  if (same) return fPrepared;
  fPrepared.Source = AScript;
  QString script = AScript;
  // Start positions therefore count characters of the script without its CR LF pairs.
  script.remove(LineBreak);
  fPrepared.Header = FindBlock(script, QStringLiteral("#Header"), QStringLiteral("#EndHeader"));
  fPrepared.Text = FindBlock(script, QStringLiteral("#TextMode"), QStringLiteral("#EndTextMode"));
  fPrepared.Gfx = FindBlock(script, QStringLiteral("#GfxMode"), QStringLiteral("#EndGfxMode"));
  fPrepared.Valid = true;
  // The blocks stay as they are while the script does: their scans are kept.
  fEnvironment.Interpreter().ScanMemo().Keep(
      {&fPrepared.Header.Text, &fPrepared.Text.Text, &fPrepared.Gfx.Text});
  return fPrepared;
}

void TScreenComposition::StartFrame() {
  TScriptInterpreter& interpreter = fEnvironment.Interpreter();
  interpreter.ContextDepth = 0;
  interpreter.ScriptErrorList.clear();
  fEnvironment.CustomCharacters().ResetForFrame();
  TFrameState& frame = fEnvironment.FrameState();
  frame.OverlayOutput = false;
  fEnvironment.Refresh().StartFrame(frame.SimpleRender);
  MeasuringFont = GfxFont;
  // false: the saved offsets and alignments survive; only the current values and used flags are
  // cleared.
  fEnvironment.RowEffects().ResetOffsetAndAlignmentValues(false);
  GfxEffectsFlag = false;
  GfxRowsFlag = false;
  // The header may set this again; the text and graphic checks below read it after the header has
  // run.
  interpreter.SkipRefresh = false;
  UnderlineUsed = false;
}

void TScreenComposition::DecodeScriptToLCDList(const QString& AScript, QStringList& AList,
                                               QStringList& AGList) {
  TOutputDevice* device = &fEnvironment.OutputDevice();
  const TOutputDeviceCapabilities capabilities = device ? device->Capabilities() : 0;
  TScriptInterpreter& interpreter = fEnvironment.Interpreter();
  TFrameState& frame = fEnvironment.FrameState();
  StartFrame();

  // Copies (sharing their text): a script may compose another screen meanwhile.
  const TPreparedScript& prepared = Prepare(AScript);
  const TBlock header = prepared.Header;
  const TBlock text = prepared.Text;
  const TBlock gfx = prepared.Gfx;
  // A mode's output is enabled when both of its markers exist, even if the block between them is
  // empty.
  frame.TextOutputEnabled = text.Present;
  frame.GfxOutputEnabled = gfx.Present;

  // The report starts with CR LF and ShowStopReport chops two characters, so without a stop it
  // becomes empty and nothing is shown.
  QString stopReport = LineBreak;
  // The header runs with all three contexts. Only a non-empty header clears RunHeader, and the
  // snapshot then keeps what it drew.
  if (frame.RunHeader && !header.Text.isEmpty()) {
    RunBlock(header, true, true, true, QStringLiteral("Header"), stopReport);
    frame.RunHeader = false;
    fEnvironment.DisplayBuffer().TakeSnapShot();
  }

  if (((capabilities & dcTextMode) || interpreter.ErrorCheckRunning) && !interpreter.SkipRefresh) {
    AList.clear();
    TBlock run = text;
    const QString result =
        RunBlock(run, false, true, false, QStringLiteral("TextMode"), stopReport);
    // An empty block leaves the list empty instead of one empty row, which CutRows would produce.
    if (!text.Text.isEmpty()) CutRows(result, AList);
  }
  // The matrix is rebuilt every frame, even when the text block was skipped.
  ReadUnderlineMarkers(AList);

  if (((capabilities & dcGraphicMode) || interpreter.ErrorCheckRunning) && !interpreter.SkipRefresh)
    RunGraphicBlock(gfx, AGList, stopReport);

  ShowStopReport(stopReport);
}

QString TScreenComposition::RunBlock(const TBlock& ABlock, bool AHeader, bool AText, bool AGfx,
                                     const QString& AName, QString& AStopReport) {
  TScriptInterpreter& interpreter = fEnvironment.Interpreter();
  interpreter.HeaderContext = AHeader;
  interpreter.TextContext = AText;
  interpreter.GfxContext = AGfx;
  TOutputDevice* device = &fEnvironment.OutputDevice();
  // Only the pure graphic context takes the graphic-mode resolution; the header and the text block
  // take the text-mode one.
  if (AGfx && !AText) {
    const TControllerInterfaceResolution r =
        device ? device->GraphicModeResolution() : TControllerInterfaceResolution{};
    Block.BlockWidth = int32_t(r.Width);
    Block.BlockHeight = int32_t(r.Height);
  } else {
    const TControllerInterfaceResolution r =
        device ? device->TextModeResolution() : TControllerInterfaceResolution{};
    Block.BlockWidth = int32_t(r.Width);
    Block.BlockHeight = int32_t(r.Height);
  }
  // Every block starts at row 1 with left alignment, before the effects hear of the block.
  Block.CurrentRow = 1;
  Block.CurrentAlignment = 0;
  fEnvironment.RowEffects().BeginBlock(AHeader, AText, AGfx, Block.BlockWidth, Block.BlockHeight);
  interpreter.DecodingStopped = false;
  interpreter.BlockStartTick = pixmora::platform::GetTickCount();
  // A block without text still sets its context; there is nothing to run.
  if (ABlock.Text.isEmpty() && !(AGfx && !AText)) return {};
  interpreter.ErrorPosition = ABlock.Start;
  const QString result =
      interpreter.DecodeScript(ABlock.Text, false, interpreter.ErrorCheckRunning);
  // Each stopped block adds one line "#Name ... #EndName" followed by CR LF.
  if (interpreter.DecodingStopped)
    AStopReport += QStringLiteral("#") + AName + QStringLiteral(" ... #End") + AName + LineBreak;
  return result;
}

void TScreenComposition::CutRows(const QString& AResult, QStringList& AList) {
  // The rows between line breaks, empty ones included.
  const QStringView result(AResult);
  qsizetype from = 0;
  for (qsizetype at = TScriptParser::IndexOf(result, u'\r'); at >= 0;
       at = TScriptParser::IndexOf(result, u'\r', at + 1)) {
    if (at + 1 >= result.size() || result[at + 1] != u'\n') continue;
    AList.append(AResult.mid(from, at - from));
    from = at + 2;
    // The next search starts just after the LF.
    at = from - 1;
  }
  AList.append(AResult.mid(from));
}

void TScreenComposition::ReadUnderlineMarkers(QStringList& AList) {
  // Only the rows read last time can hold an underlined cell.
  if (fUnderlineRowsSet > 0)
    std::fill_n(fUnderlineRows.front().begin(), size_t(fUnderlineRowsSet) * UnderlineSize, false);
  fUnderlineRowsSet = 0;
  // Without UnderlineUsed the rows keep their text and the matrix stays all false.
  if (!UnderlineUsed) return;
  // Rows beyond the matrix are neither scanned nor cleaned of markers.
  const int rows = int(std::min<qsizetype>(AList.size(), UnderlineSize));
  fUnderlineRowsSet = rows;
  const QChar first = UnderlineMarker.at(0);
  const QChar second = UnderlineMarker.at(1);
  // Each marker switches underlining on or off from its place on; the state
  // carries on into the next rows. The markers take no cells.
  bool state = false;
  // For example, "ab", marker, "cd", marker, "ef": cells 0–1 stay false, 2–3 become true, 4 onward
  // false, and the row becomes "abcdef".
  for (int r = 0; r < rows; ++r) {
    const QStringView row(AList.at(r));
    bool* const cells = fUnderlineRows[size_t(r)].data();
    QString cleaned;
    int counter = 0;
    qsizetype from = 0;
    for (qsizetype marker = TScriptParser::IndexOf(row, first); marker >= 0;
         marker = TScriptParser::IndexOf(row, first, marker + 1)) {
      if (marker + 1 >= row.size() || row[marker + 1] != second) continue;
      const int length = int(marker - from);
      // The cell limit of a run between markers leaves the last column alone.
      const int end = std::min(counter + length, UnderlineSize - 1);
      if (counter < end) std::fill(cells + counter, cells + end, state);
      if (cleaned.isNull()) cleaned.reserve(row.size());
      cleaned += row.mid(from, length);
      counter += length;
      state = !state;
      from = marker + 2;
      marker = from - 1;
    }
    // The rest of the row takes the state left by its last marker, and that state carries into the
    // next row.
    if (counter < UnderlineSize) std::fill(cells + counter, cells + UnderlineSize, state);
    // A row without a marker is not rewritten.
    if (!cleaned.isNull()) {
      cleaned += row.mid(from);
      AList[r] = cleaned;
    }
  }
}

void TScreenComposition::RunGraphicBlock(const TBlock& ABlock, QStringList& AGList,
                                         QString& AStopReport) {
  TScriptInterpreter& interpreter = fEnvironment.Interpreter();
  TFrameState& frame = fEnvironment.FrameState();
  TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  TRowEffectsHook& effects = fEnvironment.RowEffects();
  TDisplayRefresh& refresh = fEnvironment.Refresh();

  effects.ClearGfxScrollingUsed();
  AGList.clear();
  // Drawing uses the rotation in force before the block ran; the block's final rotation is set
  // again afterwards.
  const TDisplayBufferRotationMode rotationBefore = buffer.RotationMode();
  const QString result =
      RunBlock(ABlock, false, false, true, QStringLiteral("GfxMode"), AStopReport);
  const TDisplayBufferRotationMode rotationAfter = buffer.RotationMode();
  // When an overlay was output this frame, the buffer keeps its earlier snapshot.
  if (!frame.OverlayOutput) buffer.TakeSnapShot();
  CutRows(result, AGList);

  GfxEffectsFlag = effects.GfxEffectsUsed();
  // Rows are redrawn when the output changed and text areas exist, when refresh areas from before
  // remain, or on a full refresh.
  GfxRowsFlag = (result != PreviousGfxText && refresh.TextAreas().Count() > 0) ||
                refresh.PreviousRefreshAreas().Count() > 0 || frame.FullRefresh;
  PreviousGfxText = result;
  // Effects in use or a running transition also force drawing, unless SkipRefresh was set. The
  // default font is restored after each drawing.
  if ((GfxRowsFlag || GfxEffectsFlag || frame.TransitionKind != 0) && !interpreter.SkipRefresh) {
    TGraphicRowDrawer drawer(fEnvironment);
    drawer.Draw(AGList, rotationBefore);
    PreviousGfxRows = AGList;
    GfxMode_RestoreDefaultFont();
  }
  buffer.SetRotation(rotationAfter, nullptr, nullptr);
}

void TScreenComposition::ShowStopReport(QString AStopReport) {
  // Removes the report's trailing CR LF, or its leading one when no block stopped.
  AStopReport.chop(2);
  if (AStopReport.isEmpty()) return;
  TFrameState& frame = fEnvironment.FrameState();
  // A running frame cycle is stopped before the message, and only when both callbacks are set.
  if (frame.FrameCycleRunning && frame.FrameCycleRunning() && frame.StopFrameCycle)
    frame.StopFrameCycle();
  TUserInterface* ui = fEnvironment.UserInterface();
  // Without a user interface the frame cycle is still stopped, but no message is shown.
  if (!ui) return;
  ui->MessageBox(
      QStringLiteral("Pixmora ") + Localized(fEnvironment, QStringLiteral("Message_Hint")),
      Localized(fEnvironment, QStringLiteral("Message_DecodingStop")) + LineBreak + AStopReport,
      mbbOK, mbiError, mbrOK);
}
