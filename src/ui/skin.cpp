/*
 * Builds the look of the program's windows from a skin file: a `TSkin` loads one `TSkinFile`, then
 * `ReadGlobals` fills maps of named colours, picture paths and numbers that `Color`, `Picture`,
 * `Number` and `Splash` read back. `Apply` walks a window's widget tree, sorts each widget into a
 * kind with `KindOf` and, for controls the skin lists or that are in `FixedControls`, passes its
 * scheme to `ApplyScheme`, which sets font, size, position, palette and a per-widget style sheet
 * built by `StyleSheetOf`. Other widgets take their window's palette from `WindowPalette`. `Load`
 * must run before `Apply` for any skinned look; with skins off the same calls restore system or
 * fixed colours. Original minimum sizes and fonts are kept in widget properties so each new
 * `Apply` starts from the widget's look before any skin.
 */
#include "ui/skin.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <optional>

namespace {

// Sizes a control had before any skin changed them, so another skin (or
// none) starts from them again.
constexpr const char* OriginalMinimumSize = "pixmoraSkinMinimumSize";
constexpr const char* OriginalFont = "pixmoraSkinFont";
// Slices of the button pictures that keep their corners when stretched.
constexpr int ButtonSlice = 4;

// Unpacks a skin colour word with red in the lowest byte, then green, then blue; the top byte is
// ignored. For example 0x0000ff gives red 255, green 0, blue 0, and 0x808080 gives grey (128, 128,
// 128).
QColor ColorOfWord(uint32_t AWord) {
  return QColor(int(AWord & 0xff), int((AWord >> 8) & 0xff), int((AWord >> 16) & 0xff));
}

// `QColor::name()` gives the "#rrggbb" form that Qt style sheets accept.
QString Css(const QColor& AColor) {
  return AColor.name();
}

// A picture for a style sheet: its quoted path, or empty when there is no file.
QString Url(const QString& APath) {
  // An empty result lets callers test `isEmpty()` and leave a picture rule out, so a skin entry
  // that names a missing file falls back to plain colours. Double quotes in the path are
  // backslash-escaped so they cannot end the url string early.
  if (APath.isEmpty() || !QFileInfo(APath).isFile()) return {};
  return QStringLiteral("url(\"") + QString(APath).replace(u'"', QStringLiteral("\\\"")) +
         QStringLiteral("\")");
}

// Builds "Class#name", for example "QPushButton#Btn_Help". The rule then matches only this one
// widget, not other widgets of the same class inside it, so a parent's sheet does not restyle its
// children.
QString Selector(const QWidget* AWidget) {
  return QString::fromLatin1(AWidget->metaObject()->className()) + u'#' + AWidget->objectName();
}

// The fixed colours when skins are off, by key.
QColor FixedColor(const QString& AKey) {
  // The palette is read on every call, so the fixed colours follow the application palette at the
  // moment they are asked for rather than at start-up.
  const QPalette palette = QApplication::palette();
  const QColor buttonShadow = palette.color(QPalette::Dark);
  const QColor darkShadow = palette.color(QPalette::Shadow);
  const QColor captionText = palette.color(QPalette::WindowText);
  const QColor window = palette.color(QPalette::Base);
  const QColor windowText = palette.color(QPalette::Text);
  // Maps each key to a small group number; keys in one group share one colour from the switch
  // below. A key missing from this table gets group 0 and ends in the default branch.
  static const QHash<QString, int> roles = {
      {QStringLiteral("MessageBoxTextBackgroundColor"), 1},
      {QStringLiteral("MessageBoxTextColor"), 2},
      {QStringLiteral("MessageBoxSymbolBackgroundColor"), 3},
      {QStringLiteral("BackgroundColor"), 4},
      {QStringLiteral("LabelColor"), 5},
      {QStringLiteral("WarningColor"), 6},
      {QStringLiteral("IndexFaceColor"), 5},
      {QStringLiteral("IndexShadowColor"), 5},
      {QStringLiteral("IndexSelectionFaceColor"), 7},
      {QStringLiteral("IndexSelectionShadowColor"), 7},
      {QStringLiteral("IndexFontColor"), 8},
      {QStringLiteral("IndexSelectionFontColor"), 8},
      {QStringLiteral("IndexExportMarkColor"), 9},
      {QStringLiteral("CurrentScriptColor"), 1},
      {QStringLiteral("CurrentScriptFontColor"), 2},
      {QStringLiteral("SelectionBackgroundColor"), 10},
      {QStringLiteral("SelectionFontColor"), 1},
      {QStringLiteral("Intellisense_StripeColor"), 5},
      {QStringLiteral("Intellisense_BackColor"), 11},
      {QStringLiteral("Intellisense_FontColor"), 12},
      {QStringLiteral("Intellisense_SelectionFontColor"), 13},
      {QStringLiteral("Intellisense_SelectionFaceColor"), 10},
      {QStringLiteral("ScriptError_StripeColor"), 6},
      {QStringLiteral("ScriptError_BackColor"), 11},
      {QStringLiteral("ScriptError_FontColor"), 12},
      {QStringLiteral("ScriptError_SelectionFontColor"), 8},
      {QStringLiteral("ScriptError_SelectionFaceColor"), 6},
      {QStringLiteral("LCBrightnessFrameColor"), 5},
      {QStringLiteral("LCBrightnessBackColor"), 11},
      {QStringLiteral("LCBrightnessColorA"), 5},
      {QStringLiteral("LCBrightnessColorB"), 5},
      {QStringLiteral("LCBrightnessSectionBackgroundColor"), 14},
      {QStringLiteral("ScriptWindowColor"), 11},
  };
  // Any unknown key, including a misspelt one, falls to the default branch and comes out black.
  switch (roles.value(AKey, 0)) {
    case 1:
      return Qt::white;
    case 2:
      return Qt::black;
    case 3:
      return QColor(0, 0, 128);
    case 4:
      return palette.color(QPalette::Button);
    case 5:
      return buttonShadow;
    case 6:
      return Qt::red;
    case 7:
      return darkShadow;
    case 8:
      return captionText;
    case 9:
      return palette.color(QPalette::ButtonText);
    case 10:
      return palette.color(QPalette::Highlight);
    case 11:
      return window;
    case 12:
      return windowText;
    case 13:
      return palette.color(QPalette::HighlightedText);
    case 14:
      return QColor(192, 192, 192);
    default:
      return Qt::black;
  }
}

}  // namespace

