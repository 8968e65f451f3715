/*
 * Turns every message box and notice into one recorded line in Messages and one status-log entry
 * through the caller's callback. The line can also be written on standard error. No one is asked
 * anything: the answer is chosen from the buttons and the caller's safe answer.
 */
#include "shell/headlessuserinterface.h"

#include <cstdio>

TMessageBoxResult THeadlessUserInterface::MessageBox(const QString& ACaption, const QString& AText,
                                                     TMessageBoxButtons AButtons,
                                                     TMessageBoxIcon AIcon,
                                                     TMessageBoxResult ASafeAnswer) {
  QString line = ACaption + QStringLiteral(": ") + AText;
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // An OK-only box answers OK, and every other box takes the caller's safe answer. The chosen
  // answer is appended in brackets so the log shows what was decided.
  const TMessageBoxResult answer = AButtons == mbbOK ? mbrOK : ASafeAnswer;
  if (AButtons == mbbYesNo)
    line += answer == mbrYes ? QStringLiteral(" [Yes]") : QStringLiteral(" [No]");
  if (AButtons == mbbSaveDiscardCancel)
    line += answer == mbrYes  ? QStringLiteral(" [Save]")
            : answer == mbrNo ? QStringLiteral(" [Discard]")
                              : QStringLiteral(" [Cancel]");
  fMessages << line;
  // An error icon logs an error, a question icon logs an attention entry, and anything else logs
  // info.
  const TLogInterfaceEntryKind kind =
      AIcon == mbiError ? ekError : (AIcon == mbiQuestion ? ekAttention : ekInfo);
  StatusLog_Add(QStringLiteral("Pixmora"), line, kind);
  if (fWriteStandardError) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
  }
  return answer;
}

void THeadlessUserInterface::StatusLog_Add(const QString& ASource, const QString& AMessage,
                                           TLogInterfaceEntryKind AKind) {
  // Without a callback the line is kept only in Messages.
  if (fStatusLog) fStatusLog(ASource, AMessage, AKind);
}

void THeadlessUserInterface::Notice(const QString& AText) {
  fMessages << AText;
  StatusLog_Add(QStringLiteral("Pixmora"), AText, ekInfo);
  if (fWriteStandardError) {
    std::fputs((QStringLiteral("pixmora: ") + AText + u'\n').toLocal8Bit().constData(), stderr);
  }
}
