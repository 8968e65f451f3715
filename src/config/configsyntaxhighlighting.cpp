/*
 * Supplies the script editor's default font and colours. The section constructor runs Initialize,
 * which builds the font, eight text items and the completion-list item in CreateItems and then
 * applies SetDefaults. There each item first resets itself and then receives its own colour pair.
 */
#include "config/configsyntaxhighlighting.h"

namespace {

// Colour words: red + green * 256 + blue * 65536.
constexpr int clBlack = 0;
// By the layout above, white is 255 + 255 * 256 + 255 * 65536 = 16777215.
constexpr int clWhite = 16777215;
constexpr int clSilver = 12632256;
constexpr int clGray = 8421504;
constexpr int clBlue = 16711680;
constexpr int clRed = 255;
constexpr int clGreen = 32768;
constexpr int clNavy = 8388608;

}  // namespace

TConfigFont::TConfigFont(QObject* AParent) : TConfigItem(AParent) {}

void TConfigFont::Reset() {
  SetName(QStringLiteral("Courier New"));
  SetColor(clBlack);
  SetSize(10);
  SetStyle({});
}

TConfigSyntaxHighlightingItem::TConfigSyntaxHighlightingItem(QObject* AParent)
    : TConfigItem(AParent) {}

void TConfigSyntaxHighlightingItem::Reset() {
  // The back colour starts disabled, so the white back colour that SetColors later gives most
  // items does not show.
  SetStyle({});
  SetForeColorEnabled(true);
  SetForeColor(clBlack);
  SetBackColorEnabled(false);
  SetBackColor(clBlack);
}

void TConfigSyntaxHighlightingItem::SetColors(int AForeColor, int ABackColor) {
  SetForeColor(AForeColor);
  SetBackColor(ABackColor);
}

TConfigSyntaxHighlightingIntelliSense::TConfigSyntaxHighlightingIntelliSense(QObject* AParent)
    : TConfigItem(AParent) {
  fParenthesis = new TConfigSyntaxHighlightingItem(this);
  fFunctionCall = new TConfigSyntaxHighlightingItem(this);
  fParameter = new TConfigSyntaxHighlightingItem(this);
  // Adopt in the section replaces only the completion item's own OnChanged, which this lambda
  // calls, and it calls it only while this item's Notify is on; that is how a child's change
  // reaches the section.
  for (TConfigSyntaxHighlightingItem* item : {fParenthesis, fFunctionCall, fParameter})
    item->OnChanged = [this](TCustomConfigurationItem*) {
      if (Notify() && OnChanged) OnChanged(this);
    };
}

void TConfigSyntaxHighlightingIntelliSense::Reset() {
  for (TConfigSyntaxHighlightingItem* item : {fParenthesis, fFunctionCall, fParameter})
    item->Reset();
  // The colours come after the child resets, since each Reset sets the fore colour back to black.
  fParenthesis->SetColors(clRed, clWhite);
  fFunctionCall->SetColors(clGreen, clWhite);
  fParameter->SetColors(clNavy, clWhite);
}

TConfigSyntaxHighlighting::TConfigSyntaxHighlighting(QObject* AParent) : TConfigManager(AParent) {
  Initialize();
}

void TConfigSyntaxHighlighting::CreateItems() {
  fFont = new TConfigFont(this);
  Adopt(fFont);
  // Each item gets the section as its Qt parent and is adopted, so its setter changes mark the
  // section as changed.
  for (TConfigSyntaxHighlightingItem** item :
       {&fNoScriptArea, &fComment, &fCommand, &fParenthesis, &fBraceParenthesis, &fSegment, &fText,
        &fMarker}) {
    *item = new TConfigSyntaxHighlightingItem(this);
    Adopt(*item);
  }
  fIntelliSense = new TConfigSyntaxHighlightingIntelliSense(this);
  Adopt(fIntelliSense);
}

void TConfigSyntaxHighlighting::SetDefaults() {
  // Called from Reset, the item setters still reach DoChanged, but Reset clears Changed
  // afterwards, so applying the defaults does not count as a change.
  fFont->Reset();
  for (TConfigSyntaxHighlightingItem* item : {fNoScriptArea, fComment, fCommand, fParenthesis,
                                              fBraceParenthesis, fSegment, fText, fMarker})
    item->Reset();
  fNoScriptArea->SetColors(clSilver, clWhite);
  fComment->SetColors(clGray, clWhite);
  fCommand->SetColors(clBlue, clWhite);
  fParenthesis->SetColors(clRed, clWhite);
  fBraceParenthesis->SetColors(clRed, clWhite);
  fSegment->SetColors(clGreen, clWhite);
  fText->SetColors(clGreen, clWhite);
  fMarker->SetColors(clWhite, clRed);
  fMarker->SetBackColorEnabled(true);
  fIntelliSense->Reset();
}
