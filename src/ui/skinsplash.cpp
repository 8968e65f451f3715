/*
 * Shows a splash picture with start-up lines written into a text area of it. The constructor
 * clamps the skin's layout and takes the skin's background, or draws a plain picture when that is
 * missing or unreadable. AddLine keeps the newest fRows lines and repaints, and drawContents has
 * TextArea draw the rows onto an unwarped image that is then mapped onto the layout's four points.
 * With the plain picture BaseWidth is zeroed, so HasArea fails and only the newest line is drawn
 * at the bottom.
 */
#include "ui/skinsplash.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace {

// Fixed 420 by 200 picture: a bold title line with the caption below it in a smaller font.
QPixmap PlainPicture(const QString& ACaption) {
  QPixmap pixmap(420, 200);
  pixmap.fill(QColor(0x1d, 0x2b, 0x1f));
  QPainter painter(&pixmap);
  painter.setPen(QColor(0x9c, 0xe0, 0x6a));
  QFont title = painter.font();
  title.setPixelSize(44);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(0, 30, 420, 70), Qt::AlignCenter, QStringLiteral("Pixmora"));
  QFont small = painter.font();
  small.setPixelSize(14);
  small.setBold(false);
  painter.setFont(small);
  painter.drawText(QRect(0, 95, 420, 30), Qt::AlignCenter, ACaption);
  return pixmap;
}

bool HasArea(const TSkin::TSplashLayout& ALayout) {
  return ALayout.BaseWidth > 0 && ALayout.BaseHeight > 0 && ALayout.RowCount > 0;
}

}  // namespace

TSkinSplash::TSkinSplash(const TSkin::TSplashLayout& ALayout, const QString& ACaption)
    : fLayout(ALayout), fCaption(ACaption) {
  // fRows is at least 1, so the row height division in TextArea never divides by zero; HasArea
  // still reads the unclamped RowCount, so a RowCount of 0 gives no area at all.
  fLayout.BaseWidth = std::clamp(fLayout.BaseWidth, 0, MaxAreaSide);
  fLayout.BaseHeight = std::clamp(fLayout.BaseHeight, 0, MaxAreaSide);
  fRows = std::clamp(fLayout.RowCount, 1, MaxRows);
  QPixmap picture;
  if (!fLayout.Background.isEmpty() && QFileInfo(fLayout.Background).isFile())
    picture.load(fLayout.Background);
  if (picture.isNull()) {
    picture = PlainPicture(ACaption);
    fLayout.BaseWidth = 0;
  }
  setPixmap(picture);
  setWindowTitle(ACaption);
  setObjectName(QStringLiteral("SplashForm"));
}

void TSkinSplash::AddLine(const QString& AText) {
  // Line breaks become spaces so each entry fits one row; with 3 rows the fourth call drops the
  // first line.
  fLines << QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  while (fLines.size() > fRows) fLines.removeFirst();
  repaint();
}

QImage TSkinSplash::TextArea() const {
  if (!HasArea(fLayout)) return {};
  QImage area(fLayout.BaseWidth, fLayout.BaseHeight, QImage::Format_ARGB32_Premultiplied);
  area.fill(Qt::transparent);
  QPainter painter(&area);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(fLayout.FontName.isEmpty() ? QStringLiteral("DejaVu Sans") : fLayout.FontName);
  font.setPointSize(std::clamp(fLayout.FontSize, 1, 200));
  painter.setFont(font);
  painter.setPen(fLayout.TextColor);
  // Rows split the height evenly: 100 pixels over 4 rows gives 25 each, and every line is inset 2
  // pixels at both sides.
  const int rowHeight = std::max(1, fLayout.BaseHeight / fRows);
  for (int i = 0; i < fLines.size(); ++i)
    painter.drawText(QRect(2, i * rowHeight, fLayout.BaseWidth - 4, rowHeight),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, fLines.at(i));
  return area;
}

void TSkinSplash::drawContents(QPainter* APainter) {
  if (!HasArea(fLayout)) {
    APainter->setPen(QColor(0x9c, 0xe0, 0x6a));
    if (!fLines.isEmpty())
      APainter->drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignBottom | Qt::AlignHCenter,
                         fLines.last());
    return;
  }
  const QImage area = TextArea();
  QTransform warp;
  QPolygonF base;
  base << QPointF(0, 0) << QPointF(fLayout.BaseWidth, 0)
       << QPointF(fLayout.BaseWidth, fLayout.BaseHeight) << QPointF(0, fLayout.BaseHeight);
  QPolygonF target;
  target << fLayout.A << fLayout.B << fLayout.C << fLayout.D;
  // When no transform maps the rectangle onto the four points, the area is only moved to point A,
  // unwarped.
  if (!QTransform::quadToQuad(base, target, warp))
    warp = QTransform::fromTranslate(fLayout.A.x(), fLayout.A.y());
  APainter->save();
  APainter->setRenderHint(QPainter::SmoothPixmapTransform);
  // Combined with the painter's current transform; save and restore keep the warp from reaching
  // later painting.
  APainter->setTransform(warp, true);
  APainter->drawImage(0, 0, area);
  APainter->restore();
}