// The colours `ReadGlobals` reads from a skin file. "LabelColor" is not in this list because it
// always takes its fixed colour, and "SplashTextColor" is read on its own.
const QStringList TSkin::ColorKeys = {
    QStringLiteral("BackgroundColor"),
    QStringLiteral("MessageBoxTextBackgroundColor"),
    QStringLiteral("MessageBoxTextColor"),
    QStringLiteral("MessageBoxSymbolBackgroundColor"),
    QStringLiteral("WarningColor"),
    QStringLiteral("IndexFaceColor"),
    QStringLiteral("IndexShadowColor"),
    QStringLiteral("IndexSelectionFaceColor"),
    QStringLiteral("IndexSelectionShadowColor"),
    QStringLiteral("IndexFontColor"),
    QStringLiteral("IndexSelectionFontColor"),
    QStringLiteral("IndexExportMarkColor"),
    QStringLiteral("CurrentScriptColor"),
    QStringLiteral("CurrentScriptFontColor"),
    QStringLiteral("SelectionBackgroundColor"),
    QStringLiteral("SelectionFontColor"),
    QStringLiteral("Intellisense_StripeColor"),
    QStringLiteral("Intellisense_BackColor"),
    QStringLiteral("Intellisense_FontColor"),
    QStringLiteral("Intellisense_SelectionFontColor"),
    QStringLiteral("Intellisense_SelectionFaceColor"),
    QStringLiteral("ScriptError_StripeColor"),
    QStringLiteral("ScriptError_BackColor"),
    QStringLiteral("ScriptError_FontColor"),
    QStringLiteral("ScriptError_SelectionFontColor"),
    QStringLiteral("ScriptError_SelectionFaceColor"),
    QStringLiteral("LCBrightnessFrameColor"),
    QStringLiteral("LCBrightnessBackColor"),
    QStringLiteral("LCBrightnessColorA"),
    QStringLiteral("LCBrightnessColorB"),
    QStringLiteral("LCBrightnessSectionBackgroundColor"),
    QStringLiteral("ScriptWindowColor"),
};

// Picture keys `ReadGlobals` resolves through the skin file. Each value is stored as whatever path
// `TSkinFile::Picture` returns for the entry.
const QStringList TSkin::PictureKeys = {
    QStringLiteral("ScriptError_Attention"),
    QStringLiteral("ScriptError_Error"),
    QStringLiteral("Save_Icon"),
    QStringLiteral("SaveAs_Icon"),
    QStringLiteral("TrayQuit_Icon"),
    QStringLiteral("TrayInit_Icon"),
    QStringLiteral("TrayShow_Icon"),
    QStringLiteral("TrayScr_Icon"),
    QStringLiteral("TrayScript_Icon"),
    QStringLiteral("TrayLCD_Icon"),
    QStringLiteral("TrayLC_Icon"),
    QStringLiteral("TrayScr_Disabled_Icon"),
    QStringLiteral("TrayStop_Icon"),
    QStringLiteral("TrayGo_Icon"),
    QStringLiteral("TrayPause_Icon"),
    QStringLiteral("TrayPause_Disabled_Icon"),
    QStringLiteral("TrayIcon"),
    QStringLiteral("TrayMessageIcon"),
    QStringLiteral("SplashBackground"),
};

// Number keys `ReadGlobals` reads. All of them default to 0 except "SplashTextFontSize", which
// defaults to `TSkinScheme::DefaultFontSize`.
const QStringList TSkin::NumberKeys = {
    QStringLiteral("MainMenu_Width"),
    QStringLiteral("Titlebar_Height"),
    QStringLiteral("SplashTextFontSize"),
    QStringLiteral("SplashTextBaseAreaWidth"),
    QStringLiteral("SplashTextBaseAreaHeight"),
    QStringLiteral("SplashTextWarpedAreaPointAX"),
    QStringLiteral("SplashTextWarpedAreaPointAY"),
    QStringLiteral("SplashTextWarpedAreaPointBX"),
    QStringLiteral("SplashTextWarpedAreaPointBY"),
    QStringLiteral("SplashTextWarpedAreaPointCX"),
    QStringLiteral("SplashTextWarpedAreaPointCY"),
    QStringLiteral("SplashTextWarpedAreaPointDX"),
    QStringLiteral("SplashTextWarpedAreaPointDY"),
    QStringLiteral("SplashTextRowCount"),
};

