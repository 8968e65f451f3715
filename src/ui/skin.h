#pragma once

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "files/skinfile.h"

class QWidget;

// The look of the windows: the skin chosen in the options (or the fixed
// system look when skins are off). Reads the skin's "skin.cfg" into the skin
// record and gives every skinnable control the scheme its name is listed with
// in //Components, one mapping per kind of control.
class TSkin {
 public:
  // The kinds of controls a scheme is applied to.
  enum TKind {
    skNone,
    skEdit,
    skComboBox,
    skLabel,
    skPanel,
    skButton,
    skImage,
    skCheckBox,
    skProgressBar,
    skList,
    skTree,
    skEditor,
    skCaptionBar
  };

  // The global colour keys read when skins are on (fixed system colours otherwise).
  static const QStringList ColorKeys;
  // The pictures and numbers read whether skins are on or off.
  static const QStringList PictureKeys;
  static const QStringList NumberKeys;
  // The controls of our windows that must be listed in //Components.
  static const QStringList FixedControls;
  // The property that marks a label as an image (a picture from BitmapA) and
  // the one that keeps an image shown when skins are off.
  static constexpr const char* ImageProperty = "pixmoraSkinImage";
  static constexpr const char* ShowAlwaysProperty = "pixmoraSkinShowAlways";
  // The pressed run button's width when no scheme gives one.
  static constexpr int DefaultPressedRunWidth = 75;

  // The folders searched for skins: the application's data/skins, then the
  // user's own skins folder (when there is one).
  static QStringList Folders(const QString& AApplicationFolder, const QString& AUserDataFolder);

  // Chooses the skin by name from the list (see ChooseSkin) and reads it.
  // With AEnabled false the fixed system colours are used and pictures are
  // dropped; pictures, numbers and schemes are read either way. False when
  // the list is empty or the file cannot be read (AMissing tells why).
  bool Load(const std::vector<TSkinListEntry>& ASkins, const QString& AName, bool AEnabled);
  bool Loaded() const { return fLoaded; }
  bool Enabled() const { return fEnabled; }
  // The name of the skin read and the folder of its skin.cfg (no trailing separator).
  QString Name() const { return fName; }
  QString SkinPath() const { return fFile.Folder(); }
  const TSkinFile& File() const { return fFile; }

  // A global colour, an absolute picture path (empty when the key is missing
  // or skins are off for Warning_Icon), a global number.
  QColor Color(const QString& AKey) const;
  QString Picture(const QString& AKey) const;
  int Number(const QString& AKey) const;
  // A picture of the completion list ("intellisense/NAME"); empty when missing.
  QString IntellisensePicture(const QString& AName) const;

  // The splash's text area.
  struct TSplashLayout {
    QString Background;
    QString FontName;
    int FontSize = TSkinScheme::DefaultFontSize;
    QColor TextColor;
    int BaseWidth = 0;
    int BaseHeight = 0;
    QPoint A, B, C, D;  // top left, top right, bottom right, bottom left
    int RowCount = 0;
  };
  TSplashLayout Splash() const;

  // The width of the run button while it is pressed.
  int PressedRunWidth() const;

  // Applies the skin to every skinnable control of ARoot's tree (ARoot too).
  // Controls of the fixed list that //Components lacks, or whose scheme is
  // missing, get white, black and grey and are added to AMissing.
  void Apply(QWidget* ARoot, QStringList& AMissing) const;
  // Applies one scheme (nullptr: the white/black/grey fallback) to one control.
  void ApplyScheme(QWidget* AWidget, TKind AKind, const TSkinScheme* AScheme) const;
  static TKind KindOf(const QWidget* AWidget);

  // Keys that were looked up but are missing from the file (global keys and
  // controls), in the order met; the front-end reports them.
  const QStringList& MissingKeys() const { return fMissing; }
  // The message for the missing keys and the file's problems, or empty.
  QString ProblemText(const QString& ACannotReadText) const;

 private:
  void ReadGlobals();
  QString StyleSheetOf(const QWidget* AWidget, TKind AKind, const TSkinScheme& AScheme,
                       bool AFallback) const;
  // The palette of a window the skin names, for the controls no scheme names.
  std::optional<QPalette> WindowPalette(const QWidget* AWindow) const;
  void ApplyRootPalette(QWidget* AWindow) const;

  TSkinFile fFile;
  QString fName;
  bool fLoaded = false;
  bool fEnabled = true;
  QHash<QString, QColor> fColors;
  QHash<QString, QString> fPictures;
  QHash<QString, int> fNumbers;
  QStringList fMissing;
};
