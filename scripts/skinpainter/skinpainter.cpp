// Draws the skins Pixmora ships: for each look below, a folder with skin.cfg,
// the button pictures in their four states, the page background, the tray,
// menu and message icons, the completion-list icons (intellisense/), the error
// icons and the splash. Everything is vector drawing, so a colour or a shape
// changes here and the pictures are drawn again.
//
//   skinpainter OUTPUT_FOLDER      (writes OUTPUT_FOLDER/default and OUTPUT_FOLDER/dark)
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

// One colour set for a skin: WriteLook paints every picture from these colours and also writes
// them into skin.cfg, so a colour changed here reaches both the pictures and the configuration.
struct TLook {
  const char* Folder;
  const char* Name;
  QColor Window;      // window background
  QColor Panel;       // pages and bars
  QColor Field;       // edits, lists, the editor
  QColor Text;        // text on all of them
  QColor Frame;       // frames
  QColor Accent;      // selection, progress, signs
  QColor AccentText;  // text on the accent
  QColor ButtonTop, ButtonBottom, ButtonHover, ButtonPressed, ButtonDisabled;
  QColor Warning;
  QColor Attention;
  // SplashScreen colours the splash title and becomes SplashTextColor in skin.cfg, while
  // SplashText fills the splash's screen polygon and the lit pixels of DrawDisplay.
  QColor SplashTop, SplashBottom, SplashScreen, SplashText;
};

// Each entry becomes one output subfolder named by Folder; the positional initialisers follow the
// field order of TLook, so a field added there needs a value at the same place in both entries.
const TLook Looks[] = {
    {"default",
     "Pixmora Light",
     QColor(0xf3, 0xf4, 0xf6),
     QColor(0xfa, 0xfa, 0xfb),
     QColor(0xff, 0xff, 0xff),
     QColor(0x15, 0x18, 0x1c),
     QColor(0x59, 0x63, 0x6e),
     QColor(0x0b, 0x5f, 0x80),
     QColor(0xff, 0xff, 0xff),
     QColor(0xff, 0xff, 0xff),
     QColor(0xe6, 0xe9, 0xed),
     QColor(0xd9, 0xec, 0xf3),
     QColor(0xb9, 0xd6, 0xe2),
     QColor(0xe9, 0xeb, 0xee),
     QColor(0xc0, 0x1c, 0x28),
     QColor(0xc7, 0x7c, 0x02),
     QColor(0x12, 0x3a, 0x4a),
     QColor(0x06, 0x1c, 0x26),
     QColor(0x9c, 0xc9, 0x4a),
     QColor(0x16, 0x2a, 0x08)},
    {"dark",
     "Pixmora Dark",
     QColor(0x1b, 0x1e, 0x23),
     QColor(0x23, 0x27, 0x2d),
     QColor(0x14, 0x16, 0x1a),
     QColor(0xe8, 0xea, 0xed),
     QColor(0x6b, 0x75, 0x80),
     QColor(0x4f, 0xb3, 0xd9),
     QColor(0x0b, 0x14, 0x18),
     QColor(0x3a, 0x40, 0x48),
     QColor(0x2c, 0x31, 0x38),
     QColor(0x45, 0x5a, 0x68),
     QColor(0x1f, 0x4d, 0x60),
     QColor(0x26, 0x29, 0x2e),
     QColor(0xff, 0x6b, 0x6b),
     QColor(0xf0, 0xb4, 0x29),
     QColor(0x20, 0x24, 0x2a),
     QColor(0x0c, 0x0e, 0x11),
     QColor(0x4f, 0xb3, 0xd9),
     QColor(0x08, 0x1c, 0x26)},
};

// Formats a colour as three decimal channels separated by blanks, dropping alpha: QColor(0x0b,
// 0x5f, 0x80) gives "11 95 128".
QString Rgb(const QColor& AColor) {
  return QStringLiteral("%1 %2 %3").arg(AColor.red()).arg(AColor.green()).arg(AColor.blue());
}

// Always writes PNG, whatever the extension; a failure is reported on stderr and returned, so the
// caller can carry on and still report overall failure.
bool Save(const QImage& AImage, const QString& AFilename) {
  if (AImage.save(AFilename, "PNG")) return true;
  std::fprintf(stderr, "skinpainter: cannot write %s\n", qPrintable(AFilename));
  return false;
}