// Controls that are always dressed, even when the skin has no entry for them. `Apply` gives them
// the white, black and grey fallback scheme and reports their names as missing. The lookup ignores
// case, so "scr_edit" also matches a control named "Scr_Edit".
const QStringList TSkin::FixedControls = {
    // The main window, its bars and pages.
    QStringLiteral("TPixmoraClass"),
    QStringLiteral("MainMenu"),
    QStringLiteral("MainToolBar"),
    QStringLiteral("Pages"),
    QStringLiteral("FrameRate"),
    QStringLiteral("Img_Logo"),
    QStringLiteral("Scr_Open"),
    QStringLiteral("Scr_Save"),
    QStringLiteral("ScrCheckErrors"),
    QStringLiteral("Btn_Toggle"),
    QStringLiteral("Btn_Pause"),
    QStringLiteral("Btn_Previous"),
    QStringLiteral("Btn_Next"),
    QStringLiteral("Btn_Preview"),
    QStringLiteral("Btn_Help"),
    // The script page.
    QStringLiteral("ScriptPage"),
    QStringLiteral("Scr_List"),
    QStringLiteral("Scr_Add"),
    QStringLiteral("Scr_Delete"),
    QStringLiteral("Scr_Rename"),
    QStringLiteral("Scr_Up"),
    QStringLiteral("Scr_Down"),
    QStringLiteral("scr_edit"),
    QStringLiteral("Scr_Errors"),
    QStringLiteral("Scr_FunctionTree"),
    QStringLiteral("ScrEdit_CodeHint"),
    // The status page.
    QStringLiteral("StatusPage"),
    QStringLiteral("Status_Log"),
    QStringLiteral("Status_MessageList"),
    QStringLiteral("Status_DeleteMessage"),
    QStringLiteral("Status_ShowLog"),
    // The options page.
    QStringLiteral("OptionsPage"),
    QStringLiteral("Opt_Groups"),
    QStringLiteral("Opt_ControllerList"),
    QStringLiteral("Opt_ControllerUse"),
    QStringLiteral("Opt_ControllerConfigure"),
    QStringLiteral("Opt_ControllerInfo"),
    QStringLiteral("Opt_skins"),
    // Secondary windows.
    QStringLiteral("LCDPreviewEx"),
    QStringLiteral("HelpWindow"),
};

// The bundled skins folder always comes first. The user's own skins folder is added only when a
// user data folder is given.
QStringList TSkin::Folders(const QString& AApplicationFolder, const QString& AUserDataFolder) {
  QStringList folders{AApplicationFolder + QStringLiteral("/data/skins")};
  if (!AUserDataFolder.isEmpty()) folders << AUserDataFolder + QStringLiteral("/skins");
  return folders;
}

// Clears every value from an earlier load first, so a failed load never leaves colours, pictures
// or the name of the previous skin behind.
bool TSkin::Load(const std::vector<TSkinListEntry>& ASkins, const QString& AName, bool AEnabled) {
  fLoaded = false;
  fEnabled = AEnabled;
  fMissing.clear();
  fColors.clear();
  fPictures.clear();
  fNumbers.clear();
  fName.clear();
  // An index below zero means `ChooseSkin` found no skin to use. The file is then reset to an
  // empty one, and no problem is recorded in that case.
  const int index = ChooseSkin(ASkins, AName);
  if (index < 0) {
    fFile = TSkinFile();
    return false;
  }
  QString error;
  // When the file cannot be read, its error text becomes the only entry of `fMissing`, so
  // `ProblemText` reports it. `fLoaded` stays false and `fName` stays empty.
  if (!fFile.Load(ASkins[size_t(index)].FileName, error)) {
    fMissing << error;
    return false;
  }
  // The name is set only after a successful read, so a non-empty `fName` means a loaded skin.
  fName = ASkins[size_t(index)].Name;
  fLoaded = true;
  ReadGlobals();
  return true;
}

