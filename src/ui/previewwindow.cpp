/*
 * Shows the display buffer as a frameless, zoomed window with its own menu that edits the preview
 * settings. ShowPicture and FinalizeLater only raise flags and ask for a repaint; paintEvent then
 * calls Picture, which composes the image once per change through ComposeImage and draws it with a
 * cell grid and frame. ApplySettings turns the stored settings into window flags, zoom, geometry
 * and visibility, with fApplying set so that moveEvent does not store the places it causes. Mouse
 * events either go to the scripts as emulated input or drive dragging, Ctrl+drag marking and the
 * menu.
 */
#include "ui/previewwindow.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configwindow.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/pixmoraclass.h"
#include "preview/lcdpreviewpicture.h"
#include "render/displaybuffer.h"

namespace {

// Maps a 0..1 channel to 0..255 by rounding and clamping, e.g. 0.5 gives lround(127.5) = 128 and
// 1.2 gives 255.
QRgb RgbOf(const TLCDPreviewPicture::TColorF& AColor) {
  const auto channel = [](double AValue) {
    return std::clamp(int(std::lround(AValue * 255.0)), 0, 255);
  };
  return qRgb(channel(AColor.Red), channel(AColor.Green), channel(AColor.Blue));
}

// Red is the low byte, green the next and blue the third; the top byte is ignored. For example,
// 0xFF8000 gives red 0, green 128, blue 255.
QColor ColorOfWord(int AValue) {
  const auto value = uint32_t(AValue);
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Inverse of ColorOfWord: (0, 128, 255) gives 0 + 32768 + 16711680 = 0xFF8000.
int WordOfColor(const QColor& AColor) {
  return AColor.red() + AColor.green() * 256 + AColor.blue() * 65536;
}

// How long the window rests before its new place is written.
constexpr int PlaceWriteDelay = 500;

}  // namespace

// Has no parent, so it is a top-level window. Every move restarts the single-shot timer, so a drag
// writes the window section once, PlaceWriteDelay ms after the last move. The menu is built once
// here and only refreshed later.
TPreviewWindow::TPreviewWindow(TPixmoraClass& AEngine, TLCDPreviewPicture& APicture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      fEngine(AEngine),
      fPreviewPicture(APicture) {
  setObjectName(QStringLiteral("LCDPreviewEx"));
  setWindowTitle(QStringLiteral("Pixmora Preview"));
  // paintEvent fills the whole rectangle itself, so Qt does not need to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  // Strong focus lets keyPressEvent receive Shift+F10.
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(
      tr("The preview shows what the display shows.\n"
         "Drag it with the mouse to move it; right-click it (or press Shift+F10) for its "
         "menu: colours, zoom, full screen, saving a picture.\n"
         "Ctrl+drag marks an area and pastes its coordinates into the script."));
  fPlaceWriteTimer.setSingleShot(true);
  fPlaceWriteTimer.setInterval(PlaceWriteDelay);
  connect(&fPlaceWriteTimer, &QTimer::timeout, this, [this] { WriteWindowSection(); });
  BuildMenu();
}

// Follows the config chain on every call, so it always reflects the current settings; Window() and
// Preview() must exist.
TConfigPreviewWindow& TPreviewWindow::Settings() const {
  return *fEngine.Config().Window()->Preview();
}

// The preview settings live inside the window section, so this writes all of them.
void TPreviewWindow::WriteWindowSection() {
  fEngine.Config().Window()->Write();
}

// Zoomed display plus a one-pixel frame on each side, e.g. 128×64 at zoom 3 gives 386×194.
QSize TPreviewWindow::WindowedSize(int AWidth, int AHeight, int AZoom) {
  return {AWidth * AZoom + 2, AHeight * AZoom + 2};
}

// The zoom fits the longer side: a wide display fills the monitor width, a tall or square one
// fills its height. For example, 240×128 on 1920×1080 gives zoom 8 and 1920×1024. The result is
// anchored at the monitor's top-left and the zoom is at least 1. A zero size gives zoom 1 and an
// empty rectangle.
QRect TPreviewWindow::FullScreenRect(int AWidth, int AHeight, const QRect& AMonitor, int& AZoom) {
  if (AWidth <= 0 || AHeight <= 0) {
    AZoom = 1;
    return {AMonitor.topLeft(), QSize(0, 0)};
  }
  AZoom = AHeight < AWidth ? AMonitor.width() / AWidth : AMonitor.height() / AHeight;
  AZoom = std::max(AZoom, 1);
  return {AMonitor.topLeft(), QSize(AZoom * AWidth, AZoom * AHeight)};
}

// Pulls the window back so at least VisibleMargin pixels stay inside. Offsets from the monitor
// origin are compared with the work-area size. The left and top checks run last, so they win. For
// example, on a monitor at 0,0 with a 1920-wide work area, x = 2000 becomes 1920 - VisibleMargin.
QPoint TPreviewWindow::KeepOnMonitor(QPoint APosition, const QSize& ASize, const QRect& AMonitor,
                                     const QRect& AWorkArea) {
  const int ml = AMonitor.left(), mt = AMonitor.top();
  const int wl = AWorkArea.left(), wt = AWorkArea.top();
  const int wr = AWorkArea.left() + AWorkArea.width(), wb = AWorkArea.top() + AWorkArea.height();
  int x = APosition.x(), y = APosition.y();
  if (wr - wl < x - ml + VisibleMargin) x = wr + ml - wl - VisibleMargin;
  if (wb - wt < y - mt + VisibleMargin) y = wb + mt - wt - VisibleMargin;
  if (x + ASize.width() - ml - VisibleMargin < 0) x = ml - ASize.width() + VisibleMargin;
  if (y + ASize.height() - mt - VisibleMargin < 0) y = mt - ASize.height() + VisibleMargin;
  return {x, y};
}

// The starting zoom is ReadableWidth divided by the display width, rounded up. It is then lowered
// until the window is at most half the work area high, and clamped to 1..MaxZoom. For each zoom
// from there down, it tries right of, left of, below and above the main window, PlaceGap apart,
// and takes the first that fits the work area. If none fits, the preview goes to the work area's
// bottom-right corner, inset by PlaceGap but never past its top-left.
TPreviewWindow::TFirstPlace TPreviewWindow::FirstPlace(QSize ADisplay, const QRect& AMainWindow,
                                                       const QRect& AWorkArea) {
  TFirstPlace place;
  if (ADisplay.width() <= 0 || ADisplay.height() <= 0) {
    place.Position = AWorkArea.topLeft();
    return place;
  }
  int readable = (ReadableWidth + ADisplay.width() - 1) / ADisplay.width();
  // Never more than half the work area high.
  while (readable > 1 && ADisplay.height() * readable > AWorkArea.height() / 2) --readable;
  readable = std::clamp(readable, 1, MaxZoom);
  // Zoom 1 is tried only when the readable zoom is already 1; otherwise the search stops at 2.
  for (int zoom = readable; zoom >= std::min(2, readable); --zoom) {
    const QSize size = WindowedSize(ADisplay.width(), ADisplay.height(), zoom);
    const QPoint beside[] = {
        {AMainWindow.right() + 1 + PlaceGap, AMainWindow.top()},
        {AMainWindow.left() - PlaceGap - size.width(), AMainWindow.top()},
        {AMainWindow.left(), AMainWindow.bottom() + 1 + PlaceGap},
        {AMainWindow.left(), AMainWindow.top() - PlaceGap - size.height()},
    };
    for (const QPoint& position : beside)
      if (AWorkArea.contains(QRect(position, size))) return {position, zoom};
  }
  const QSize size = WindowedSize(ADisplay.width(), ADisplay.height(), readable);
  place.Zoom = readable;
  place.Position =
      QPoint(std::max(AWorkArea.left(), AWorkArea.right() + 1 - PlaceGap - size.width()),
             std::max(AWorkArea.top(), AWorkArea.bottom() + 1 - PlaceGap - size.height()));
  return place;
}

// Turns two marked display pixels into script coordinates: "x,y" for a single pixel, "x1,y1,x2,y2"
// for an area. Mirroring maps x to width - 1 - x and swaps the ends. For example, width 128 with a
// drag from x 10 to x 20 gives x1 = 107 and x2 = 117, so a left-to-right drag still lists the
// lower x first. Flipping does the same for y.
QString TPreviewWindow::MarkingText(QPoint AFrom, QPoint ATo, int AWidth, int AHeight,
                                    bool AMirrored, bool AFlipped) {
  const int x1 = AMirrored ? AWidth - ATo.x() - 1 : AFrom.x();
  const int x2 = AMirrored ? AWidth - AFrom.x() - 1 : ATo.x();
  const int y1 = AFlipped ? AHeight - ATo.y() - 1 : AFrom.y();
  const int y2 = AFlipped ? AHeight - AFrom.y() - 1 : ATo.y();
  QString text = QString::number(x1) + u',' + QString::number(y1);
  if (x2 != x1 || y2 != y1) text += u',' + QString::number(x2) + u',' + QString::number(y2);
  return text;
}

// Returns a null image when the resolution is zero or the buffer has no pixels. Colour devices
// copy each pixel's RGB, maybe inverted and passed through the contrast and backlight emulation.
// Monochrome devices map each pixel to the preview foreground or background.
QImage TPreviewWindow::ComposeImage(const TDisplayBuffer& APicture) const {
  uint32_t width = 0, height = 0;
  fEngine.DisplayBuffer().GetResolution(width, height, false);
  const TControllerInterfaceBitmapPixel* pixels = APicture.Scan();
  if (width == 0 || height == 0 || !pixels) return {};
  TOutputDevice& device = fEngine.OutputDevice();
  const TOutputDeviceCapabilities capabilities = device.Capabilities();
  const bool color = capabilities & dcColorMode;
  // Comparing the bools with != acts as exclusive or: a user inversion and a script inversion
  // cancel out. The script's inversion counts only on devices with graphic mode.
  const bool inverted = Settings().Inverted() != (fEngine.DeviceControl().ScriptInverted() &&
                                                  (capabilities & dcGraphicMode));
  // With vertical output, image pixel (x, y) reads buffer column graphicWidth - 1 - y and row x.
  // For example, with graphicWidth 64, image (5, 0) reads buffer (63, 5).
  const bool vertical = fEngine.Config().Device()->VerticalOutput();
  const auto graphicWidth = int(device.GraphicModeResolution().Width);
  const int bufferWidth = int(APicture.Width());
  const uint32_t size = APicture.Size();
  const QRgb foreground = RgbOf(fPreviewPicture.Foreground);
  const QRgb background = RgbOf(fPreviewPicture.Background);

  // Colour displays show the script's contrast and backlight when emulated.
  const TConfigPreviewWindow& settings = Settings();
  const bool emulate = color && (settings.EmulateContrast() || settings.EmulateBrightness());
  const TDeviceControl& control = fEngine.DeviceControl();
  const TDisplayBuffer& display = fEngine.DisplayBuffer();
  // Scales channels to 0..1 by dividing by 256 and applies contrast, then brightness. It converts
  // back by multiplying by 256, truncating and clamping, so 255 survives the round trip.
  const auto EmulatedColor = [&](QRgb ARgb) {
    double red = qRed(ARgb) / 256.0, green = qGreen(ARgb) / 256.0, blue = qBlue(ARgb) / 256.0;
    display.AdjustColorToContrast(&device, settings.EmulateContrast(), control.GetLCDContrastOn(),
                                  control.GetLCDContrast(), 0, 0, 0, red, green, blue);
    display.AdjustColorToBrightness(&device, settings.EmulateBrightness(), control.GetLCDLightOn(),
                                    control.GetLCDBrightness(), red, green, blue);
    const auto channel = [](double AValue) { return std::clamp(int(AValue * 256.0), 0, 255); };
    return qRgb(channel(red), channel(green), channel(blue));
  };

  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (int y = 0; y < int(height); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < int(width); ++x) {
      const int sx = vertical ? graphicWidth - 1 - y : x;
      const int sy = vertical ? x : y;
      // The index is 64-bit so row × width cannot overflow. Negative or past-the-end positions,
      // e.g. rotated coordinates beyond a smaller buffer, show the background.
      const int64_t index = int64_t(sy) * bufferWidth + sx;
      if (sx < 0 || sy < 0 || index < 0 || index >= int64_t(size)) {
        line[x] = background;
        continue;
      }
      const TControllerInterfaceBitmapPixel& pixel = pixels[index];
      if (color) {
        QRgb rgb = qRgb(pixel.Red, pixel.Green, pixel.Blue);
        // ~ flips alpha too, so the OR restores opacity: 0xFF102030 becomes 0xFFEFDFCF.
        if (inverted) rgb = ~rgb | 0xFF000000u;
        line[x] = emulate ? EmulatedColor(rgb) : rgb;
      } else {
        const bool lit = TDisplayBuffer::EncodeColor(pixel.Red, pixel.Green, pixel.Blue) != 0;
        // A lit pixel shows the foreground unless the display is inverted.
        line[x] = lit != inverted ? foreground : background;
      }
    }
  }
  return image;
}

// Only the pointer is kept, so APicture must stay valid until it is painted. Several calls before
// one paint compose just once.
void TPreviewWindow::ShowPicture(const TDisplayBuffer& APicture) {
  fSource = &APicture;
  fPictureDue = true;
  // A hidden window is not repainted; the flag stays set, so the picture is composed at the first
  // paint after it shows.
  if (isVisible()) update();
}

void TPreviewWindow::FinalizeLater() {
  fFinalizeDue = true;
  if (isVisible()) update();
}

// Finalizing runs before composing. The due flag is cleared even without a source, and the cached
// image is returned either way.
const QImage& TPreviewWindow::Picture() {
  if (fFinalizeDue) {
    fFinalizeDue = false;
    fPreviewPicture.DrawLCDPreviewScreen(fEngine.OutputDevice().Capabilities());
  }
  if (fPictureDue && fSource) fPicture = ComposeImage(*fSource);
  fPictureDue = false;
  return fPicture;
}

// Reloads the preview colours from the settings and redraws the preview picture at once, then asks
// for a repaint.
void TPreviewWindow::Redraw() {
  fPreviewPicture.SetPreviewColors();
  fPreviewPicture.DrawLCDPreviewScreen(fEngine.OutputDevice().Capabilities());
  update();
}

// Each flag, zoom or place change goes through here; fApplying keeps moveEvent from treating the
// resulting moves as user moves.
void TPreviewWindow::ApplySettings() {
  TConfigPreviewWindow& settings = Settings();
  uint32_t width = 0, height = 0;
  fEngine.DisplayBuffer().GetResolution(width, height, false);
  fApplying = true;
  fFullScreen = settings.FullScreen();
  const QList<QScreen*> screens = QGuiApplication::screens();
  // A stale monitor index falls back to the last screen, e.g. 3 with two screens gives 1; a
  // negative index gives 0.
  int monitor = std::max(settings.Monitor(), 0);
  while (monitor > 0 && monitor >= screens.size()) --monitor;
  QScreen* screen = screens.isEmpty() ? nullptr : screens.at(monitor);
  Qt::WindowFlags flags = Qt::FramelessWindowHint;
  // Qt::Tool keeps the window out of the task bar; full screen always stays on top.
  flags |= settings.HideTaskBarEntry() ? Qt::Tool : Qt::Window;
  if (settings.TopMost() || fFullScreen) flags |= Qt::WindowStaysOnTopHint;
  // setWindowFlags hides a visible widget, so it is called only on a real change; setVisible below
  // shows it again.
  if (windowFlags() != flags) setWindowFlags(flags);
  // Without any screen, full screen falls back to the windowed layout.
  if (fFullScreen && screen) {
    const QRect rect = FullScreenRect(int(width), int(height), screen->geometry(), fZoom);
    setGeometry(rect);
  } else {
    // A preview never placed (the stored place is the default) opens beside
    // the main window at a zoom that reads well, and remembers that place.
    if (settings.X() == 0 && settings.Y() == 0 && screen && MainWindowFrame) {
      const TFirstPlace first = FirstPlace(QSize(int(width), int(height)), MainWindowFrame(),
                                           screen->availableGeometry());
      settings.SetX(first.Position.x());
      settings.SetY(first.Position.y());
      // A zoom the user already chose (above 1) is kept; only the default takes the computed one.
      if (settings.Zoom() <= 1) settings.SetZoom(quint16(first.Zoom));
      WriteWindowSection();
    }
    fZoom = std::clamp(int(settings.Zoom()), 1, MaxZoom);
    const QSize size = WindowedSize(int(width), int(height), fZoom);
    QPoint position(settings.X(), settings.Y());
    if (screen)
      position = KeepOnMonitor(position, size, screen->geometry(), screen->availableGeometry());
    // A fixed size stops the frameless window from being resized.
    setFixedSize(size);
    move(position);
  }
  fPreviewPicture.SetPreviewColors();
  // Visibility is set after the geometry so the window appears at its final place; Redraw runs
  // after fApplying is cleared.
  setVisible(settings.Enabled());
  fApplying = false;
  Redraw();
}

// Subtracts the frame, then divides by the zoom, e.g. windowed at zoom 4, x 9 gives (9 - 1) / 4 =
// 2. The frame pixel x 0 gives 0 because the division truncates toward zero.
QPoint TPreviewWindow::DisplayPixelAt(QPoint AWindowPosition) const {
  const int border = fFullScreen ? 0 : 1;
  const int zoom = std::max(fZoom, 1);
  return {(AWindowPosition.x() - border) / zoom, (AWindowPosition.y() - border) / zoom};
}

void TPreviewWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = QColor::fromRgb(RgbOf(fPreviewPicture.Background));
  // Fills everything first, as the opaque-paint attribute requires; this also covers the
  // full-screen area outside the image.
  painter.fillRect(rect(), background);
  const int border = fFullScreen ? 0 : 1;
  // Refreshes fPicture; the member is used directly below.
  Picture();
  if (!fPicture.isNull()) {
    // Nearest neighbour: every display pixel becomes a zoom × zoom square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(border, border, fPicture.width() * fZoom, fPicture.height() * fZoom),
                      fPicture);
    // From zoom 2 on every pixel is a cell with a gap around it, as on a real
    // dot-matrix display.
    if (fZoom >= 2) {
      // The gap contrasts with the background: light backgrounds get a darker line, dark ones a
      // lighter line.
      const QColor gap =
          background.lightness() > 128 ? background.darker(115) : background.lighter(150);
      const int right = border + fPicture.width() * fZoom;
      const int bottom = border + fPicture.height() * fZoom;
      painter.setPen(Qt::NoPen);
      // The line sits on the last screen column of each cell, e.g. zoom 4 with border 1 draws at x
      // 4, 8, 12 and so on.
      for (int x = border + fZoom - 1; x < right; x += fZoom)
        painter.fillRect(QRect(x, border, 1, bottom - border), gap);
      for (int y = border + fZoom - 1; y < bottom; y += fZoom)
        painter.fillRect(QRect(border, y, right - border, 1), gap);
    }
  }
  if (!fFullScreen) {
    // A thin frame, so the borderless window stands out from the desktop.
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (fMarking) {
    // The pen is one cell wide, so the dashes stay visible at any zoom.
    QPen pen(QColor::fromRgb(RgbOf(fPreviewPicture.Selection)), fZoom, Qt::DashLine);
    painter.setPen(pen);
    const QPoint a = fMarkA * fZoom + QPoint(border, border);
    const QPoint b = fMarkB * fZoom + QPoint(border, border);
    // Normalizing allows a drag in any direction; widening by zoom - 1 covers the last cell too.
    painter.drawRect(QRect(a, b).normalized().adjusted(0, 0, fZoom - 1, fZoom - 1));
  }
}

