/*
 * Fills a TVersionInformation from one of three sources: the build's version macros, a dotted
 * text, or the numbers at the end of a shared library's file name. Each Retrieve path first clears
 * all values, so a failure leaves an empty version text and zero numbers. Each success goes
 * through SetNumbers, which stores the four numbers and builds the display text from them.
 */
#include "config/versioninformation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A version has at most this many numbers: major, minor, release, build.
constexpr int MaxVersionNumbers = 4;

// A file counts as the application's own when its canonical path equals that of the running
// executable, which is checked only once a QCoreApplication exists. It also counts when its plain
// name is one of the two program names, whatever folder it is in.
bool IsApplicationFile(const QFileInfo& AFile) {
  if (QCoreApplication::instance() != nullptr &&
      AFile.canonicalFilePath() ==
          QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
    return true;
  const QString name = AFile.fileName();
  return name == QLatin1String("pixmora") || name == QLatin1String("pixmoractl");
}

}  // namespace

QString TVersionInformation::ApplicationFileDescription() { return QStringLiteral("Pixmora"); }

void TVersionInformation::Clear() {
  fVersion.clear();
  fFileDescription.clear();
  fMajor = fMinor = fRelease = fBuild = 0;
}

// "Major.Minor", then ".Release" unless the release and build numbers are both 0,
// then ".Build" unless it is 0.
void TVersionInformation::SetNumbers(quint16 AMajor, quint16 AMinor, quint16 ARelease,
                                     quint16 ABuild) {
  fMajor = AMajor;
  fMinor = AMinor;
  fRelease = ARelease;
  fBuild = ABuild;
  fVersion = QStringLiteral("%1.%2").arg(fMajor).arg(fMinor);
  if (fRelease != 0 || fBuild != 0) fVersion += QStringLiteral(".%1").arg(fRelease);
  if (fBuild != 0) fVersion += QStringLiteral(".%1").arg(fBuild);
}

bool TVersionInformation::RetrieveApplication() {
  Clear();
  // The "+ 0" keeps the call valid when the patch or tweak macro is defined empty, which then
  // gives 0.
  SetNumbers(PIXMORA_VERSION_MAJOR, PIXMORA_VERSION_MINOR, PIXMORA_VERSION_PATCH + 0,
             PIXMORA_VERSION_TWEAK + 0);
  fFileDescription = ApplicationFileDescription();
  return true;
}

bool TVersionInformation::RetrieveFromText(const QString& AVersion,
                                           const QString& AFileDescription) {
  Clear();
  const QStringList parts = AVersion.trimmed().split(QLatin1Char('.'));
  // split never returns an empty list, so an empty text gives one empty part, and that part fails
  // toUInt below; "1.2.3.4.5" is rejected here.
  if (parts.isEmpty() || parts.size() > MaxVersionNumbers) return false;
  quint16 numbers[MaxVersionNumbers] = {0, 0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    const uint value = parts[i].toUInt(&ok);
    // An empty part, as in "1..2", fails toUInt, and a value above 65535 would not fit a quint16.
    // Missing trailing numbers stay 0, so "3" reads as 3.0.0.0.
    if (!ok || value > 0xFFFF) return false;
    numbers[i] = static_cast<quint16>(value);
  }
  SetNumbers(numbers[0], numbers[1], numbers[2], numbers[3]);
  fFileDescription = AFileDescription;
  return true;
}

bool TVersionInformation::Retrieve(const QString& AFilename) {
  Clear();
  const QFileInfo file(AFilename);
  if (!file.exists()) return false;
  if (IsApplicationFile(file)) return RetrieveApplication();
  // The name must end in ".so." followed by one to four dotted numbers. "libfoo.so.1.2.3" gives
  // "1.2.3", while a bare "libfoo.so" has no match and Retrieve returns false.
  static const QRegularExpression soVersion(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+){0,3})$"));
  const QRegularExpressionMatch match = soVersion.match(file.fileName());
  if (!match.hasMatch()) return false;
  // A version found in a file name comes with an empty file description.
  return RetrieveFromText(match.captured(1));
}