// Fills the value maps from the loaded file and must run after a successful `fFile.Load`. When
// skins are off, colours come from `FixedColor`, but pictures, numbers and the splash values are
// still read from the file.
void TSkin::ReadGlobals() {
  // Each key asked for but absent from the file is added to `fMissing`, and the caller gets an
  // empty string to parse.
  const auto value = [this](const QString& AKey) {
    const std::optional<QString> text = fFile.Value(AKey);
    if (!text) fMissing << AKey;
    return text.value_or(QString());
  };
  // With skins off, `value()` is never called for a colour key, so missing colour entries are only
  // reported while skins are on.
  for (const QString& key : ColorKeys)
    fColors.insert(key, fEnabled ? ColorOfWord(SkinColorWord(value(key))) : FixedColor(key));
  // Inserted after the loop so "LabelColor" is always the fixed colour, whatever the skin says.
  fColors.insert(QStringLiteral("LabelColor"), FixedColor(QStringLiteral("LabelColor")));
  // The warning icon is read, and reported when missing, only while skins are on. `Picture()`
  // gives an empty path for it otherwise.
  if (fEnabled)
    fPictures.insert(QStringLiteral("Warning_Icon"), fFile.Picture(value("Warning_Icon")));
  // Stored as the path `TSkinFile::Picture` returns. An empty path means no picture for
  // `Picture()` callers.
  for (const QString& key : PictureKeys) fPictures.insert(key, fFile.Picture(value(key)));
  // A missing or unreadable number falls back to the second argument, which is the default font
  // size for "SplashTextFontSize" and 0 for every other key.
  for (const QString& key : NumberKeys)
    fNumbers.insert(key, SkinNumber(value(key), key == QStringLiteral("SplashTextFontSize")
                                                    ? TSkinScheme::DefaultFontSize
                                                    : 0));
  // The font name is a string, so it shares the string map with the picture paths. `Splash()`
  // reads it back from there.
  fPictures.insert(QStringLiteral("SplashTextFontName"),
                   value(QStringLiteral("SplashTextFontName")).trimmed());
  // Read from the skin even with skins off, unlike the colours in `ColorKeys`.
  fColors.insert(QStringLiteral("SplashTextColor"),
                 ColorOfWord(SkinColorWord(value(QStringLiteral("SplashTextColor")))));
}

// Keys never loaded, for example before any `Load` or a key outside `ColorKeys`, fall back to
// `FixedColor`, so this never returns an invalid colour.
QColor TSkin::Color(const QString& AKey) const {
  if (const auto found = fColors.constFind(AKey); found != fColors.constEnd()) return *found;
  return FixedColor(AKey);
}

// An empty string when the key was never loaded.
QString TSkin::Picture(const QString& AKey) const {
  return fPictures.value(AKey);
}

// 0 when the key was never loaded.
int TSkin::Number(const QString& AKey) const {
  return fNumbers.value(AKey);
}

// Looks for a file named AName in the "intellisense" subfolder of the skin's folder. It returns
// empty when no skin is loaded or the file does not exist, so callers can fall back to their own
// picture.
QString TSkin::IntellisensePicture(const QString& AName) const {
  if (!fLoaded) return {};
  const QString path = fFile.Folder() + QStringLiteral("/intellisense/") + AName;
  return QFileInfo(path).isFile() ? path : QString();
}

// Gathers the splash values stored by `ReadGlobals`. Fields whose keys were missing come out as 0,
// an empty string or, for the text colour, whatever the empty word converts to.
TSkin::TSplashLayout TSkin::Splash() const {
  TSplashLayout layout;
  layout.Background = Picture(QStringLiteral("SplashBackground"));
  layout.FontName = fPictures.value(QStringLiteral("SplashTextFontName"));
  layout.FontSize = Number(QStringLiteral("SplashTextFontSize"));
  layout.TextColor = Color(QStringLiteral("SplashTextColor"));
  layout.BaseWidth = Number(QStringLiteral("SplashTextBaseAreaWidth"));
  layout.BaseHeight = Number(QStringLiteral("SplashTextBaseAreaHeight"));
  // Builds the two keys of one corner, for example 'B' gives "SplashTextWarpedAreaPointBX" and
  // "SplashTextWarpedAreaPointBY".
  const auto point = [this](char ALetter) {
    const QString prefix = QStringLiteral("SplashTextWarpedAreaPoint") + QChar::fromLatin1(ALetter);
    return QPoint(Number(prefix + u'X'), Number(prefix + u'Y'));
  };
  layout.A = point('A');
  layout.B = point('B');
  layout.C = point('C');
  layout.D = point('D');
  layout.RowCount = Number(QStringLiteral("SplashTextRowCount"));
  return layout;
}

// Uses the width of the "Btn_Toggle_Clicked" scheme only when skins are on, a skin is loaded, the
// scheme exists and its width is not `KeepSize`. In every other case it returns
// `DefaultPressedRunWidth`.
int TSkin::PressedRunWidth() const {
  if (fEnabled && fLoaded)
    if (const TSkinScheme* scheme = fFile.SchemeOfComponent(QStringLiteral("Btn_Toggle_Clicked")))
      if (scheme->Width != TSkinScheme::KeepSize) return scheme->Width;
  return DefaultPressedRunWidth;
}

// Joins the missing keys and the file's own problems into one line, each file problem prefixed by
// the file's name. For example, ACannotReadText "Skin" with `fMissing` holding "Titlebar_Height"
// and no file problems gives "Skin (Titlebar_Height)". It returns empty when there is nothing to
// report.
QString TSkin::ProblemText(const QString& ACannotReadText) const {
  QStringList parts = fMissing;
  for (const QString& problem : fFile.Problems())
    parts << QFileInfo(fFile.FileName()).fileName() + u' ' + problem;
  if (parts.isEmpty()) return {};
  return ACannotReadText + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
}

