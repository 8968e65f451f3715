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

QRgb RgbOf(const TLCDPreviewPicture::TColorF& AColor) {
  const auto channel = [](double AValue) {
    return std::clamp(int(std::lround(AValue * 255.0)), 0, 255);
  };
  return qRgb(channel(AColor.Red), channel(AColor.Green), channel(AColor.Blue));
}

QColor ColorOfWord(int AValue) {
  const auto value = uint32_t(AValue);
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

int WordOfColor(const QColor& AColor) {
  return AColor.red() + AColor.green() * 256 + AColor.blue() * 65536;
}

// How long the window rests before its new place is written.
constexpr int PlaceWriteDelay = 500;

}  // namespace

TPreviewWindow::TPreviewWindow(TPixmoraClass& AEngine, TLCDPreviewPicture& APicture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      fEngine(AEngine),
      fPreviewPicture(APicture) {
  setObjectName(QStringLiteral("LCDPreviewEx"));
  setWindowTitle(QStringLiteral("Pixmora Preview"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::StrongFocus);
  fPlaceWriteTimer.setSingleShot(true);
  fPlaceWriteTimer.setInterval(PlaceWriteDelay);
  connect(&fPlaceWriteTimer, &QTimer::timeout, this, [this] { WriteWindowSection(); });
  BuildMenu();
}

TConfigPreviewWindow& TPreviewWindow::Settings() const {
  return *fEngine.Config().Window()->Preview();
}

void TPreviewWindow::WriteWindowSection() {
  fEngine.Config().Window()->Write();
}

QSize TPreviewWindow::WindowedSize(int AWidth, int AHeight, int AZoom) {
  return {AWidth * AZoom + 2, AHeight * AZoom + 2};
}

QRect TPreviewWindow::FullScreenRect(int AWidth, int AHeight, const QRect& AMonitor, int& AZoom) {
  if (AWidth <= 0 || AHeight <= 0) {
    AZoom = 1;
    return {AMonitor.topLeft(), QSize(0, 0)};
  }
  AZoom = AHeight < AWidth ? AMonitor.width() / AWidth : AMonitor.height() / AHeight;
  AZoom = std::max(AZoom, 1);
  return {AMonitor.topLeft(), QSize(AZoom * AWidth, AZoom * AHeight)};
}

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

QImage TPreviewWindow::ComposeImage(const TDisplayBuffer& APicture) const {
  uint32_t width = 0, height = 0;
  fEngine.DisplayBuffer().GetResolution(width, height, false);
  const TControllerInterfaceBitmapPixel* pixels = APicture.Scan();
  if (width == 0 || height == 0 || !pixels) return {};
  TOutputDevice& device = fEngine.OutputDevice();
  const TOutputDeviceCapabilities capabilities = device.Capabilities();
  const bool color = capabilities & dcColorMode;
  const bool inverted = Settings().Inverted() != (fEngine.DeviceControl().ScriptInverted() &&
                                                  (capabilities & dcGraphicMode));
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
      const int64_t index = int64_t(sy) * bufferWidth + sx;
      if (sx < 0 || sy < 0 || index < 0 || index >= int64_t(size)) {
        line[x] = background;
        continue;
      }
      const TControllerInterfaceBitmapPixel& pixel = pixels[index];
      if (color) {
        QRgb rgb = qRgb(pixel.Red, pixel.Green, pixel.Blue);
        if (inverted) rgb = ~rgb | 0xFF000000u;
        line[x] = emulate ? EmulatedColor(rgb) : rgb;
      } else {
        const bool lit = TDisplayBuffer::EncodeColor(pixel.Red, pixel.Green, pixel.Blue) != 0;
        line[x] = lit != inverted ? foreground : background;
      }
    }
  }
  return image;
}

void TPreviewWindow::ShowPicture(const TDisplayBuffer& APicture) {
  fSource = &APicture;
  fPictureDue = true;
  if (isVisible()) update();
}

void TPreviewWindow::FinalizeLater() {
  fFinalizeDue = true;
  if (isVisible()) update();
}

const QImage& TPreviewWindow::Picture() {
  if (fFinalizeDue) {
    fFinalizeDue = false;
    fPreviewPicture.DrawLCDPreviewScreen(fEngine.OutputDevice().Capabilities());
  }
  if (fPictureDue && fSource) fPicture = ComposeImage(*fSource);
  fPictureDue = false;
  return fPicture;
}

void TPreviewWindow::Redraw() {
  fPreviewPicture.SetPreviewColors();
  fPreviewPicture.DrawLCDPreviewScreen(fEngine.OutputDevice().Capabilities());
  update();
}