// The transparent fill matters because the icons do not cover their whole square, so rounded
// corners and gaps stay see-through in the PNG.
QImage Canvas(int AWidth, int AHeight) {
  QImage image(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Every Draw function works in a 32 by 32 coordinate space; the scale maps it onto the requested
// size, e.g. 16 gives 0.5, so the play triangle's tip (26, 16) lands at (13, 8), and 13 gives
// 0.40625.
QImage Drawn(int ASize, const std::function<void(QPainter&)>& ADraw) {
  QImage image = Canvas(ASize, ASize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(ASize / 32.0, ASize / 32.0);
  ADraw(painter);
  return image;
}

// A button face: a rounded rectangle with a soft vertical shade.
QImage Button(const QColor& ATop, const QColor& ABottom, const QColor& AFrame) {
  // Button faces are painted at 24 by 24 without the 32-unit scaling of Drawn, so the coordinates
  // below are real pixels.
  QImage image = Canvas(24, 24);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient shade(0, 0, 0, 24);
  shade.setColorAt(0, ATop);
  shade.setColorAt(1, ABottom);
  painter.setBrush(shade);
  painter.setPen(QPen(AFrame, 1));
  // With a 1-pixel pen centred on the half-pixel line, the frame covers exactly the outermost
  // pixel row and column and stays inside the 24 by 24 canvas.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
  return image;
}

// The program's sign: a small display with a row of lit pixels.
void DrawDisplay(QPainter& APainter, const TLook& ALook, bool AMessage) {
  // The case spans 2..30 by 6..26; the screen inside it spans 5..27 by 9..23.
  APainter.setPen(QPen(ALook.Frame.darker(150), 1.5));
  APainter.setBrush(ALook.SplashTop);
  APainter.drawRoundedRect(QRectF(2, 6, 28, 20), 3, 3);
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(ALook.SplashScreen);
  APainter.drawRect(QRectF(5, 9, 22, 14));
  APainter.setBrush(ALook.SplashText);
  // Five 3-unit squares at x = 7, 11, 15, 19, 23 (the last ending at 26) and three on the lower
  // row, all inside the screen rectangle.
  for (int column = 0; column < 5; ++column) APainter.drawRect(QRectF(7 + column * 4, 12, 3, 3));
  for (int column = 0; column < 3; ++column) APainter.drawRect(QRectF(7 + column * 4, 17, 3, 3));
  // The message mark is a Warning-coloured disc over the case's top-right corner, at 19..31 by
  // 1..13, drawn last so it lies on top.
  if (AMessage) {
    APainter.setBrush(ALook.Warning);
    APainter.setPen(QPen(Qt::white, 1.5));
    APainter.drawEllipse(QRectF(19, 1, 12, 12));
  }
}

// A closed triangle through three points.
QPainterPath Triangle(QPointF A, QPointF B, QPointF C) {
  // Closing the subpath joins C back to A, so the fill and any stroke form a full triangle.
  QPainterPath path;
  path.moveTo(A);
  path.lineTo(B);
  path.lineTo(C);
  path.closeSubpath();
  return path;
}

// Filled without a pen, so the triangle's edges are exactly the three points.
void DrawPlay(QPainter& APainter, const QColor& AColor) {
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AColor);
  APainter.drawPath(Triangle({9, 6}, {26, 16}, {9, 26}));
}

// Two 6-unit bars with a 4-unit gap, centred on the 32-unit square (8..14 and 18..24).
void DrawBars(QPainter& APainter, const QColor& AColor) {
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AColor);
  APainter.drawRoundedRect(QRectF(8, 6, 6, 20), 1.5, 1.5);
  APainter.drawRoundedRect(QRectF(18, 6, 6, 20), 1.5, 1.5);
}

void DrawSquare(QPainter& APainter, const QColor& AColor) {
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AColor);
  APainter.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
}

void DrawDisk(QPainter& APainter, const TLook& ALook, bool AWithPen) {
  APainter.setPen(QPen(ALook.Accent.darker(130), 1.5));
  APainter.setBrush(ALook.Accent);
  APainter.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(ALook.AccentText);
  APainter.drawRect(QRectF(9, 5, 14, 8));
  APainter.setBrush(ALook.Accent.darker(140));
  APainter.drawRect(QRectF(18, 6, 3, 6));
  APainter.setBrush(ALook.AccentText);
  APainter.drawRoundedRect(QRectF(8, 17, 16, 10), 1, 1);
  if (AWithPen) {
    APainter.setPen(QPen(ALook.Warning, 3, Qt::SolidLine, Qt::RoundCap));
    // The stroke runs from (17, 29) to (29, 17), partly past the 4..28 body, so it stays visible
    // over the corner.
    APainter.drawLine(QPointF(17, 29), QPointF(29, 17));
  }
}

