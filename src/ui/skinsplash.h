#pragma once

#include <QSplashScreen>
#include <QStringList>

#include "ui/skin.h"

// The splash window: the skin's picture with the start-up lines written into
// the skin's text area, a rectangle of rows warped onto four points of the
// picture. Without a skin picture a plain picture of our own is shown.
class TSkinSplash : public QSplashScreen {
  Q_OBJECT
 public:
  // Bounds of what the skin may ask for.
  static constexpr int MaxRows = 64;
  static constexpr int MaxAreaSide = 4096;

  TSkinSplash(const TSkin::TSplashLayout& ALayout, const QString& ACaption);

  // Adds a line below the others; the oldest line leaves when the rows are full.
  void AddLine(const QString& AText);
  const QStringList& Lines() const { return fLines; }
  // The text area as drawn (for tests): the rows picture before warping.
  QImage TextArea() const;

 protected:
  void drawContents(QPainter* APainter) override;

 private:
  TSkin::TSplashLayout fLayout;
  QString fCaption;
  QStringList fLines;
  int fRows = 1;
};