void TPreviewWindow::ApplySettings() {
  TConfigPreviewWindow& settings = Settings();
  uint32_t width = 0, height = 0;
  fEngine.DisplayBuffer().GetResolution(width, height, false);
  fApplying = true;
  fFullScreen = settings.FullScreen();
  const QList<QScreen*> screens = QGuiApplication::screens();
  int monitor = std::max(settings.Monitor(), 0);
  while (monitor > 0 && monitor >= screens.size()) --monitor;
  QScreen* screen = screens.isEmpty() ? nullptr : screens.at(monitor);
  Qt::WindowFlags flags = Qt::FramelessWindowHint;
  flags |= settings.HideTaskBarEntry() ? Qt::Tool : Qt::Window;
  if (settings.TopMost() || fFullScreen) flags |= Qt::WindowStaysOnTopHint;
  if (windowFlags() != flags) setWindowFlags(flags);
  if (fFullScreen && screen) {
    const QRect rect = FullScreenRect(int(width), int(height), screen->geometry(), fZoom);
    setGeometry(rect);
  } else {
    fZoom = std::clamp(int(settings.Zoom()), 1, MaxZoom);
    const QSize size = WindowedSize(int(width), int(height), fZoom);
    QPoint position(settings.X(), settings.Y());
    if (screen)
      position = KeepOnMonitor(position, size, screen->geometry(), screen->availableGeometry());
    setFixedSize(size);
    move(position);
  }
  fPreviewPicture.SetPreviewColors();
  setVisible(settings.Enabled());
  fApplying = false;
  Redraw();
}

QPoint TPreviewWindow::DisplayPixelAt(QPoint AWindowPosition) const {
  const int border = fFullScreen ? 0 : 1;
  const int zoom = std::max(fZoom, 1);
  return {(AWindowPosition.x() - border) / zoom, (AWindowPosition.y() - border) / zoom};
}

void TPreviewWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = QColor::fromRgb(RgbOf(fPreviewPicture.Background));
  painter.fillRect(rect(), background);
  const int border = fFullScreen ? 0 : 1;
  Picture();
  if (!fPicture.isNull()) {
    // Nearest neighbour: every display pixel becomes a zoom × zoom square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(border, border, fPicture.width() * fZoom, fPicture.height() * fZoom),
                      fPicture);
  }
  if (fMarking) {
    QPen pen(QColor::fromRgb(RgbOf(fPreviewPicture.Selection)), fZoom, Qt::DashLine);
    painter.setPen(pen);
    const QPoint a = fMarkA * fZoom + QPoint(border, border);
    const QPoint b = fMarkB * fZoom + QPoint(border, border);
    painter.drawRect(QRect(a, b).normalized().adjusted(0, 0, fZoom - 1, fZoom - 1));
  }
}

void TPreviewWindow::EmulateInput(QMouseEvent* AEvent) {
  TMouseInput input;
  const int zoom = std::max(int(Settings().Zoom()), 1);
  input.X = int(AEvent->position().x()) / zoom;
  input.Y = int(AEvent->position().y()) / zoom;
  input.LeftButton = AEvent->buttons().testFlag(Qt::LeftButton);
  input.MiddleButton = AEvent->buttons().testFlag(Qt::MiddleButton);
  input.RightButton = AEvent->buttons().testFlag(Qt::RightButton);
  const uint32_t code = uint32_t(input.X) << 12 | uint32_t(input.Y) |
                        uint32_t(input.LeftButton) << 24 | uint32_t(input.MiddleButton) << 25 |
                        uint32_t(input.RightButton) << 26;
  if (code == fLastInput && int(AEvent->type()) == fLastInputType) return;
  fLastInput = code;
  fLastInputType = int(AEvent->type());
  fEngine.CodeBuffer().CodeBuffer_Add(idPixmoraPreviewWindow, input);
}

void TPreviewWindow::mousePressEvent(QMouseEvent* AEvent) {
  if (Settings().EmulateInputDevice()) {
    EmulateInput(AEvent);
    return;
  }
  const QPoint position = AEvent->position().toPoint();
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
  if (AEvent->modifiers().testFlag(Qt::ControlModifier) && !fMarking) {
    fMarking = true;
    fPreviewPicture.RectStarted = true;
    fMarkA = fMarkB = DisplayPixelAt(position);
    update();
    return;
  }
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
  fDragging = false;
  if (fMarking && AEvent->button() == Qt::LeftButton) FinishMarking();
}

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
  if (fApplying || fFullScreen || !isVisible()) return;
  TConfigPreviewWindow& settings = Settings();
  settings.SetX(pos().x());
  settings.SetY(pos().y());
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (QScreen* screen = QGuiApplication::screenAt(frameGeometry().center()))
    settings.SetMonitor(int(std::max<qsizetype>(screens.indexOf(screen), 0)));
  fPlaceWriteTimer.start();
}

void TPreviewWindow::ChooseColor(int (TConfigPreviewWindow::*AGetter)() const,
                                 void (TConfigPreviewWindow::*ASetter)(int)) {
  const QColor chosen = QColorDialog::getColor(ColorOfWord((Settings().*AGetter)()), this);
  if (!chosen.isValid()) return;
  (Settings().*ASetter)(WordOfColor(chosen));
  WriteWindowSection();
  Redraw();
}

void TPreviewWindow::SaveToFile() {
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

void TPreviewWindow::BuildMenu() {
  fMenu = new QMenu(this);
  fMenu->setObjectName(QStringLiteral("LCDPreview_Popup"));
  const auto add = [this](const QString& AName, const QString& ACaption, auto AAction) {
    QAction* action = fMenu->addAction(ACaption, this, AAction);
    action->setObjectName(AName);
    return action;
  };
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
}

void TPreviewWindow::UpdateMenu() {
  const TConfigPreviewWindow& settings = Settings();
  const bool color = fEngine.OutputDevice().Capabilities() & dcColorMode;
  const auto swatch = [](const QColor& AColor) {
    QPixmap pixmap(10, 10);
    pixmap.fill(AColor);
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
