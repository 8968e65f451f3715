/*
 * Declares the window section and its four nested items as Qt properties that the serialization
 * manager stores by name. The section exposes each item through a read-only pointer property, so
 * each item becomes a child element of the section. The script and help items inherit the eight
 * place and state properties of TConfigWindowItem, and the script item adds Undocked. Every setter
 * goes through Assign, which does nothing for an unchanged value and otherwise calls OnChanged,
 * which Adopt points at the section's DoChanged.
 */
#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"
#include "config/customconfigurationitem.h"

// Place and state of a secondary window.
class TConfigWindowItem : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(int X READ X WRITE SetX)
  Q_PROPERTY(int Y READ Y WRITE SetY)
  Q_PROPERTY(int Monitor READ Monitor WRITE SetMonitor)
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(int Height READ Height WRITE SetHeight)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(bool Iconic READ Iconic WRITE SetIconic)
  Q_PROPERTY(bool Zoomed READ Zoomed WRITE SetZoomed)

 public:
  explicit TConfigWindowItem(QObject* AParent = nullptr);
  // Sets all eight properties to zero or false.
  void Reset() override;

  int X() const { return fX; }
  // All the int properties here are written as decimal text, and text that is not a number reads
  // back as 0.
  void SetX(int AValue) { Assign(fX, AValue); }
  int Y() const { return fY; }
  void SetY(int AValue) { Assign(fY, AValue); }
  int Monitor() const { return fMonitor; }
  void SetMonitor(int AValue) { Assign(fMonitor, AValue); }
  int Width() const { return fWidth; }
  void SetWidth(int AValue) { Assign(fWidth, AValue); }
  int Height() const { return fHeight; }
  void SetHeight(int AValue) { Assign(fHeight, AValue); }
  bool Enabled() const { return fEnabled; }
  // The booleans are written as True or False. Any other text, apart from a change of case, makes
  // the read fail.
  void SetEnabled(bool AValue) { Assign(fEnabled, AValue); }
  bool Iconic() const { return fIconic; }
  void SetIconic(bool AValue) { Assign(fIconic, AValue); }
  bool Zoomed() const { return fZoomed; }
  void SetZoomed(bool AValue) { Assign(fZoomed, AValue); }

 private:
  // These initialisers hold until Reset; in a constructed section, Reset has already replaced
  // them.
  int fX = 0;
  int fY = 0;
  int fMonitor = 0;
  int fWidth = 0;
  int fHeight = 0;
  bool fEnabled = false;
  bool fIconic = false;
  bool fZoomed = false;
};

// The script editor window, which can also be docked into the main window.
class TConfigScriptWindow : public TConfigWindowItem {
  Q_OBJECT

  Q_PROPERTY(bool Undocked READ Undocked WRITE SetUndocked)

 public:
  explicit TConfigScriptWindow(QObject* AParent = nullptr);
  void Reset() override;

  bool Undocked() const { return fUndocked; }
  void SetUndocked(bool AValue) { Assign(fUndocked, AValue); }

 private:
  // Undocked is written in the same element as the base properties, placed with them in
  // case-insensitive name order.
  bool fUndocked = false;
};

// The help window.
class TConfigHelpWindow : public TConfigWindowItem {
  Q_OBJECT


 public:
  // The help window has no properties or Reset of its own: the inherited Reset gives its defaults,
  // and its element holds only the inherited properties.
  explicit TConfigHelpWindow(QObject* AParent = nullptr);



 private:

};

