#include "render/drawobject.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// Where Debian's xfonts-terminus puts its PCF files, one per pixel size and weight.
const char TerminusFolder[] = "/usr/share/fonts/X11/misc";
// The longest face name a logical font holds.
constexpr int MaxFaceNameLength = 31;
const QString FallbackFamily = QStringLiteral("DejaVu Sans");

// The Terminus files of each pixel size and weight ("n" normal, "b" bold). Only
// the names are listed up front: inflating and registering every file costs
// about a second, so a file is registered the first time its size is drawn.
struct TTerminusFonts {
  std::map<int, QString> Normal;
  std::map<int, QString> Bold;
};

const TTerminusFonts& TerminusFiles() {
  static TTerminusFonts files;
  static std::once_flag once;
  std::call_once(once, [] {
    const QRegularExpression name(QStringLiteral("^ter-u(\\d+)([nb])_unicode\\.pcf(\\.gz)?$"));
    const QDir folder(QString::fromLatin1(TerminusFolder));
    for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
      const QRegularExpressionMatch match = name.match(file);
      if (!match.hasMatch()) continue;
      auto& table = match.captured(2) == QLatin1String("b") ? files.Bold : files.Normal;
      table[match.captured(1).toInt()] = folder.filePath(file);
    }
  });
  return files;
}

// The family of a Terminus file, registered with the font database on first
// use; empty when the file does not load.
QString TerminusFamily(const QString& AFile) {
  static std::mutex lock;
  static std::map<QString, QString> families;
  const std::lock_guard<std::mutex> guard(lock);
  const auto found = families.find(AFile);
  if (found != families.end()) return found->second;
  QString family;
  const int id = QFontDatabase::addApplicationFont(AFile);
  if (id >= 0) {
    const QStringList names = QFontDatabase::applicationFontFamilies(id);
    if (!names.isEmpty()) family = names.first();
  }
  families[AFile] = family;
  return family;
}

// The Terminus size for a wanted pixel size: the largest not above it, else the smallest.
int NearestSize(const std::map<int, QString>& ATable, int APixelSize) {
  auto it = ATable.upper_bound(APixelSize);
  if (it == ATable.begin()) return it->first;
  return std::prev(it)->first;
}

}  // namespace

void TDrawObject::Allocate(int ASide) {
  fImage = QImage(std::max(ASide, 1), std::max(ASide, 1), QImage::Format_RGB32);
  fImage.fill(Qt::white);
}

QFont TDrawObject::MapFont(const QString& AName, int APixelSize, TFontStyles AStyle) {
  const QString face = AName.left(MaxFaceNameLength);
  QFont font;
  const bool bold = AStyle.testFlag(fsBold);
  const TTerminusFonts& terminus = TerminusFiles();
  QString terminusFamily;
  int terminusSize = 0;
  if (face.compare(QLatin1String("FixedSys"), Qt::CaseInsensitive) == 0 &&
      !terminus.Normal.empty()) {
    const auto& table = bold && !terminus.Bold.empty() ? terminus.Bold : terminus.Normal;
    terminusSize = NearestSize(table, APixelSize);
    terminusFamily = TerminusFamily(table.at(terminusSize));
  }
  if (!terminusFamily.isEmpty()) {
    font = QFont(terminusFamily);
    font.setPixelSize(terminusSize);
  } else {
    const bool known = QFontDatabase::families().contains(face, Qt::CaseInsensitive);
    font = QFont(known ? face : FallbackFamily);
    font.setPixelSize(std::max(APixelSize, 1));
  }
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setItalic(AStyle.testFlag(fsItalic));
  font.setUnderline(AStyle.testFlag(fsUnderline));
  font.setStrikeOut(AStyle.testFlag(fsStrikeOut));
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  font.setKerning(false);
  return font;
}

bool TDrawObject::SetDrawObjectFont(const QString& AName, int32_t ASize, TFontStyles AStyle) {
  const int pixels = int(std::lround(double(ASize) * ScreenDotsPerInch / PointsPerInch));
  fFont = MapFont(AName, std::max(std::abs(pixels), 1), AStyle);
  return true;
}

int TDrawObject::TextWidth(const QString& AText) const {
  return QFontMetrics(fFont).horizontalAdvance(AText);
}

int TDrawObject::TextHeight(const QString& /*AText*/) const {
  return QFontMetrics(fFont).height();
}

void TDrawObject::WriteText(int AX, const QString& AText, int AWidth, int AHeight) {
  if (fImage.isNull()) return;
  QPainter painter(&fImage);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.fillRect(0, 0, AWidth, AHeight, Qt::white);
  painter.setFont(fFont);
  painter.setPen(Qt::black);
  painter.drawText(AX, QFontMetrics(fFont).ascent(), AText);
}