// Turns a mouse event into a script input at display-pixel precision, divided by the stored zoom
// setting.
void TPreviewWindow::EmulateInput(QMouseEvent* AEvent) {
  TMouseInput input;
  const int zoom = std::max(int(Settings().Zoom()), 1);
  input.X = int(AEvent->position().x()) / zoom;
  input.Y = int(AEvent->position().y()) / zoom;
  input.LeftButton = AEvent->buttons().testFlag(Qt::LeftButton);
  input.MiddleButton = AEvent->buttons().testFlag(Qt::MiddleButton);
  input.RightButton = AEvent->buttons().testFlag(Qt::RightButton);
  // Packs X from bit 12, Y in the low bits and the buttons in bits 24..26, only to spot repeats.
  // For example, X 10, Y 5 with the left button gives 40960 | 5 | 16777216 = 16818181.
  const uint32_t code = uint32_t(input.X) << 12 | uint32_t(input.Y) |
                        uint32_t(input.LeftButton) << 24 | uint32_t(input.MiddleButton) << 25 |
                        uint32_t(input.RightButton) << 26;
  // Only an identical position, buttons and event type is dropped, so a press and a release at the
  // same spot both reach the scripts.
  if (code == fLastInput && int(AEvent->type()) == fLastInputType) return;
  fLastInput = code;
  fLastInputType = int(AEvent->type());
  fEngine.CodeBuffer().CodeBuffer_Add(idPixmoraPreviewWindow, input);
}

