/*
 * Gives the window section its defaults. CreateItems builds the preview, script, help and main
 * window items as Qt children and adopts each one, and SetDefaults resets each of them.
 */
#include "config/configwindow.h"

TConfigWindowItem::TConfigWindowItem(QObject* AParent) : TConfigItem(AParent) {}

// The script and help windows share this; the help window has no Reset of its own.
void TConfigWindowItem::Reset() {
  SetX(0);
  SetY(0);
  SetMonitor(0);
  SetWidth(0);
  SetHeight(0);
  SetEnabled(false);
  SetIconic(false);
  SetZoomed(false);
}

TConfigScriptWindow::TConfigScriptWindow(QObject* AParent) : TConfigWindowItem(AParent) {}

void TConfigScriptWindow::Reset() {
  // The base values come first, then the one field the script window adds.
  TConfigWindowItem::Reset();
  SetUndocked(false);
}

TConfigHelpWindow::TConfigHelpWindow(QObject* AParent) : TConfigWindowItem(AParent) {}

TConfigPreviewWindow::TConfigPreviewWindow(QObject* AParent) : TConfigItem(AParent) {}

void TConfigPreviewWindow::Reset() {
  SetX(0);
  SetY(0);
  SetMonitor(0);
  SetEnabled(true);
  SetFullScreen(false);
  // Zoom starts at 0 in the field and becomes 1 only here.
  SetZoom(1);
  SetTopMost(false);
  SetHideTaskBarEntry(false);
  SetShowOnMinimized(false);
  SetInverted(false);
  SetEmulateBrightness(true);
  SetEmulateContrast(true);
  SetEmulateInputDevice(false);
  SetForeColor(16777215);    // white
  SetBackColor(16711680);    // blue
  SetSelectionColor(65535);  // yellow
}

TConfigMainWindow::TConfigMainWindow(QObject* AParent) : TConfigItem(AParent) {}

void TConfigMainWindow::Reset() {
  SetX(0);
  SetY(0);
  SetMinimizedOnStartUp(false);
}

TConfigWindow::TConfigWindow(QObject* AParent) : TConfigManager(AParent) { Initialize(); }

void TConfigWindow::CreateItems() {
  fPreview = new TConfigPreviewWindow(this);
  fScripting = new TConfigScriptWindow(this);
  fHelp = new TConfigHelpWindow(this);
  fMain = new TConfigMainWindow(this);
  // The casts give the initializer list one element type, since the four items share only the base
  // class.
  for (TCustomConfigurationItem* item :
       {static_cast<TCustomConfigurationItem*>(fPreview), static_cast<TCustomConfigurationItem*>(fScripting),
        static_cast<TCustomConfigurationItem*>(fHelp), static_cast<TCustomConfigurationItem*>(fMain)})
    Adopt(item);
}

void TConfigWindow::SetDefaults() {
  fPreview->Reset();
  fScripting->Reset();
  fHelp->Reset();
  fMain->Reset();
}
