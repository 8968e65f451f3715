/*
 * Starts the scripting section with the editor helpers and hang-up protection on, delay 10, no
 * script locked, collection "none" and index 0.
 */
#include "config/configscripting.h"

TConfigScripting::TConfigScripting(QObject* AParent) : TConfigManager(AParent) { Initialize(); }

void TConfigScripting::SetDefaults() {
  SetSyntaxHighlighting(true);
  SetIntelliSense(true);
  SetCodeToolTip(true);
  SetMuteSound(false);
  SetScriptLocked(false);
  SetScriptCollection(QStringLiteral("none"));
  SetScriptIndex(0);
  SetAntiHangUpProtection(true);
  SetAntiHangUpProtectionDelay(10);
}