// While input is emulated, the scripts get every click and the window does no menu, marking or
// dragging.
void TPreviewWindow::mousePressEvent(QMouseEvent* AEvent) {
  if (Settings().EmulateInputDevice()) {
    EmulateInput(AEvent);
    return;
  }
  const QPoint position = AEvent->position().toPoint();
  // A right click cancels a running marking; otherwise it opens the menu.
  if (AEvent->button() == Qt::RightButton) {
    if (fMarking) {
      fMarking = false;
      fPreviewPicture.RectStarted = false;
      update();
    } else {
      UpdateMenu();
      fMenu->popup(AEvent->globalPosition().toPoint());
    }
    return;
  }
  if (AEvent->button() != Qt::LeftButton) return;
  // Ctrl+left starts marking with both corners on the clicked pixel; a second Ctrl+click while
  // marking drags instead.
  if (AEvent->modifiers().testFlag(Qt::ControlModifier) && !fMarking) {
    fMarking = true;
    fPreviewPicture.RectStarted = true;
    fMarkA = fMarkB = DisplayPixelAt(position);
    update();
    return;
  }
  // The window cannot be dragged in full screen. The offset keeps the grabbed point under the
  // cursor.
  if (!fFullScreen) {
    fDragging = true;
    fDragOffset = AEvent->globalPosition().toPoint() - frameGeometry().topLeft();
  }
}