// The second rectangle is drawn after the first, so its fill covers the overlap and it reads as
// the front screen.
void DrawScreens(QPainter& APainter, const QColor& AFrame, const QColor& AFill) {
  APainter.setPen(QPen(AFrame, 1.5));
  APainter.setBrush(AFill);
  APainter.drawRect(QRectF(10, 4, 18, 14));
  APainter.drawRect(QRectF(4, 12, 18, 14));
}

void DrawScript(QPainter& APainter, const TLook& ALook) {
  APainter.setPen(QPen(ALook.Frame, 1.5));
  APainter.setBrush(ALook.Field);
  APainter.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
  APainter.setPen(QPen(ALook.Accent, 2, Qt::SolidLine, Qt::RoundCap));
  // Four lines at y = 9, 14, 19, 24; odd rows end at x 18 and even rows at 22, giving lines of
  // uneven length.
  for (int row = 0; row < 4; ++row)
    APainter.drawLine(QPointF(10, 9 + row * 5), QPointF(row % 2 ? 18 : 22, 9 + row * 5));
}

// The two short lines left and right of the disc are drawn in Attention after the pen switch,
// beside the Frame-coloured base.
void DrawBulb(QPainter& APainter, const TLook& ALook) {
  APainter.setPen(QPen(ALook.Frame.darker(130), 1.5));
  APainter.setBrush(ALook.Attention);
  APainter.drawEllipse(QRectF(8, 3, 16, 16));
  APainter.setBrush(ALook.Frame);
  APainter.drawRect(QRectF(12, 19, 8, 8));
  APainter.setPen(QPen(ALook.Attention, 1.5));
  APainter.drawLine(QPointF(4, 11), QPointF(1, 11));
  APainter.drawLine(QPointF(28, 11), QPointF(31, 11));
}

void DrawCircleArrow(QPainter& APainter, const QColor& AColor) {
  APainter.setPen(QPen(AColor, 3, Qt::SolidLine, Qt::RoundCap));
  APainter.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree: the arc starts at 60 degrees and runs 280 degrees
  // anticlockwise to 340, leaving an 80-degree gap at the upper right where the arrow head is
  // drawn.
  APainter.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 280 * 16);
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AColor);
  APainter.drawPath(Triangle({19, 2}, {26, 8}, {17, 11}));
}

// The arc starts at 120 degrees and runs 300 degrees to 60, leaving a 60-degree gap at the top
// that the vertical line from (16, 4) to (16, 15) passes through.
void DrawPower(QPainter& APainter, const QColor& AColor) {
  APainter.setPen(QPen(AColor, 3, Qt::SolidLine, Qt::RoundCap));
  APainter.setBrush(Qt::NoBrush);
  APainter.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
  APainter.drawLine(QPointF(16, 4), QPointF(16, 15));
}

// The Accent band is drawn after the frame, without a pen, over the top 5 units of the window, so
// it covers the top border of the frame.
void DrawWindow(QPainter& APainter, const TLook& ALook) {
  APainter.setPen(QPen(ALook.Frame, 1.5));
  APainter.setBrush(ALook.Field);
  APainter.drawRect(QRectF(3, 6, 26, 20));
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(ALook.Accent);
  APainter.drawRect(QRectF(3, 6, 26, 5));
}

