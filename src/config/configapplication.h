/*
 * Declares the Application settings section in three nested layers: the manager holds one
 * script-execution item, which holds four event items and a priority. Each value is a Qt property
 * whose setter goes through Assign, and the nested items are exposed as read-only pointer
 * properties. The script-execution item and the event items are created with their parent QObject
 * as owner. A change to an event is reported as a change of its script-execution item.
 */
#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"
#include "config/customconfigurationitem.h"

// A script run on an application event (start-up, minimize, close).
// Events have no defaults of their own: a reset of the section leaves them as they are.
class TConfigScriptExecutionEvent : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(int ScriptIndex READ ScriptIndex WRITE SetScriptIndex)
  Q_PROPERTY(quint16 Duration READ Duration WRITE SetDuration)

 public:
  explicit TConfigScriptExecutionEvent(QObject* AParent = nullptr);
  // The event's own name, equal to its property name; not stored.
  QString Name() const { return fName; }
  // Set once by TConfigScriptExecution's constructor to the matching property name.
  void SetName(const QString& AName) { fName = AName; }

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool AValue) { Assign(fEnabled, AValue); }
  int ScriptIndex() const { return fScriptIndex; }
  void SetScriptIndex(int AValue) { Assign(fScriptIndex, AValue); }
  // Because it is a quint16, the duration lies between 0 and 65535.
  quint16 Duration() const { return fDuration; }
  void SetDuration(quint16 AValue) { Assign(fDuration, AValue); }

 private:
  QString fName;
  bool fEnabled = false;
  int fScriptIndex = 0;
  quint16 fDuration = 0;
};

// Event scripts and the priority they run with.
class TConfigScriptExecution : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(TConfigScriptExecutionEvent* AfterStartUp READ AfterStartUp)
  Q_PROPERTY(TConfigScriptExecutionEvent* OnStartUp READ OnStartUp)
  Q_PROPERTY(TConfigScriptExecutionEvent* OnMinimize READ OnMinimize)
  Q_PROPERTY(TConfigScriptExecutionEvent* OnClose READ OnClose)
  Q_PROPERTY(int Priority READ Priority WRITE SetPriority)

 public:
  explicit TConfigScriptExecution(QObject* AParent = nullptr);
  // Sets only the priority back to 20; the four events are left as they are.
  void Reset() override;

  // Each pointer is set in the constructor and not changed afterwards; the object it points to is
  // a QObject child of this item.
  TConfigScriptExecutionEvent* AfterStartUp() const { return fAfterStartUp; }
  TConfigScriptExecutionEvent* OnStartUp() const { return fOnStartUp; }
  TConfigScriptExecutionEvent* OnMinimize() const { return fOnMinimize; }
  TConfigScriptExecutionEvent* OnClose() const { return fOnClose; }
  int Priority() const { return fPriority; }
  void SetPriority(int AValue) { Assign(fPriority, AValue); }

 private:
  TConfigScriptExecutionEvent* fAfterStartUp = nullptr;
  TConfigScriptExecutionEvent* fOnStartUp = nullptr;
  TConfigScriptExecutionEvent* fOnMinimize = nullptr;
  TConfigScriptExecutionEvent* fOnClose = nullptr;
  int fPriority = 0;
};

// Language, skin, splash screen, event scripts and start-up delay.
class TConfigApplication : public TConfigManager {
  Q_OBJECT

  Q_PROPERTY(TConfigScriptExecution* ScriptExecution READ ScriptExecution)
  Q_PROPERTY(QString Language READ Language WRITE SetLanguage)
  Q_PROPERTY(bool SkinEnabled READ SkinEnabled WRITE SetSkinEnabled)
  Q_PROPERTY(QString Skin READ Skin WRITE SetSkin)
  Q_PROPERTY(bool SplashScreen READ SplashScreen WRITE SetSplashScreen)
  Q_PROPERTY(bool SkipSecurityMessage READ SkipSecurityMessage WRITE SetSkipSecurityMessage)
  Q_PROPERTY(bool StartUpDelayEnabled READ StartUpDelayEnabled WRITE SetStartUpDelayEnabled)
  Q_PROPERTY(int StartUpDelayValue READ StartUpDelayValue WRITE SetStartUpDelayValue)

 public:
  explicit TConfigApplication(QObject* AParent = nullptr);
  QString GetSectionName() const override { return QStringLiteral("Application"); }
  // Creates the script-execution item with this manager as parent and passes it to Adopt;
  // SetDefaults and ScriptExecution() both depend on it.
  void CreateItems() override;
  // Empties the language and skin, turns the skin and splash screen on, turns the security message
  // skip and the start-up delay off, sets the delay value to 0 and resets the event priority to
  // 20.
  void SetDefaults() override;

  TConfigScriptExecution* ScriptExecution() const { return fScriptExecution; }
  QString Language() const { return fLanguage; }
  void SetLanguage(const QString& AValue) { Assign(fLanguage, AValue); }
  bool SkinEnabled() const { return fSkinEnabled; }
  void SetSkinEnabled(bool AValue) { Assign(fSkinEnabled, AValue); }
  QString Skin() const { return fSkin; }
  void SetSkin(const QString& AValue) { Assign(fSkin, AValue); }
  bool SplashScreen() const { return fSplashScreen; }
  void SetSplashScreen(bool AValue) { Assign(fSplashScreen, AValue); }
  bool SkipSecurityMessage() const { return fSkipSecurityMessage; }
  void SetSkipSecurityMessage(bool AValue) { Assign(fSkipSecurityMessage, AValue); }
  bool StartUpDelayEnabled() const { return fStartUpDelayEnabled; }
  void SetStartUpDelayEnabled(bool AValue) { Assign(fStartUpDelayEnabled, AValue); }
  int StartUpDelayValue() const { return fStartUpDelayValue; }
  void SetStartUpDelayValue(int AValue) { Assign(fStartUpDelayValue, AValue); }

 private:
  // Null until CreateItems runs; owned as a QObject child of this manager.
  TConfigScriptExecution* fScriptExecution = nullptr;
  QString fLanguage;
  // The in-class false differs from the true that SetDefaults sets, and fSplashScreen behaves the
  // same way.
  bool fSkinEnabled = false;
  QString fSkin;
  bool fSplashScreen = false;
  bool fSkipSecurityMessage = false;
  bool fStartUpDelayEnabled = false;
  int fStartUpDelayValue = 0;
};