void TPreviewWindow::mouseMoveEvent(QMouseEvent* AEvent) {
  if (Settings().EmulateInputDevice()) {
    EmulateInput(AEvent);
    return;
  }
  if (fMarking) {
    const QPoint pixel = DisplayPixelAt(AEvent->position().toPoint());
    // The end corner is clamped to the image. The max(..., 0) keeps the range valid for an empty
    // image, where width - 1 would be -1.
    fMarkB = QPoint(std::clamp(pixel.x(), 0, std::max(fPicture.width() - 1, 0)),
                    std::clamp(pixel.y(), 0, std::max(fPicture.height() - 1, 0)));
    update();
    return;
  }
  if (fDragging && AEvent->buttons().testFlag(Qt::LeftButton))
    move(AEvent->globalPosition().toPoint() - fDragOffset);
}

void TPreviewWindow::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (Settings().EmulateInputDevice()) {
    EmulateInput(AEvent);
    return;
  }
  // Any release ends a drag; only a left release finishes a marking.
  fDragging = false;
  if (fMarking && AEvent->button() == Qt::LeftButton) FinishMarking();
}

// Mirroring and flipping come from the device settings. Without an OnPasteMarking handler the text
// is dropped.
void TPreviewWindow::FinishMarking() {
  fMarking = false;
  fPreviewPicture.RectStarted = false;
  const TConfigDevice& device = *fEngine.Config().Device();
  const QString text = MarkingText(fMarkA, fMarkB, fPicture.width(), fPicture.height(),
                                   device.MirroredOutput(), device.FlippedOutput());
  if (OnPasteMarking) OnPasteMarking(text);
  update();
}

