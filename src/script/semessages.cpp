/*
 * Replaces the default error texts with those the supplied lookup returns. Each text field is
 * paired with its package key in a table, so one loop loads all fifteen.
 */
#include "script/semessages.h"

void TSEMessages::Load(const std::function<QString(const QString& AKey)>& APackageText) {
  const struct {
    QString* Field;
    const char* Key;
  } texts[] = {
      {&FuncNotFound, "Message_SE_FuncNotFound"},
      {&ClassNotFound, "Message_SE_ClassNotFound"},
      {&VarNotFound, "Message_SE_VarNotFound"},
      {&CallErrorParenthesis, "Message_SE_CallErrorParenthesis"},
      {&AssignVarNotFound, "Message_SE_AssignVarNotFound"},
      {&DoubleDef, "Message_SE_DoubleDef"},
      {&importnotfound, "Message_SE_ImportNotFound"},
      {&csnotfound, "Message_SE_ChangeScreenNotFound"},
      {&notanumber, "Message_SE_NotANumber"},
      {&endlessloop, "Message_SE_EndlessLoop"},
      {&filenotfound, "Message_SE_FileNotFound"},
      {&pnotallowed, "Message_SE_ParameterNotAllowed"},
      {&registerscriptelementfailed, "Message_SE_RegisterScriptElementFailed"},
      {&Row, "Message_SE_Row"},
      {&nestingtoodeep, "Message_SE_NestingTooDeep"},
  };
  for (const auto& t : texts) {
    const QString text = APackageText(QString::fromLatin1(t.Key));
    // An empty result stands for a missing key, so a package cannot set any of these texts to an
    // empty string.
    if (!text.isEmpty()) *t.Field = text;
  }
}