// The preview window of the display and how it draws the display.
class TConfigPreviewWindow : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(int X READ X WRITE SetX)
  Q_PROPERTY(int Y READ Y WRITE SetY)
  Q_PROPERTY(int Monitor READ Monitor WRITE SetMonitor)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(bool FullScreen READ FullScreen WRITE SetFullScreen)
  Q_PROPERTY(quint16 Zoom READ Zoom WRITE SetZoom)
  Q_PROPERTY(bool TopMost READ TopMost WRITE SetTopMost)
  Q_PROPERTY(bool HideTaskBarEntry READ HideTaskBarEntry WRITE SetHideTaskBarEntry)
  Q_PROPERTY(bool ShowOnMinimized READ ShowOnMinimized WRITE SetShowOnMinimized)
  Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
  Q_PROPERTY(bool EmulateBrightness READ EmulateBrightness WRITE SetEmulateBrightness)
  Q_PROPERTY(bool EmulateContrast READ EmulateContrast WRITE SetEmulateContrast)
  Q_PROPERTY(bool EmulateInputDevice READ EmulateInputDevice WRITE SetEmulateInputDevice)
  Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
  Q_PROPERTY(int SelectionColor READ SelectionColor WRITE SetSelectionColor)

 public:
  // Unlike the secondary windows, it derives from TConfigItem directly, so it has no Width,
  // Height, Iconic or Zoomed.
  explicit TConfigPreviewWindow(QObject* AParent = nullptr);
  // The defaults differ from the field initialisers for Enabled, Zoom, EmulateBrightness,
  // EmulateContrast and the three colours.
  void Reset() override;

  int X() const { return fX; }
  void SetX(int AValue) { Assign(fX, AValue); }
  int Y() const { return fY; }
  void SetY(int AValue) { Assign(fY, AValue); }
  int Monitor() const { return fMonitor; }
  void SetMonitor(int AValue) { Assign(fMonitor, AValue); }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool AValue) { Assign(fEnabled, AValue); }
  bool FullScreen() const { return fFullScreen; }
  void SetFullScreen(bool AValue) { Assign(fFullScreen, AValue); }
  quint16 Zoom() const { return fZoom; }
  // quint16 counts as an integer for the files, so the zoom is written as decimal text.
  void SetZoom(quint16 AValue) { Assign(fZoom, AValue); }
  bool TopMost() const { return fTopMost; }
  void SetTopMost(bool AValue) { Assign(fTopMost, AValue); }
  bool HideTaskBarEntry() const { return fHideTaskBarEntry; }
  void SetHideTaskBarEntry(bool AValue) { Assign(fHideTaskBarEntry, AValue); }
  bool ShowOnMinimized() const { return fShowOnMinimized; }
  void SetShowOnMinimized(bool AValue) { Assign(fShowOnMinimized, AValue); }
  bool Inverted() const { return fInverted; }
  void SetInverted(bool AValue) { Assign(fInverted, AValue); }
  bool EmulateBrightness() const { return fEmulateBrightness; }
  void SetEmulateBrightness(bool AValue) { Assign(fEmulateBrightness, AValue); }
  bool EmulateContrast() const { return fEmulateContrast; }
  void SetEmulateContrast(bool AValue) { Assign(fEmulateContrast, AValue); }
  bool EmulateInputDevice() const { return fEmulateInputDevice; }
  void SetEmulateInputDevice(bool AValue) { Assign(fEmulateInputDevice, AValue); }
  int ForeColor() const { return fForeColor; }
  void SetForeColor(int AValue) { Assign(fForeColor, AValue); }
  int BackColor() const { return fBackColor; }
  void SetBackColor(int AValue) { Assign(fBackColor, AValue); }
  int SelectionColor() const { return fSelectionColor; }
  void SetSelectionColor(int AValue) { Assign(fSelectionColor, AValue); }

 private:
  int fX = 0;
  int fY = 0;
  int fMonitor = 0;
  bool fEnabled = false;
  bool fFullScreen = false;
  quint16 fZoom = 0;
  bool fTopMost = false;
  bool fHideTaskBarEntry = false;
  bool fShowOnMinimized = false;
  bool fInverted = false;
  bool fEmulateBrightness = false;
  bool fEmulateContrast = false;
  bool fEmulateInputDevice = false;
  // The three colours are plain int properties, stored as decimal numbers.
  int fForeColor = 0;
  int fBackColor = 0;
  int fSelectionColor = 0;
};

// Place of the main window and whether it starts minimized.
class TConfigMainWindow : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(int X READ X WRITE SetX)
  Q_PROPERTY(int Y READ Y WRITE SetY)
  Q_PROPERTY(bool MinimizedOnStartUp READ MinimizedOnStartUp WRITE SetMinimizedOnStartUp)

 public:
  explicit TConfigMainWindow(QObject* AParent = nullptr);
  // Resets the position to 0,0 and turns minimizing on start-up off.
  void Reset() override;

  int X() const { return fX; }
  void SetX(int AValue) { Assign(fX, AValue); }
  int Y() const { return fY; }
  void SetY(int AValue) { Assign(fY, AValue); }
  bool MinimizedOnStartUp() const { return fMinimizedOnStartUp; }
  void SetMinimizedOnStartUp(bool AValue) { Assign(fMinimizedOnStartUp, AValue); }

 private:
  int fX = 0;
  int fY = 0;
  bool fMinimizedOnStartUp = false;
};

// Places and states of the application's windows.
class TConfigWindow : public TConfigManager {
  Q_OBJECT

  Q_PROPERTY(TConfigPreviewWindow* Preview READ Preview)
  Q_PROPERTY(TConfigScriptWindow* Scripting READ Scripting)
  Q_PROPERTY(TConfigHelpWindow* Help READ Help)
  Q_PROPERTY(TConfigMainWindow* Main READ Main)

 public:
  explicit TConfigWindow(QObject* AParent = nullptr);
  QString GetSectionName() const override { return QStringLiteral("Window"); }
  void CreateItems() override;
  // Resets the four items in turn. They share no state, so the order does not change the result.
  void SetDefaults() override;

  // Each getter is non-null once the constructor has run, since the constructor calls Initialize
  // and CreateItems always creates all four items.
  TConfigPreviewWindow* Preview() const { return fPreview; }
  TConfigScriptWindow* Scripting() const { return fScripting; }
  TConfigHelpWindow* Help() const { return fHelp; }
  TConfigMainWindow* Main() const { return fMain; }

 private:
  TConfigPreviewWindow* fPreview = nullptr;
  TConfigScriptWindow* fScripting = nullptr;
  TConfigHelpWindow* fHelp = nullptr;
  TConfigMainWindow* fMain = nullptr;
};
