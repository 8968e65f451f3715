/*
 * Builds the Application settings section: the manager creates one script-execution item, and that
 * item's constructor creates four named event items as its QObject children and passes their
 * changes upward.
 */
#include "config/configapplication.h"

// A new event is switched off; after that only the user changes it.
TConfigScriptExecutionEvent::TConfigScriptExecutionEvent(QObject* AParent)
    : TConfigItem(AParent) {}

TConfigScriptExecution::TConfigScriptExecution(QObject* AParent) : TConfigItem(AParent) {
  const auto create = [this](const QString& AName) {
    auto* event = new TConfigScriptExecutionEvent(this);
    event->SetName(AName);
    // A change to an event is reported as a change of this item, but only while Notify() is true
    // and a handler is set.
    event->OnChanged = [this](TCustomConfigurationItem*) {
      if (Notify() && OnChanged) OnChanged(this);
    };
    return event;
  };
  fAfterStartUp = create(QStringLiteral("AfterStartUp"));
  fOnStartUp = create(QStringLiteral("OnStartUp"));
  fOnMinimize = create(QStringLiteral("OnMinimize"));
  fOnClose = create(QStringLiteral("OnClose"));
}

void TConfigScriptExecution::Reset() { SetPriority(20); }

TConfigApplication::TConfigApplication(QObject* AParent) : TConfigManager(AParent) {
  Initialize();
}

void TConfigApplication::CreateItems() {
  fScriptExecution = new TConfigScriptExecution(this);
  Adopt(fScriptExecution);
}

void TConfigApplication::SetDefaults() {
  SetLanguage(QString());
  SetSkinEnabled(true);
  SetSkin(QString());
  SetSplashScreen(true);
  // Dereferences fScriptExecution, so CreateItems must have run before this.
  fScriptExecution->Reset();
  SetSkipSecurityMessage(false);
  SetStartUpDelayEnabled(false);
  SetStartUpDelayValue(0);
}
