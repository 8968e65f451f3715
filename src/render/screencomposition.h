#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "render/blockcontext.h"
#include "render/graphicfont.h"

class TDrawObject;
class TRenderEnvironment;
struct TScreenData;

// Turns the script of one screen into a frame: runs the header, text and
// graphic blocks in their contexts, cuts the output into rows, reads the
// underline markers, draws the graphic rows into the display buffer and applies
// the row effects to the text rows.
class TScreenComposition {
 public:
  // The underline matrix covers this many columns and rows.
  static constexpr int UnderlineSize = 255;
  // The underline marker the underline built-in puts around its text.
  static const QString UnderlineMarker;

  explicit TScreenComposition(TRenderEnvironment& AEnvironment);
  ~TScreenComposition();

  // The frame's composition of ASc into text rows and graphic rows.
  void DecodeScriptWithoutEffects(const TScreenData& ASc, QStringList& APlcd,
                                  QStringList& APlcdGfx);
  // Runs the blocks of one script.
  void DecodeScriptToLCDList(const QString& AScript, QStringList& AList, QStringList& AGList);

  // The block being run.
  TBlockContext Block;

  bool UnderlineUsed = false;
  // Whether the cell of the text rows is underlined.
  bool Underlined(int AColumn, int ARow) const {
    return AColumn >= 0 && ARow >= 0 && AColumn < UnderlineSize && ARow < UnderlineSize &&
           fUnderlineRows[size_t(ARow)][size_t(AColumn)];
  }

  // The whole output and the rows of the graphic block in the previous frame.
  QString PreviousGfxText;
  QStringList PreviousGfxRows;
  // Row effects of the graphic block are in use this frame.
  bool GfxEffectsFlag = false;
  // The graphic rows must be drawn (and their text areas sent) this frame.
  bool GfxRowsFlag = false;

  // The graphic font state, its saved copy and the font the measuring built-ins use.
  TGraphicFont GfxFont;
  TGraphicFont SavedGfxFont;
  TGraphicFont MeasuringFont;
  void GfxMode_SetDefaultFont();
  void GfxMode_SaveDefaultFont() { SavedGfxFont = GfxFont; }
  void GfxMode_RestoreDefaultFont() { GfxFont = SavedGfxFont; }

  // The off-screen bitmap graphic text is rasterised on, of side 4 × the larger
  // side of the graphic display (made when the device is initialised).
  TDrawObject& DrawObject() { return *fDrawObject; }
  void CreateDrawObject(int32_t AGraphicWidth, int32_t AGraphicHeight);
  // Selects a font into the draw object; a failure is shown and the old font stays.
  void SetDrawObjectFont(const QString& AName, int32_t ASize, TFontStyles AStyle);

  // Empties what a screen change resets here.
  void ResetForScreen();

 private:
  struct TBlock {
    bool Present = false;
    QString Text;
    uint32_t Start = 0;  // 1-based script position of the block's first character
  };
  // The script without its line breaks and its blocks, kept for the next frame
  // of the same script.
  struct TPreparedScript {
    bool Valid = false;
    QString Source;
    TBlock Header, Text, Gfx;
  };
  const TPreparedScript& Prepare(const QString& AScript);
  static TBlock FindBlock(const QString& AScript, const QString& ABegin, const QString& AEnd);
  void StartFrame();
  // Sets the context for a block and runs it; a stop is added to AStopReport.
  QString RunBlock(const TBlock& ABlock, bool AHeader, bool AText, bool AGfx, const QString& AName,
                   QString& AStopReport);
  static void CutRows(const QString& AResult, QStringList& AList);
  void ReadUnderlineMarkers(QStringList& AList);
  void RunGraphicBlock(const TBlock& ABlock, QStringList& AGList, QString& AStopReport);
  void ShowStopReport(QString AStopReport);

  TRenderEnvironment& fEnvironment;
  std::unique_ptr<TDrawObject> fDrawObject;
  TPreparedScript fPrepared;
  // Underlined cells of the text rows, row by row ([row][column]).
  std::array<std::array<bool, UnderlineSize>, UnderlineSize> fUnderlineRows{};
  // Rows that may hold an underlined cell (from row 0).
  int fUnderlineRowsSet = 0;
};
