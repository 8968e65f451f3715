/*
 * Pure string rules for stored paths, plus environment expansion. Filename and folder parts are
 * split at the last "/". The three resolvers try a path below a root before the path as given,
 * checking the disk with QFileInfo. The two expanders copy the text between matches and keep any
 * name that is not set exactly as written.
 */
#include "files/pathrules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString WithSeparator(const QString& AFolder) {
  return AFolder.endsWith(QLatin1Char('/')) ? AFolder : AFolder + QLatin1Char('/');
}

// An empty folder is no folder (not the working folder).
bool FolderExists(const QString& AFolder) {
  return !AFolder.isEmpty() && QFileInfo(AFolder).isDir();
}

bool FolderContains(const QString& AFolder, const QString& AName) {
  return FolderExists(AFolder) && QFileInfo::exists(WithSeparator(AFolder) + AName);
}

}  // namespace

QString ToInternalPath(const QString& APath) {
  QString result = APath;
  result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return result;
}

QString SeperateFilenameFromPath(const QString& APath) {
  // With no "/", -1 + 1 = 0, so "a/b/c.sd" yields "c.sd" and "c.sd" yields all of itself; the
  // folder part below is then "a/b/" or empty.
  return APath.mid(APath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString SeperatePathFromFilename(const QString& APath) {
  return APath.left(APath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString GetFileDirectory(const QString& AFilename, const QString& ARoot, bool AReturnRoot) {
  const QString name = SeperateFilenameFromPath(AFilename);
  const QString folder = SeperatePathFromFilename(AFilename);
  const QString below = WithSeparator(ARoot) + folder;
  if (FolderContains(below, name)) return below;
  if (FolderContains(folder, name)) return folder;
  return AReturnRoot ? WithSeparator(ARoot) : folder;
}

QString SetRelativeDirectory(const QString& AFilename, const QString& ARoot) {
  const QString root = WithSeparator(ARoot);
  const QString folder = SeperatePathFromFilename(AFilename);
  // The root gets its "/" first, so root "/s" does not claim folder "/sx/". With root "/s/" and
  // folder "/s/sub/" the result is "sub/", or "" for a file directly in the root.
  if (!folder.startsWith(root)) return folder;
  const QString rest = folder.mid(root.size());
  return FolderExists(root + rest) ? rest : root;
}

QString FindDirectory(const QString& AFilename, const QString& AScriptRoot) {
  const QString root = WithSeparator(AScriptRoot);
  const QString folder = SeperatePathFromFilename(AFilename);
  if (QFileInfo::exists(root + folder + SeperateFilenameFromPath(AFilename))) return root + folder;
  return folder;
}

QString ExpandEnvironmentStrings(const QString& AText) {
  static const QRegularExpression pattern(QStringLiteral(
      "%([A-Za-z_][A-Za-z0-9_]*)%|\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}|\\$([A-Za-z_][A-Za-z0-9_]*)"));
  QString result;
  qsizetype last = 0;
  for (auto it = pattern.globalMatch(AText); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QString name = match.captured(1);
    if (name.isEmpty()) name = match.captured(2);
    if (name.isEmpty()) name = match.captured(3);
    result += AText.mid(last, match.capturedStart() - last);
    // A variable that is set but empty replaces its name with nothing; only unset names keep the
    // whole match, such as "${X}".
    result += qEnvironmentVariableIsSet(name.toLocal8Bit().constData())
                  ? qEnvironmentVariable(name.toLocal8Bit().constData())
                  : match.captured(0);
    last = match.capturedEnd();
  }
  return result + AText.mid(last);
}

// Every %NAME% of AText replaced by the environment variable's value; names
// that are not set stay as written.
QString ExpandPercentVariables(const QString& AText) {
  QString result;
  qsizetype position = 0;
  while (position < AText.size()) {
    const qsizetype open = AText.indexOf(QLatin1Char('%'), position);
    const qsizetype close = open < 0 ? -1 : AText.indexOf(QLatin1Char('%'), open + 1);
    if (close < 0) break;
    const QString name = AText.mid(open + 1, close - open - 1);
    const QByteArray key = name.toLocal8Bit();
    result += AText.mid(position, open - position);
    if (!name.isEmpty() && !name.contains(QLatin1Char('=')) &&
        qEnvironmentVariableIsSet(key.constData())) {
      result += qEnvironmentVariable(key.constData());
      position = close + 1;
    } else {
      // The closing "%" may open the next name.
      result += AText.mid(open, close - open);
      // Example: in "50% of %HOME%" the first pair encloses " of ", which is not set. "% of " is
      // copied, and the search restarts at the "%" before HOME, which is then replaced.
      position = close;
    }
  }
  return result + AText.mid(position);
}