void TPreviewWindow::keyPressEvent(QKeyEvent* AEvent) {
  // Shift+F10 opens the menu near the window's top-left, but not while marking; all other keys get
  // QWidget's default handling.
  if (AEvent->key() == Qt::Key_F10 && AEvent->modifiers().testFlag(Qt::ShiftModifier) &&
      !fMarking) {
    UpdateMenu();
    fMenu->popup(mapToGlobal(QPoint(10, 10)));
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

void TPreviewWindow::moveEvent(QMoveEvent* AEvent) {
  QWidget::moveEvent(AEvent);
  // Only user moves of a visible, windowed preview are stored; moves made by ApplySettings are
  // not.
  if (fApplying || fFullScreen || !isVisible()) return;
  TConfigPreviewWindow& settings = Settings();
  settings.SetX(pos().x());
  settings.SetY(pos().y());
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (QScreen* screen = QGuiApplication::screenAt(frameGeometry().center()))
    settings.SetMonitor(int(std::max<qsizetype>(screens.indexOf(screen), 0)));
  fPlaceWriteTimer.start();
}

// The member-pointer pair selects which colour word is edited. A cancelled dialog gives an invalid
// colour and changes nothing.
void TPreviewWindow::ChooseColor(int (TConfigPreviewWindow::*AGetter)() const,
                                 void (TConfigPreviewWindow::*ASetter)(int)) {
  const QColor chosen = QColorDialog::getColor(ColorOfWord((Settings().*AGetter)()), this);
  if (!chosen.isValid()) return;
  (Settings().*ASetter)(WordOfColor(chosen));
  WriteWindowSection();
  Redraw();
}

void TPreviewWindow::SaveToFile() {
  // Pauses a running program around the modal dialog and resumes it afterwards, but only when both
  // callbacks are set.
  const bool wasRunning = Running && Running();
  if (wasRunning && TogglePause) TogglePause();
  QString filter;
  const QString filename = QFileDialog::getSaveFileName(
      this, tr("Save the display picture"), fEngine.ApplicationDirectory(),
      QStringLiteral(
          "Windows Bitmap [ *.bmp ] (*.bmp);;Joint Photographic Experts Group [*.jpg] (*.jpg)"),
      &filter);
  if (!filename.isEmpty())
    fPreviewPicture.SaveLCDPreviewToFile(filename, filter.contains(QStringLiteral("bmp")) ? 1 : 2,
                                         true);
  if (wasRunning && TogglePause) TogglePause();
}

// Actions are found again by object name in UpdateMenu and in the tip table, so those names must
// match the ones given here.
void TPreviewWindow::BuildMenu() {
  fMenu = new QMenu(this);
  fMenu->setObjectName(QStringLiteral("LCDPreview_Popup"));
  const auto add = [this](const QString& AName, const QString& ACaption, auto AAction) {
    QAction* action = fMenu->addAction(ACaption, this, AAction);
    action->setObjectName(AName);
    return action;
  };
  // Each toggle flips its boolean and writes the section. AReapply picks ApplySettings for options
  // that change flags or geometry, and Redraw for the rest.
  const auto toggle = [this, add](const QString& AName, const QString& ACaption,
                                  bool (TConfigPreviewWindow::*AGetter)() const,
                                  void (TConfigPreviewWindow::*ASetter)(bool), bool AReapply) {
    QAction* action = add(AName, ACaption, [this, AGetter, ASetter, AReapply] {
      (Settings().*ASetter)(!(Settings().*AGetter)());
      WriteWindowSection();
      if (AReapply)
        ApplySettings();
      else
        Redraw();
    });
    action->setCheckable(true);
  };
  add(QStringLiteral("LCDP_Foreground"), tr("Foreground"), [this] {
    ChooseColor(&TConfigPreviewWindow::ForeColor, &TConfigPreviewWindow::SetForeColor);
  });
  add(QStringLiteral("LCDP_Background"), tr("Background"), [this] {
    ChooseColor(&TConfigPreviewWindow::BackColor, &TConfigPreviewWindow::SetBackColor);
  });
  add(QStringLiteral("LCDP_Mark"), tr("Mark Color"), [this] {
    ChooseColor(&TConfigPreviewWindow::SelectionColor, &TConfigPreviewWindow::SetSelectionColor);
  });
  fMenu->addSeparator();
  toggle(QStringLiteral("LCDP_Brightness"), tr("Brightness"),
         &TConfigPreviewWindow::EmulateBrightness, &TConfigPreviewWindow::SetEmulateBrightness,
         false);
  toggle(QStringLiteral("LCDP_Contrast"), tr("Contrast"), &TConfigPreviewWindow::EmulateContrast,
         &TConfigPreviewWindow::SetEmulateContrast, false);
  fMenu->addSeparator();
  // The group makes the zoom entries exclusive: checking one unchecks the others.
  auto* zoomGroup = new QActionGroup(fMenu);
  for (int zoom = 1; zoom <= MaxZoom; ++zoom) {
    QAction* action = add(QStringLiteral("LCDP_Zoom_%1x").arg(zoom),
                          QStringLiteral("%1x").arg(zoom), [this, zoom] {
                            Settings().SetZoom(quint16(zoom));
                            WriteWindowSection();
                            ApplySettings();
                          });
    action->setCheckable(true);
    zoomGroup->addAction(action);
  }
  toggle(QStringLiteral("LCDP_Fullscreen"), tr("Fullscreen"), &TConfigPreviewWindow::FullScreen,
         &TConfigPreviewWindow::SetFullScreen, true);
  toggle(QStringLiteral("LCDP_InvertLCD"), tr("InvertLCD"), &TConfigPreviewWindow::Inverted,
         &TConfigPreviewWindow::SetInverted, false);
  toggle(QStringLiteral("LCDP_OnTop"), tr("Always OnTop"), &TConfigPreviewWindow::TopMost,
         &TConfigPreviewWindow::SetTopMost, true);
  toggle(QStringLiteral("LCDP_ShowOnMinimized"), tr("Show when minimized"),
         &TConfigPreviewWindow::ShowOnMinimized, &TConfigPreviewWindow::SetShowOnMinimized, false);
  toggle(QStringLiteral("LCDP_HideTaskbarEntry"), tr("Hide Taskbar Entry"),
         &TConfigPreviewWindow::HideTaskBarEntry, &TConfigPreviewWindow::SetHideTaskBarEntry, true);
  toggle(QStringLiteral("LCDP_EmulateInputDevice"), tr("Emulate input device"),
         &TConfigPreviewWindow::EmulateInputDevice, &TConfigPreviewWindow::SetEmulateInputDevice,
         false);
  fMenu->addSeparator();
  add(QStringLiteral("LCDP_SaveToFile"), tr("SaveToFile"), [this] { SaveToFile(); });
  // The entries keep their fixed captions; their tips say in words what they do.
  const std::pair<const char*, QString> tips[] = {
      {"LCDP_Foreground", tr("Pixel colour: the colour of lit pixels")},
      {"LCDP_Background", tr("Background colour of the display")},
      {"LCDP_Mark", tr("Colour of a marked area (Ctrl+drag)")},
      {"LCDP_Brightness", tr("Show the backlight level: dims the preview with the backlight")},
      {"LCDP_Contrast", tr("Show the contrast level: fades the pixels with the contrast")},
      {"LCDP_Fullscreen", tr("Fill the screen with the preview")},
      {"LCDP_InvertLCD", tr("Invert display: lit pixels dark, dark pixels lit")},
      {"LCDP_OnTop", tr("Always on top: keep the preview above other windows")},
      {"LCDP_ShowOnMinimized", tr("Keep showing the preview while Pixmora is minimised")},
      {"LCDP_HideTaskbarEntry", tr("No task bar entry for the preview")},
      {"LCDP_EmulateInputDevice", tr("Keys and clicks in the preview reach the scripts")},
      {"LCDP_SaveToFile", tr("Save picture…: the display as a BMP or JPEG file")},
  };
  // A name missing from the menu is skipped, not an error.
  for (const auto& [name, tip] : tips)
    if (QAction* action = fMenu->findChild<QAction*>(QString::fromLatin1(name)))
      action->setToolTip(tip);
  // Every zoom name here was created by the loop above, so the lookup finds an action.
  for (int zoom = 1; zoom <= MaxZoom; ++zoom)
    fMenu->findChild<QAction*>(QStringLiteral("LCDP_Zoom_%1x").arg(zoom))
        ->setToolTip(tr("Zoom: each display pixel %1 × %1 screen pixels").arg(zoom));
  fMenu->setToolTipsVisible(true);
}

// Syncs check marks and colour swatches with the settings before each popup. On colour devices the
// foreground and background pickers are disabled and shown grey, since colour pixels carry their
// own colours.
void TPreviewWindow::UpdateMenu() {
  const TConfigPreviewWindow& settings = Settings();
  const bool color = fEngine.OutputDevice().Capabilities() & dcColorMode;
  // A framed swatch, so white shows on a white menu too.
  const auto swatch = [](const QColor& AColor) {
    QPixmap pixmap(12, 12);
    pixmap.fill(AColor);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    // The 12×12 frame spans pixels 0..11, so the swatch is outlined on all four sides.
    painter.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
  };
  const auto find = [this](const char* AName) {
    return fMenu->findChild<QAction*>(QString::fromLatin1(AName));
  };
  find("LCDP_Foreground")->setEnabled(!color);
  find("LCDP_Background")->setEnabled(!color);
  find("LCDP_Foreground")->setIcon(swatch(color ? Qt::gray : ColorOfWord(settings.ForeColor())));
  find("LCDP_Background")->setIcon(swatch(color ? Qt::gray : ColorOfWord(settings.BackColor())));
  find("LCDP_Mark")->setIcon(swatch(ColorOfWord(settings.SelectionColor())));
  find("LCDP_Brightness")->setChecked(settings.EmulateBrightness());
  find("LCDP_Contrast")->setChecked(settings.EmulateContrast());
  for (int zoom = 1; zoom <= MaxZoom; ++zoom)
    fMenu->findChild<QAction*>(QStringLiteral("LCDP_Zoom_%1x").arg(zoom))
        ->setChecked(settings.Zoom() == zoom);
  find("LCDP_Fullscreen")->setChecked(settings.FullScreen());
  find("LCDP_InvertLCD")->setChecked(settings.Inverted());
  find("LCDP_OnTop")->setChecked(settings.TopMost());
  find("LCDP_ShowOnMinimized")->setChecked(settings.ShowOnMinimized());
  find("LCDP_HideTaskbarEntry")->setChecked(settings.HideTaskBarEntry());
  find("LCDP_EmulateInputDevice")->setChecked(settings.EmulateInputDevice());
  Redraw();
}