// The order of tests matters: check and radio boxes are also `QAbstractButton`s, and tree views
// are also `QAbstractItemView`s, so the narrower classes must be tested first.
TSkin::TKind TSkin::KindOf(const QWidget* AWidget) {
  if (qobject_cast<const QComboBox*>(AWidget)) return skComboBox;
  if (qobject_cast<const QLineEdit*>(AWidget) || qobject_cast<const QAbstractSpinBox*>(AWidget))
    return skEdit;
  if (qobject_cast<const QCheckBox*>(AWidget) || qobject_cast<const QRadioButton*>(AWidget))
    return skCheckBox;
  if (qobject_cast<const QAbstractButton*>(AWidget)) return skButton;
  if (qobject_cast<const QProgressBar*>(AWidget)) return skProgressBar;
  if (qobject_cast<const QPlainTextEdit*>(AWidget) || qobject_cast<const QTextEdit*>(AWidget))
    return skEditor;
  if (qobject_cast<const QTreeView*>(AWidget)) return skTree;
  if (qobject_cast<const QAbstractItemView*>(AWidget)) return skList;
  if (qobject_cast<const QMenuBar*>(AWidget) || qobject_cast<const QToolBar*>(AWidget) ||
      qobject_cast<const QTabBar*>(AWidget))
    return skCaptionBar;
  // A label marked with `ImageProperty` shows a skin picture instead of text, and `ApplyScheme`
  // loads its pixmap.
  if (const auto* label = qobject_cast<const QLabel*>(AWidget))
    return label->property(ImageProperty).toBool() ? skImage : skLabel;
  // Any other widget, such as a frame, group box, tab widget or window, is treated as a panel.
  if (AWidget->inherits("QWidget")) return skPanel;
  return skNone;
}