// The warning of message boxes: a triangle with an exclamation mark.
void DrawWarning(QPainter& APainter, const QColor& AColor) {
  // Round joins keep the triangle's tips from turning into long sharp points at small sizes such
  // as the 13-pixel attention icon.
  APainter.setPen(QPen(AColor.darker(120), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  APainter.setBrush(AColor);
  APainter.drawPath(Triangle({16, 2}, {30, 28}, {2, 28}));
  APainter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
  APainter.drawLine(QPointF(16, 10), QPointF(16, 19));
  // A point drawn with a 3.2-unit round-capped pen becomes a round dot below the bar.
  APainter.drawPoint(QPointF(16, 24));
}

void DrawError(QPainter& APainter, const QColor& AColor) {
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(AColor);
  APainter.drawEllipse(QRectF(2, 2, 28, 28));
  APainter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  APainter.drawLine(QPointF(11, 11), QPointF(21, 21));
  APainter.drawLine(QPointF(21, 11), QPointF(11, 21));
}

// Completion-list icons are fixed at 16 by 16 real pixels; the letter is centred in the full
// canvas, not in the 14-pixel rounded face.
QImage Letter(const QColor& AColor, const QString& ALetter) {
  QImage image = Canvas(16, 16);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(AColor);
  painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
  // A pixel size, not a point size, keeps the letter the same height whatever the screen
  // resolution.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, ALetter);
  return image;
}

// The splash: a title, a display whose screen is the text area (slightly in
// perspective, as the skin's four points say) and a thin frame.
constexpr int SplashWidth = 480;
// The splash has a fixed pixel size; the corners below are in these pixels.
constexpr int SplashHeight = 270;
// The screen's corners clockwise from top-left; they are both painted as the screen polygon and
// written to skin.cfg as SplashTextWarpedAreaPoint keys, so moving one keeps picture and
// configuration in step.
const QPoint SplashA(118, 128), SplashB(372, 122), SplashC(376, 222), SplashD(114, 216);

// The splash uses RGB32 without alpha because the gradient fills every pixel before anything else
// is drawn.
QImage Splash(const TLook& ALook) {
  QImage image(SplashWidth, SplashHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient shade(0, 0, 0, SplashHeight);
  shade.setColorAt(0, ALook.SplashTop);
  shade.setColorAt(1, ALook.SplashBottom);
  painter.fillRect(image.rect(), shade);
  painter.setPen(QPen(ALook.Accent, 2));
  painter.setBrush(Qt::NoBrush);
  // A 2-unit pen on a rectangle inset by 1 keeps the whole frame inside the image.
  painter.drawRect(QRectF(1, 1, SplashWidth - 2, SplashHeight - 2));
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(46);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(ALook.SplashScreen);
  painter.drawText(QRect(0, 22, SplashWidth, 60), Qt::AlignCenter, QStringLiteral("Pixmora"));
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(13);
  painter.setFont(small);
  painter.setPen(QColor(0xd0, 0xd8, 0xdc));
  painter.drawText(QRect(0, 80, SplashWidth, 20), Qt::AlignCenter,
                   QStringLiteral("keeps your small display busy"));
  // The display's case and its screen, where the start-up lines appear.
  QPolygonF screen;
  // Corner order must follow the outline (A, B, C, D), otherwise the polygon crosses itself.
  screen << SplashA << SplashB << SplashC << SplashD;
  QPolygonF bezel;
  // Each corner is pushed outward by 14 horizontally and 12 vertically: A (118, 128) becomes (104,
  // 116), C (376, 222) becomes (390, 234).
  bezel << SplashA + QPoint(-14, -12) << SplashB + QPoint(14, -12) << SplashC + QPoint(14, 12)
        << SplashD + QPoint(-14, 12);
  painter.setPen(QPen(QColor(0, 0, 0, 160), 2));
  painter.setBrush(QColor(0x2b, 0x30, 0x36));
  // The case is drawn before the screen, so the screen polygon covers its middle and only the
  // border shows.
  painter.drawPolygon(bezel);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ALook.SplashText);
  painter.drawPolygon(screen);
  // A faint pixel grid on the screen.
  painter.setPen(QPen(QColor(255, 255, 255, 14), 1));
  // Seven lines at t = 1/8 .. 7/8, each joining the point that far down the left edge A to D with
  // the one that far down the right edge B to C; for row 4 that is (116, 172) to (374, 172), so
  // the lines follow the screen's slant.
  for (int row = 1; row < 8; ++row) {
    const qreal t = row / 8.0;
    painter.drawLine(SplashA + (SplashD - SplashA) * t, SplashB + (SplashC - SplashB) * t);
  }
  return image;
}

bool WriteLook(const TLook& ALook, const QString& AFolder) {
  // The look's folder below the output folder, e.g. OUTPUT_FOLDER/dark.
  const QString folder = AFolder + u'/' + QString::fromLatin1(ALook.Folder);
  // mkpath creates the look folder and its intellisense subfolder in one call and also succeeds
  // when they already exist.
  if (!QDir().mkpath(folder + QStringLiteral("/intellisense"))) {
    std::fprintf(stderr, "skinpainter: cannot make %s\n", qPrintable(folder));
    return false;
  }
  bool ok = true;
  // Save is called before && ok, so every picture is still attempted after a failure while ok
  // remembers that one failed.
  const auto save = [&](const QImage& AImage, const char* AName) {
    ok = Save(AImage, folder + u'/' + QString::fromLatin1(AName)) && ok;
  };
  // Buttons: disabled, normal, under the mouse, pressed.
  save(Button(ALook.ButtonDisabled, ALook.ButtonDisabled, ALook.ButtonDisabled.darker(115)),
       "button_a.png");
  // The normal face shades from ButtonTop to ButtonBottom inside a Frame border.
  save(Button(ALook.ButtonTop, ALook.ButtonBottom, ALook.Frame), "button_b.png");
  // Under the mouse the face shades into a colour 4 percent darker and takes an Accent border.
  save(Button(ALook.ButtonHover, ALook.ButtonHover.darker(104), ALook.Accent), "button_c.png");
  // Pressed reverses the shade, darker at the top and plain at the bottom.
  save(Button(ALook.ButtonPressed.darker(104), ALook.ButtonPressed, ALook.Accent), "button_d.png");
  // The page background: a calm shade from the panel colour into the window colour.
  {
    // RGB32 without alpha, since the gradient fills the whole 32 by 256 picture.
    QImage page(32, 256, QImage::Format_RGB32);
    QPainter painter(&page);
    QLinearGradient shade(0, 0, 0, 256);
    shade.setColorAt(0, ALook.Panel);
    shade.setColorAt(1, ALook.Window);
    painter.fillRect(page.rect(), shade);
    // Painting is ended before the image is saved, so the saved picture holds everything drawn.
    painter.end();
    save(page, "page.png");
  }
  // The status bar's sign.
  save(Drawn(24, [&](QPainter& p) { DrawDisplay(p, ALook, false); }), "logo.png");
  // Tray and menu icons.
  save(Drawn(32, [&](QPainter& p) { DrawDisplay(p, ALook, false); }), "tray.png");
  // Same sign as tray.png with the Warning disc added.
  save(Drawn(32, [&](QPainter& p) { DrawDisplay(p, ALook, true); }), "tray_message.png");
  save(Drawn(16, [&](QPainter& p) { DrawDisk(p, ALook, false); }), "save.png");
  save(Drawn(16, [&](QPainter& p) { DrawDisk(p, ALook, true); }), "saveas.png");
  save(Drawn(16, [&](QPainter& p) { DrawPower(p, ALook.Warning); }), "quit.png");
  save(Drawn(16, [&](QPainter& p) { DrawCircleArrow(p, ALook.Accent); }), "init.png");
  save(Drawn(16, [&](QPainter& p) { DrawWindow(p, ALook); }), "show.png");
  save(Drawn(16, [&](QPainter& p) { DrawScreens(p, ALook.Frame, ALook.Field); }), "screens.png");
  save(Drawn(16,
             [&](QPainter& p) {
               DrawScreens(p, ALook.ButtonDisabled.darker(130), ALook.ButtonDisabled);
             }),
       "screens_disabled.png");
  save(Drawn(16, [&](QPainter& p) { DrawScript(p, ALook); }), "script.png");
  save(Drawn(16, [&](QPainter& p) { DrawDisplay(p, ALook, false); }), "lcd.png");
  save(Drawn(16, [&](QPainter& p) { DrawBulb(p, ALook); }), "backlight.png");
  save(Drawn(16, [&](QPainter& p) { DrawSquare(p, ALook.Warning); }), "stop.png");
  save(Drawn(16, [&](QPainter& p) { DrawPlay(p, QColor(0x1f, 0x9d, 0x55)); }), "go.png");
  save(Drawn(16, [&](QPainter& p) { DrawBars(p, ALook.Accent); }), "pause.png");
  save(Drawn(16, [&](QPainter& p) { DrawBars(p, ALook.ButtonDisabled.darker(130)); }),
       "pause_disabled.png");
  // Message and error icons.
  save(Drawn(32, [&](QPainter& p) { DrawWarning(p, ALook.Warning); }), "warning.png");
  // error.png and attention.png are drawn in the 32-unit space and scaled down to 13 pixels.
  save(Drawn(13, [&](QPainter& p) { DrawError(p, ALook.Warning); }), "error.png");
  save(Drawn(13, [&](QPainter& p) { DrawWarning(p, ALook.Attention); }), "attention.png");
  // The completion list's icons.
  const struct {
    const char* Name;
    QColor Color;
    const char* Letter;
  } kinds[] = {
      {"namespace.png", QColor(0x5f, 0x67, 0x70), "N"},
      {"variable.png", QColor(0x1e, 0x7b, 0x34), "V"},
      {"color.png", QColor(0xa3, 0x3d, 0x8a), "C"},
      {"list.png", QColor(0x1d, 0x6a, 0x8a), "L"},
      {"ufunc.png", QColor(0xb3, 0x62, 0x0b), "U"},
      {"ifunc.png", QColor(0x2a, 0x4f, 0xa8), "F"},
      {"plugin.png", QColor(0x8a, 0x2e, 0x2e), "P"},
      {"block.png", QColor(0x2e, 0x7d, 0x57), "#"},
  };
  // Saved directly rather than through save because these files go into the intellisense
  // subfolder, with the same ok bookkeeping.
  for (const auto& kind : kinds)
    ok = Save(Letter(kind.Color, QString::fromLatin1(kind.Letter)),
              folder + QStringLiteral("/intellisense/") + QString::fromLatin1(kind.Name)) &&
         ok;
  // The splash is saved after all icons; its corners are reused below in skin.cfg.
  save(Splash(ALook), "splash.png");

  // skin.cfg, written through a temporary file.
  QString text;
  // The whole file is built in memory first and written at the end, so a failed write leaves any
  // old skin.cfg untouched.
  QTextStream out(&text);
  out << "// " << ALook.Name << ": drawn by scripts/make-skins; change skinpainter.cpp and draw "
      << "again rather than editing this file.\r\n";
  out << "SkinName=" << ALook.Name << "\r\n";
  // Writes one Key=Value line ended by CR LF, the line ending used throughout the file.
  const auto key = [&](const char* AKey, const QString& AValue) {
    out << AKey << '=' << AValue << "\r\n";
  };
  key("BackgroundColor", Rgb(ALook.Window));
  key("MessageBoxTextBackgroundColor", Rgb(ALook.Field));
  key("MessageBoxTextColor", Rgb(ALook.Text));
  key("MessageBoxSymbolBackgroundColor", Rgb(ALook.Panel));
  key("WarningColor", Rgb(ALook.Warning));
  key("IndexFaceColor", Rgb(ALook.Window));
  key("IndexShadowColor", Rgb(ALook.Frame));
  key("IndexSelectionFaceColor", Rgb(ALook.Accent));
  key("IndexSelectionShadowColor", Rgb(ALook.Accent.darker(130)));
  key("IndexFontColor", Rgb(ALook.Text));
  key("IndexSelectionFontColor", Rgb(ALook.AccentText));
  key("IndexExportMarkColor", Rgb(ALook.Attention));
  key("CurrentScriptColor", Rgb(ALook.Accent));
  key("CurrentScriptFontColor", Rgb(ALook.AccentText));
  key("SelectionBackgroundColor", Rgb(ALook.Accent));
  key("SelectionFontColor", Rgb(ALook.AccentText));
  key("Intellisense_StripeColor", Rgb(ALook.Panel));
  key("Intellisense_BackColor", Rgb(ALook.Field));
  key("Intellisense_FontColor", Rgb(ALook.Text));
  key("Intellisense_SelectionFontColor", Rgb(ALook.AccentText));
  key("Intellisense_SelectionFaceColor", Rgb(ALook.Accent));
  key("ScriptError_StripeColor", Rgb(ALook.Panel));
  key("ScriptError_BackColor", Rgb(ALook.Field));
  key("ScriptError_FontColor", Rgb(ALook.Text));
  key("ScriptError_SelectionFontColor", Rgb(ALook.AccentText));
  key("ScriptError_SelectionFaceColor", Rgb(ALook.Warning));
  key("LCBrightnessFrameColor", Rgb(ALook.Frame));
  key("LCBrightnessBackColor", Rgb(ALook.Field));
  key("LCBrightnessColorA", Rgb(ALook.Accent));
  key("LCBrightnessColorB", Rgb(ALook.Attention));
  key("LCBrightnessSectionBackgroundColor", Rgb(ALook.Panel));
  key("ScriptWindowColor", Rgb(ALook.Field));
  key("Warning_Icon", QStringLiteral("warning.png"));
  key("ScriptError_Attention", QStringLiteral("attention.png"));
  key("ScriptError_Error", QStringLiteral("error.png"));
  key("MainMenu_Width", QStringLiteral("0"));
  key("Titlebar_Height", QStringLiteral("0"));
  key("Save_Icon", QStringLiteral("save.png"));
  key("SaveAs_Icon", QStringLiteral("saveas.png"));
  key("TrayQuit_Icon", QStringLiteral("quit.png"));
  key("TrayInit_Icon", QStringLiteral("init.png"));
  key("TrayShow_Icon", QStringLiteral("show.png"));
  key("TrayScr_Icon", QStringLiteral("screens.png"));
  key("TrayScript_Icon", QStringLiteral("script.png"));
  key("TrayLCD_Icon", QStringLiteral("lcd.png"));
  key("TrayLC_Icon", QStringLiteral("backlight.png"));
  key("TrayScr_Disabled_Icon", QStringLiteral("screens_disabled.png"));
  key("TrayStop_Icon", QStringLiteral("stop.png"));
  key("TrayGo_Icon", QStringLiteral("go.png"));
  key("TrayPause_Icon", QStringLiteral("pause.png"));
  key("TrayPause_Disabled_Icon", QStringLiteral("pause_disabled.png"));
  key("TrayIcon", QStringLiteral("tray.png"));
  key("TrayMessageIcon", QStringLiteral("tray_message.png"));
  key("SplashTextFontName", QStringLiteral("DejaVu Sans Mono"));
  key("SplashTextFontSize", QStringLiteral("9"));
  key("SplashTextColor", Rgb(ALook.SplashScreen));
  key("SplashBackground", QStringLiteral("splash.png"));
  key("SplashTextBaseAreaWidth", QStringLiteral("260"));
  key("SplashTextBaseAreaHeight", QStringLiteral("96"));
  // These eight values come from SplashA to SplashD, the same points used to draw the screen in
  // Splash.
  key("SplashTextWarpedAreaPointAX", QString::number(SplashA.x()));
  key("SplashTextWarpedAreaPointAY", QString::number(SplashA.y()));
  key("SplashTextWarpedAreaPointBX", QString::number(SplashB.x()));
  key("SplashTextWarpedAreaPointBY", QString::number(SplashB.y()));
  key("SplashTextWarpedAreaPointCX", QString::number(SplashC.x()));
  key("SplashTextWarpedAreaPointCY", QString::number(SplashC.y()));
  key("SplashTextWarpedAreaPointDX", QString::number(SplashD.x()));
  key("SplashTextWarpedAreaPointDY", QString::number(SplashD.y()));
  key("SplashTextRowCount", QStringLiteral("5"));

  // The schemes: name, then the 14 keys in their order.
  out << "\r\n//Colors\r\n";
  // Writes one scheme: a '#' line with its name, then the 14 keys in a fixed order and a blank
  // line.
  const auto scheme = [&](const char* AName, const QColor& ABack, const QColor& AFont,
                          const QColor& AFrame, const QColor& ASign, const QString& APictures,
                          int AWidth, int AHeight, const char* AFont_, int ASize) {
    // QStringList::value returns an empty string past the end, so "page.png" gives BitmapA
    // page.png and empty BitmapB to BitmapD, and an empty text gives four empty entries.
    const QStringList pictures = APictures.split(u',');
    out << '#' << AName << "\r\n";
    key("BackColor", Rgb(ABack));
    key("FontColor", Rgb(AFont));
    key("FrameColor", Rgb(AFrame));
    key("SignColor", Rgb(ASign));
    key("BitmapA", pictures.value(0));
    key("BitmapB", pictures.value(1));
    key("BitmapC", pictures.value(2));
    key("BitmapD", pictures.value(3));
    key("XPosition", QStringLiteral("-65535"));
    key("YPosition", QStringLiteral("-65535"));
    key("Width", QString::number(AWidth));
    key("Height", QString::number(AHeight));
    key("FontName", QString::fromLatin1(AFont_));
    key("FontSize", QString::number(ASize));
    out << "\r\n";
  };
  // One comma-separated text supplies the four button states to BitmapA..BitmapD in the order
  // disabled, normal, under the mouse, pressed.
  const QString buttons = QStringLiteral("button_a.png,button_b.png,button_c.png,button_d.png");
  const char* sans = "DejaVu Sans";
  scheme("Window", ALook.Panel, ALook.Text, ALook.Frame, ALook.Accent, QString(), -1, -1, sans, 9);
  scheme("Page", ALook.Panel, ALook.Text, ALook.Frame, ALook.Accent, QStringLiteral("page.png"), -1,
         -1, sans, 9);
  scheme("Bar", ALook.Panel, ALook.Text, ALook.Frame, ALook.Accent, QString(), -1, -1, sans, 9);
  scheme("Button", ALook.ButtonTop, ALook.Text, ALook.Frame, ALook.Accent, buttons, -1, 26, sans,
         9);
  scheme("SmallButton", ALook.ButtonTop, ALook.Text, ALook.Frame, ALook.Accent, buttons, 28, 26,
         sans, 9);
  scheme("RunPressed", ALook.ButtonTop, ALook.Text, ALook.Frame, ALook.Accent, buttons, 84, 26,
         sans, 9);
  scheme("List", ALook.Field, ALook.Text, ALook.Frame, ALook.Accent, QString(), -1, -1, sans, 9);
  scheme("Hint", ALook.Field, ALook.Text, ALook.Accent, ALook.Accent, QString(), -1, -1, sans, 9);
  scheme("Edit", ALook.Field, ALook.Text, ALook.Frame, ALook.Accent, QString(), -1, -1, sans, 9);
  scheme("Editor", ALook.Field, ALook.Text, ALook.Frame, ALook.Accent, QString(), -1, -1, sans, 10);
  scheme("Label", ALook.Panel, ALook.Text, ALook.Frame, ALook.Accent, QString(), -1, -1, sans, 9);
  scheme("Logo", ALook.Panel, ALook.Text, ALook.Frame, ALook.Accent, QStringLiteral("logo.png"), -1,
         -1, sans, 9);
  scheme("Progress", ALook.Field, ALook.Text, ALook.Frame, ALook.Accent, QString(), -1, -1, sans,
         9);
  // The colour section is closed before the components section begins.
  out << "//EndColors\r\n\r\n";

  // Which control wears which scheme.
  out << "//Components\r\n";
  // Writes Control=Scheme; the scheme name must match a '#' name written above.
  const auto component = [&](const char* AControl, const char* AScheme) {
    out << AControl << '=' << AScheme << "\r\n";
  };
  component("TPixmoraClass", "Window");
  component("LCDPreviewEx", "Window");
  component("HelpWindow", "Window");
  component("MainMenu", "Bar");
  component("MainToolBar", "Bar");
  component("Pages", "Window");
  component("FrameRate", "Label");
  component("Img_Logo", "Logo");
  // Each of these controls gets the Button scheme, one line per control in the order listed.
  for (const char* button :
       {"Scr_Open", "Scr_Save", "ScrCheckErrors", "Btn_Toggle", "Btn_Pause", "Btn_Previous",
        "Btn_Next", "Btn_Preview", "Btn_Help", "Status_DeleteMessage", "Status_ShowLog",
        "Opt_ControllerUse", "Opt_ControllerConfigure", "Btn_CharGenerator", "CharGNew",
        "CharGOpen", "CharGSave", "CharGWrite", "CharGAdd", "CharGDel", "PDH_InsertCode",
        "PDH_Close"})
    component(button, "Button");
  component("Btn_Toggle_Clicked", "RunPressed");
  for (const char* button : {"Scr_Add", "Scr_Delete", "Scr_Up", "Scr_Down"})
    component(button, "SmallButton");
  component("Scr_Rename", "Button");
  for (const char* page : {"ScriptPage", "StatusPage", "OptionsPage", "CharacterGeneratorPage"})
    component(page, "Page");
  for (const char* list : {"Scr_List", "Scr_Errors", "Scr_FunctionTree", "Status_Log",
                           "Status_MessageList", "Opt_Groups", "Opt_ControllerList", "CharGList",
                           "PDH_ObjView"})
    component(list, "List");
  component("ScrEdit_CodeHint", "Hint");
  component("scr_edit", "Editor");
  component("Opt_ControllerInfo", "Editor");
  component("Opt_skins", "Edit");
  component("chargtitle", "Edit");
  component("CharGFile", "Edit");
  out << "//EndComponents\r\n";
  // QTextStream buffers its output; flushing moves everything into text before it is encoded and
  // written.
  out.flush();

  // skin.cfg is written to skin.cfg.new first and only then moved into place.
  const QString filename = folder + QStringLiteral("/skin.cfg");
  QFile file(filename + QStringLiteral(".new"));
  // Fails on an open error or a short write, comparing bytes written with the UTF-8 size of the
  // text.
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size()) {
    std::fprintf(stderr, "skinpainter: cannot write %s\n", qPrintable(filename));
    return false;
  }
  file.close();
  // QFile::rename does not overwrite an existing file, so the old skin.cfg is removed first; the
  // result is ignored because the file may not exist yet.
  QFile::remove(filename);
  if (!QFile::rename(file.fileName(), filename)) {
    std::fprintf(stderr, "skinpainter: cannot write %s\n", qPrintable(filename));
    return false;
  }
  // Returns false if any picture failed, even though skin.cfg itself was written.
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before QGuiApplication is built, so the offscreen platform is chosen and no display is
  // needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication is needed for fonts and text drawing; it also removes the Qt options it
  // recognises from argc and argv, so the argument check below sees only the remaining arguments.
  QGuiApplication application(argc, argv);
  // Exit code 2 is for a wrong command line; 1 means a look failed to write.
  if (argc != 2) {
    std::fprintf(stderr, "usage: skinpainter OUTPUT_FOLDER\n");
    return 2;
  }
  bool ok = true;
  // WriteLook comes before && ok, so every look is written even after a failed one, and the exit
  // code reports whether any failed.
  for (const TLook& look : Looks) ok = WriteLook(look, QString::fromLocal8Bit(argv[1])) && ok;
  return ok ? 0 : 1;
}
