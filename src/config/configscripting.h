/*
 * Declares the scripting section as Qt properties over private fields, each with a getter and an
 * Assign-backed setter. The chosen script is given by two settings together: the collection text
 * and an index into it, starting as "none" and 0. Hang-up protection likewise pairs a switch with
 * a delay.
 */
#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"

// The script editor's helpers, the open script collection and the hang-up guard.
class TConfigScripting : public TConfigManager {
  Q_OBJECT

  Q_PROPERTY(bool SyntaxHighlighting READ SyntaxHighlighting WRITE SetSyntaxHighlighting)
  Q_PROPERTY(bool IntelliSense READ IntelliSense WRITE SetIntelliSense)
  Q_PROPERTY(bool CodeToolTip READ CodeToolTip WRITE SetCodeToolTip)
  Q_PROPERTY(bool MuteSound READ MuteSound WRITE SetMuteSound)
  Q_PROPERTY(bool ScriptLocked READ ScriptLocked WRITE SetScriptLocked)
  Q_PROPERTY(QString ScriptCollection READ ScriptCollection WRITE SetScriptCollection)
  Q_PROPERTY(int ScriptIndex READ ScriptIndex WRITE SetScriptIndex)
  Q_PROPERTY(bool AntiHangUpProtection READ AntiHangUpProtection WRITE SetAntiHangUpProtection)
  Q_PROPERTY(quint16 AntiHangUpProtectionDelay READ AntiHangUpProtectionDelay WRITE SetAntiHangUpProtectionDelay)

 public:
  explicit TConfigScripting(QObject* AParent = nullptr);
  // The name is lower-cased to give the file config.scripting.xml.
  QString GetSectionName() const override { return QStringLiteral("Scripting"); }
  void SetDefaults() override;

  bool SyntaxHighlighting() const { return fSyntaxHighlighting; }
  void SetSyntaxHighlighting(bool AValue) { Assign(fSyntaxHighlighting, AValue); }
  bool IntelliSense() const { return fIntelliSense; }
  void SetIntelliSense(bool AValue) { Assign(fIntelliSense, AValue); }
  bool CodeToolTip() const { return fCodeToolTip; }
  void SetCodeToolTip(bool AValue) { Assign(fCodeToolTip, AValue); }
  bool MuteSound() const { return fMuteSound; }
  void SetMuteSound(bool AValue) { Assign(fMuteSound, AValue); }
  bool ScriptLocked() const { return fScriptLocked; }
  void SetScriptLocked(bool AValue) { Assign(fScriptLocked, AValue); }
  QString ScriptCollection() const { return fScriptCollection; }
  void SetScriptCollection(const QString& AValue) { Assign(fScriptCollection, AValue); }
  // ScriptIndex is a plain int, so negative values and indexes past the end of the collection are
  // not rejected here.
  int ScriptIndex() const { return fScriptIndex; }
  void SetScriptIndex(int AValue) { Assign(fScriptIndex, AValue); }
  bool AntiHangUpProtection() const { return fAntiHangUpProtection; }
  void SetAntiHangUpProtection(bool AValue) { Assign(fAntiHangUpProtection, AValue); }
  // The quint16 type caps the delay at 65535. A larger int wraps during conversion, so 65546
  // arrives as 10.
  quint16 AntiHangUpProtectionDelay() const { return fAntiHangUpProtectionDelay; }
  void SetAntiHangUpProtectionDelay(quint16 AValue) { Assign(fAntiHangUpProtectionDelay, AValue); }

 private:
  // These in-class false values differ from SetDefaults, which turns the three editor helpers and
  // the protection on.
  bool fSyntaxHighlighting = false;
  bool fIntelliSense = false;
  bool fCodeToolTip = false;
  bool fMuteSound = false;
  bool fScriptLocked = false;
  QString fScriptCollection;
  int fScriptIndex = 0;
  bool fAntiHangUpProtection = false;
  quint16 fAntiHangUpProtectionDelay = 0;
};