// Builds the style sheet of one widget from its scheme. AFallback is true when the control has no
// scheme of its own; then colours are used even with skins off, but pictures never are.
QString TSkin::StyleSheetOf(const QWidget* AWidget, TKind AKind, const TSkinScheme& AScheme,
                            bool AFallback) const {
  // With skins off and a real scheme, both flags are false and the rules below use the system
  // palette colours instead of the scheme's words.
  const bool colours = fEnabled || AFallback;
  const bool pictures = fEnabled && !AFallback;
  const QPalette system = QApplication::palette();
  const QColor back = colours ? ColorOfWord(AScheme.BackColor) : system.color(QPalette::Base);
  const QColor font = colours ? ColorOfWord(AScheme.FontColor) : system.color(QPalette::Text);
  const QColor frame = colours ? ColorOfWord(AScheme.FrameColor) : system.color(QPalette::Dark);
  const QColor sign = colours ? ColorOfWord(AScheme.SignColor) : system.color(QPalette::Text);
  const QString self = Selector(AWidget);
  const QString selection = QStringLiteral("selection-background-color: %1; selection-color: %2;")
                                .arg(Css(Color(QStringLiteral("SelectionBackgroundColor"))),
                                     Css(Color(QStringLiteral("SelectionFontColor"))));
  // Resolved at once for BitmapA, the only picture panels use. `picOf` below does the same for the
  // four button pictures.
  const QString picture = [&](const QString& AName) {
    return pictures ? Url(fFile.Picture(AName)) : QString();
  }(AScheme.BitmapA);
  const auto picOf = [&](const QString& AName) {
    return pictures ? Url(fFile.Picture(AName)) : QString();
  };
  QString sheet;
  switch (AKind) {
    case skEdit:
      sheet = QStringLiteral("%1 { background-color: %2; color: %3; border: 1px solid %4; %5 }")
                  .arg(self, Css(back), Css(font), Css(frame), selection);
      break;
    case skComboBox:
      sheet = QStringLiteral(
                  "%1 { background-color: %2; color: %3; border: 1px solid %4; padding: 1px 4px; "
                  "%5 }"
                  "%1::drop-down { background-color: %2; border-left: 1px solid %4; width: 16px; }"
                  "%1::down-arrow { width: 0px; height: 0px; border-left: 4px solid transparent; "
                  "border-right: 4px solid transparent; border-top: 5px solid %6; }"
                  "%1 QAbstractItemView { background-color: %2; color: %3; %5 }")
                  .arg(self, Css(back), Css(font), Css(frame), selection, Css(sign));
      break;
    case skLabel:
      sheet = QStringLiteral("%1 { color: %2; }").arg(self, Css(font));
      break;
    case skImage:
      sheet = QStringLiteral("%1 { background: transparent; }").arg(self);
      break;
    case skPanel: {
      sheet =
          QStringLiteral("%1 { background-color: %2; color: %3; }").arg(self, Css(back), Css(font));
      // The picture is stretched over the whole panel with no fixed border slices.
      if (!picture.isEmpty())
        sheet +=
            QStringLiteral("%1 { border-image: %2 0 0 0 0 stretch stretch; }").arg(self, picture);
      if (qobject_cast<const QGroupBox*>(AWidget))
        sheet += QStringLiteral(
                     "%1 { border: 1px solid %2; margin-top: 1.2em; padding-top: 4px; }"
                     "%1::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: "
                     "%3; }")
                     .arg(self, Css(frame), Css(font));
      // Tabs take the Index colours from the global colour map, not from the widget's scheme; the
      // pane border uses the scheme's frame colour.
      if (qobject_cast<const QTabWidget*>(AWidget))
        sheet += QStringLiteral(
                     "%1::pane { border: 1px solid %2; }"
                     "%1 > QTabBar::tab { background-color: %3; color: %4; border: 1px solid %5; "
                     "padding: 4px 14px; margin-right: 2px; }"
                     "%1 > QTabBar::tab:selected { background-color: %6; color: %7; "
                     "border-color: %8; }")
                     .arg(self, Css(frame), Css(Color(QStringLiteral("IndexFaceColor"))),
                          Css(Color(QStringLiteral("IndexFontColor"))),
                          Css(Color(QStringLiteral("IndexShadowColor"))),
                          Css(Color(QStringLiteral("IndexSelectionFaceColor"))),
                          Css(Color(QStringLiteral("IndexSelectionFontColor"))),
                          Css(Color(QStringLiteral("IndexSelectionShadowColor"))));
      break;
    }
    case skButton: {
      sheet = QStringLiteral("%1 { color: %2; padding: 2px 6px; }").arg(self, Css(font));
      // Picture B is the button's normal face, C its hover face, D its pressed or checked face and
      // A its disabled face. Each empty one leaves its rule out.
      const QString a = picOf(AScheme.BitmapA), b = picOf(AScheme.BitmapB),
                    c = picOf(AScheme.BitmapC), d = picOf(AScheme.BitmapD);
      // With ButtonSlice 4 this gives " 4 stretch stretch; border-width: 4px; ", so 4 pixels at
      // each edge keep their shape and only the middle stretches.
      const QString slice =
          QStringLiteral(" %1 stretch stretch; border-width: %1px; ").arg(ButtonSlice);
      // Without a normal picture, the button gets a plain fill and frame, but only when colours
      // are in use. With skins off it keeps the system button look.
      if (!b.isEmpty())
        sheet += QStringLiteral("%1 { border-image: %2%3 }").arg(self, b, slice);
      else if (colours)
        sheet += QStringLiteral("%1 { background-color: %2; border: 1px solid %3; }")
                     .arg(self, Css(back), Css(frame));
      if (!c.isEmpty())
        sheet += QStringLiteral("%1:hover { border-image: %2%3 }").arg(self, c, slice);
      if (!d.isEmpty())
        sheet +=
            QStringLiteral("%1:pressed, %1:checked { border-image: %2%3 }").arg(self, d, slice);
      // The disabled rule also greys the text with the frame colour. It comes last so it wins over
      // the hover and pressed rules for a disabled button.
      if (!a.isEmpty())
        sheet += QStringLiteral("%1:disabled { border-image: %2%3 color: %4; }")
                     .arg(self, a, slice, Css(frame));
      break;
    }
    case skCheckBox:
      sheet = QStringLiteral("%1 { color: %2; }").arg(self, Css(font));
      break;
    case skProgressBar:
      sheet = QStringLiteral(
                  "%1 { background-color: %2; color: %3; border: 1px solid %4; text-align: "
                  "center; }"
                  "%1::chunk { background-color: %5; }")
                  .arg(self, Css(back), Css(font), Css(frame), Css(sign));
      break;
    case skList:
    case skTree:
      sheet = QStringLiteral(
                  "%1 { background-color: %2; alternate-background-color: %2; color: %3; "
                  "border: 1px solid %4; %5 }")
                  .arg(self, Css(back), Css(font), Css(frame), selection);
      // Tree views also colour their header sections like the view itself.
      if (AKind == skTree)
        sheet += QStringLiteral(
                     "%1 QHeaderView::section { background-color: %2; color: %3; "
                     "border: 0px; border-bottom: 1px solid %4; padding: 2px; }")
                     .arg(self, Css(back), Css(font), Css(frame));
      break;
    case skEditor:
      // The editor's text colours and font are the editor settings'.
      sheet = QStringLiteral("%1 { border: 1px solid %2; }").arg(self, Css(frame));
      break;
    case skCaptionBar:
      sheet = QStringLiteral(
                  "%1 { background-color: %2; color: %3; border: 0px; border-bottom: 1px solid "
                  "%4; spacing: 3px; padding: 2px; }")
                  .arg(self, Css(back), Css(font), Css(frame));
      // Menu bar entries are transparent until hovered or opened, when they take the selection
      // colours.
      if (qobject_cast<const QMenuBar*>(AWidget))
        sheet += QStringLiteral(
                     "%1::item { background: transparent; padding: 3px 8px; }"
                     "%1::item:selected { background-color: %2; color: %3; }")
                     .arg(self, Css(Color(QStringLiteral("SelectionBackgroundColor"))),
                          Css(Color(QStringLiteral("SelectionFontColor"))));
      break;
    case skNone:
      break;
  }
  return sheet;
}

// Returns no palette when skins are off, nothing is loaded, or the skin has no scheme named after
// the window. Callers then fall back to a default palette.
std::optional<QPalette> TSkin::WindowPalette(const QWidget* AWindow) const {
  const TSkinScheme* scheme = fFile.SchemeOfComponent(AWindow->objectName());
  // The scheme lookup runs before the checks, but its result is only used when all three
  // conditions pass.
  if (!fEnabled || !fLoaded || !scheme) return std::nullopt;
  QPalette palette = QApplication::palette();
  const QColor back = Color(QStringLiteral("BackgroundColor"));
  const QColor font = ColorOfWord(scheme->FontColor);
  const QColor base = Color(QStringLiteral("ScriptWindowColor"));
  // Active and inactive windows get the same colours, so a window does not change colour when it
  // loses focus.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Window, back);
    palette.setColor(group, QPalette::WindowText, font);
    palette.setColor(group, QPalette::Button, ColorOfWord(scheme->BackColor));
    palette.setColor(group, QPalette::ButtonText, font);
    palette.setColor(group, QPalette::Base, base);
    palette.setColor(group, QPalette::AlternateBase, base);
    palette.setColor(group, QPalette::Text, font);
    palette.setColor(group, QPalette::Mid, ColorOfWord(scheme->FrameColor));
    palette.setColor(group, QPalette::Highlight, Color(QStringLiteral("SelectionBackgroundColor")));
    palette.setColor(group, QPalette::HighlightedText, Color(QStringLiteral("SelectionFontColor")));
    palette.setColor(group, QPalette::ToolTipBase, base);
    palette.setColor(group, QPalette::ToolTipText, font);
  }
  // Disabled controls keep the window background for their fills and show their text in the
  // scheme's frame colour.
  palette.setColor(QPalette::Disabled, QPalette::Window, back);
  palette.setColor(QPalette::Disabled, QPalette::Base, back);
  palette.setColor(QPalette::Disabled, QPalette::Button, back);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, ColorOfWord(scheme->FrameColor));
  palette.setColor(QPalette::Disabled, QPalette::Text, ColorOfWord(scheme->FrameColor));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, ColorOfWord(scheme->FrameColor));
  return palette;
}

// Falls back to a default-constructed `QPalette` when `WindowPalette` gives none, such as with
// skins off.
void TSkin::ApplyRootPalette(QWidget* AWindow) const {
  AWindow->setPalette(WindowPalette(AWindow).value_or(QPalette()));
}

// Dresses one widget. A null AScheme means a control the skin should list but does not, and it
// gets the white, black and grey fallback built below with font size 0.
void TSkin::ApplyScheme(QWidget* AWidget, TKind AKind, const TSkinScheme* AScheme) const {
  if (AKind == skNone) return;
  TSkinScheme fallback;
  if (!AScheme) {
    // White, black and grey for a control whose scheme is missing.
    fallback.BackColor = 0xffffff;
    fallback.FontColor = 0;
    fallback.FrameColor = 0x808080;
    fallback.SignColor = 0;
    fallback.FontSize = 0;
  }
  const TSkinScheme& scheme = AScheme ? *AScheme : fallback;

  // Fonts: the scheme's, from the control's own font before any skin.
  if (!AWidget->property(OriginalFont).isValid())
    AWidget->setProperty(OriginalFont, QVariant::fromValue(AWidget->font()));
  // The original font is stored even for editors, but editors keep their current font, which the
  // editor settings set. Every other kind starts again from the stored original, so fonts from
  // earlier skins do not pile up.
  if (AKind != skEditor) {
    // The fallback scheme never changes the family or size, so a control without a scheme gets its
    // original font back.
    QFont font = AWidget->property(OriginalFont).value<QFont>();
    if (AScheme && !scheme.FontName.isEmpty()) font.setFamily(scheme.FontName);
    if (AScheme && scheme.FontSize > 0) font.setPointSize(scheme.FontSize);
    AWidget->setFont(font);
  }

  // Position and size. A control a layout places keeps its place and takes
  // the size as its least size; a free control is moved and resized. A
  // control's least size is touched only while a scheme sets a size, and
  // given back afterwards.
  const QWidget* parent = AWidget->parentWidget();
  // True when the parent's layout manages this widget, so `move` or `resize` would be undone by
  // the layout.
  const bool inLayout =
      parent && !AWidget->isWindow() && parent->layout() && parent->layout()->indexOf(AWidget) >= 0;
  // Children of a main window, tool bar or status bar are placed by those containers too, even
  // without a layout of their own.
  const bool managed = inLayout || (parent && !AWidget->isWindow() &&
                                    (qobject_cast<const QMainWindow*>(parent) ||
                                     qobject_cast<const QToolBar*>(parent) ||
                                     qobject_cast<const QStatusBar*>(parent)));
  const int width = scheme.Width;
  const int height = scheme.Height;
  const bool sized = width > 0 || height > 0;
  // Windows and placed controls get the scheme size as their minimum size, never a fixed size. For
  // example, width 120 and height 0 over an original minimum of 0×0 gives a minimum of 120×0.
  if (managed || AWidget->isWindow()) {
    // The original minimum is stored only once, the first time any scheme sizes the widget, so
    // later skins start from the same value.
    if (sized && !AWidget->property(OriginalMinimumSize).isValid())
      AWidget->setProperty(OriginalMinimumSize, AWidget->minimumSize());
    if (AWidget->property(OriginalMinimumSize).isValid()) {
      const QSize minimum = AWidget->property(OriginalMinimumSize).toSize();
      AWidget->setMinimumSize(width > 0 ? width : minimum.width(),
                              height > 0 ? height : minimum.height());
      // When the scheme sets no size, the line above has just restored the original minimum, and
      // the stored value is dropped so a later sized scheme stores it afresh.
      if (!sized) AWidget->setProperty(OriginalMinimumSize, QVariant());
    }
    // A window is also resized at once on each axis the scheme sets, since a larger minimum alone
    // may not grow an already-shown window.
    if (AWidget->isWindow() && sized)
      AWidget->resize(width > 0 ? width : AWidget->width(),
                      height > 0 ? height : AWidget->height());
  } else if (sized) {
    // A free control is resized directly, keeping its current extent on any axis the scheme leaves
    // at 0.
    AWidget->resize(width > 0 ? width : AWidget->width(), height > 0 ? height : AWidget->height());
  }
  // Only free controls are moved, axis by axis; `KeepPosition` on one axis keeps the current
  // coordinate on that axis.
  if (!managed && !AWidget->isWindow() &&
      (scheme.XPosition != TSkinScheme::KeepPosition ||
       scheme.YPosition != TSkinScheme::KeepPosition))
    AWidget->move(scheme.XPosition != TSkinScheme::KeepPosition ? scheme.XPosition : AWidget->x(),
                  scheme.YPosition != TSkinScheme::KeepPosition ? scheme.YPosition : AWidget->y());

  // Colours and pictures.
  if (AKind == skPanel && AWidget->isWindow()) ApplyRootPalette(AWidget);
  // A styled background is needed for a plain widget to paint the style sheet's background colour.
  // It is switched off when skins are off and the panel has its own scheme.
  if (AKind == skPanel) AWidget->setAttribute(Qt::WA_StyledBackground, fEnabled || !AScheme);
  // With skins off a listed control has the system's own look again.
  AWidget->setStyleSheet(fEnabled || !AScheme ? StyleSheetOf(AWidget, AKind, scheme, !AScheme)
                                              : QString());
  // The image label's picture comes from BitmapA of its scheme. The label is hidden whenever there
  // is no picture to show, so an empty frame never appears.
  if (AKind == skImage) {
    auto* label = static_cast<QLabel*>(AWidget);
    const QString picture = fFile.Picture(scheme.BitmapA);
    // A label marked with `ShowAlwaysProperty` keeps its picture even with skins off.
    const bool show = fEnabled || label->property(ShowAlwaysProperty).toBool();
    const QPixmap pixmap =
        show && !picture.isEmpty() && QFileInfo(picture).isFile() ? QPixmap(picture) : QPixmap();
    label->setPixmap(pixmap);
    label->setVisible(show && !pixmap.isNull());
  }
}

// Dresses ARoot and all its descendants. Names of fixed controls the skin does not list are
// appended to AMissing, each name at most once, and the list is not cleared first.
void TSkin::Apply(QWidget* ARoot, QStringList& AMissing) const {
  if (!ARoot) return;
  // The root is handled first, followed by every widget `findChildren` finds beneath it.
  QList<QWidget*> widgets{ARoot};
  widgets += ARoot->findChildren<QWidget*>();
  // A control no skin knows wears its window's colours (given to it, as
  // style-sheeted parents do not hand their palette down).
  QHash<const QWidget*, std::optional<QPalette>> windowPalettes;
  // The parts of a dressed control (an editor's or a list's viewport) are its own.
  QSet<const QWidget*> dressed;
  // True when some ancestor inside the same window was already dressed. Such inner parts, for
  // example a list's viewport, keep the look their dressed control gives them.
  const auto insideDressed = [&](const QWidget* AWidget) {
    for (const QWidget* parent = AWidget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget())
      if (dressed.contains(parent)) return true;
    return false;
  };
  // Windows themselves are skipped, as are parts of dressed controls. Each window's palette is
  // computed once per call and cached for all its widgets.
  const auto wearWindowColours = [&](QWidget* AWidget) {
    const QWidget* window = AWidget->window();
    if (window == AWidget || insideDressed(AWidget)) return;
    auto found = windowPalettes.find(window);
    if (found == windowPalettes.end()) found = windowPalettes.insert(window, WindowPalette(window));
    AWidget->setPalette(found->value_or(QPalette()));
  };
  for (QWidget* widget : widgets) {
    const QString name = widget->objectName();
    const TKind kind = KindOf(widget);
    // Unnamed widgets and Qt's internal "qt_" parts are never dressed by name; they only take
    // window colours.
    const bool known = !name.isEmpty() && !name.startsWith(QStringLiteral("qt_")) && kind != skNone;
    // A component is looked up only when a skin is loaded. With no skin, every known control is
    // unlisted.
    const bool listed = known && fLoaded && fFile.HasComponent(name);
    const TSkinScheme* scheme = listed ? fFile.SchemeOfComponent(name) : nullptr;
    // A control with no scheme is dressed only if it is a known fixed control. Everything else
    // takes its window's palette and nothing more.
    if (!scheme && (!known || !FixedControls.contains(name, Qt::CaseInsensitive))) {
      wearWindowColours(widget);
      continue;
    }
    // Reached with no scheme only for a fixed control missing from the skin. It is reported and
    // then dressed with the fallback scheme.
    if (!scheme && !AMissing.contains(name)) AMissing << name;
    ApplyScheme(widget, kind, scheme);
    // Panels are not marked as dressed, so the widgets inside a panel are still handled on their
    // own.
    if (kind != skPanel) dressed.insert(widget);
  }
  // Reapplies the window palette at the end so a root window the skin does not list, which the
  // loop skipped, still gets its colours.
  if (ARoot->isWindow() && KindOf(ARoot) == skPanel) ApplyRootPalette(ARoot);
}
