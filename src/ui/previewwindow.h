#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

class TConfigPreviewWindow;
class TDisplayBuffer;
class TLCDPreviewPicture;
class TPixmoraClass;
class QMenu;

// The preview: a borderless window that shows the display's picture, each
// display pixel as a zoom × zoom square, or filling one monitor. The user
// drags it by its body, marks a rectangle with Ctrl + drag (its coordinates go
// to the script editor), opens its menu with a right click or Shift+F10, and
// may let it act as an input device for scripts.
class TPreviewWindow : public QWidget {
  Q_OBJECT
 public:
  // Largest zoom of the windowed mode.
  static constexpr int MaxZoom = 4;
  // Pixels of the window that stay on its monitor whatever the stored position.
  static constexpr int VisibleMargin = 10;

  TPreviewWindow(TPixmoraClass& AEngine, TLCDPreviewPicture& APicture);

  // The window size of the windowed mode: one border pixel on each side.
  static QSize WindowedSize(int AWidth, int AHeight, int AZoom);
  // Full screen on a monitor: the zoom and the rectangle (no border).
  static QRect FullScreenRect(int AWidth, int AHeight, const QRect& AMonitor, int& AZoom);
  // A stored position pulled back so that 10 pixels stay on the monitor.
  static QPoint KeepOnMonitor(QPoint APosition, const QSize& ASize, const QRect& AMonitor,
                              const QRect& AWorkArea);
  // The text a marking pastes: "x1,y1" or "x1,y1,x2,y2", in display pixels.
  // Where and how large a preview that was never placed opens: beside the
  // main window (right, left, below or above it, inside the work area) at
  // the largest zoom from 2 up to a readable one that fits there; when no
  // side has room, in the work area's bottom right corner at the readable zoom.
  struct TFirstPlace {
    QPoint Position;
    int Zoom = 1;
  };
  static TFirstPlace FirstPlace(QSize ADisplay, const QRect& AMainWindow, const QRect& AWorkArea);
  // The display width in screen pixels from which a preview reads well.
  static constexpr int ReadableWidth = 400;
  // The space between the preview and the main window.
  static constexpr int PlaceGap = 8;

  static QString MarkingText(QPoint AFrom, QPoint ATo, int AWidth, int AHeight, bool AMirrored,
                             bool AFlipped);

  // Takes the finalized picture (after each frame and on demand). The frame
  // only marks it; the picture is composed when the window paints (or is
  // asked for it), once however many frames passed in between.
  void ShowPicture(const TDisplayBuffer& APicture);
  const QImage& Picture();
  // After a frame: the picture is finalized and composed when the window
  // paints next, so the frame itself pays only for the copy of its pixels.
  void FinalizeLater();
  // Applies the settings (zoom, full screen, on top, taskbar entry, position)
  // and shows or hides the window as Enabled says.
  void ApplySettings();
  // Recomputes the colours and repaints the last picture.
  void Redraw();
  int Zoom() const { return fZoom; }

  // Where a marking's text goes (the script editor).
  std::function<void(const QString& AText)> OnPasteMarking;
  // Run state for the save dialog's pause.
  std::function<bool()> Running;
  std::function<void()> TogglePause;
  // The main window's frame on the screen, so a new preview opens beside it.
  std::function<QRect()> MainWindowFrame;

  QMenu* ContextMenu() { return fMenu; }
  // The display pixel under a window position.
  QPoint DisplayPixelAt(QPoint AWindowPosition) const;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void moveEvent(QMoveEvent* AEvent) override;

 private:
  void BuildMenu();
  void UpdateMenu();
  void EmulateInput(QMouseEvent* AEvent);
  void FinishMarking();
  void ChooseColor(int (TConfigPreviewWindow::*AGetter)() const,
                   void (TConfigPreviewWindow::*ASetter)(int));
  void SaveToFile();
  void WriteWindowSection();
  QImage ComposeImage(const TDisplayBuffer& APicture) const;
  TConfigPreviewWindow& Settings() const;

  TPixmoraClass& fEngine;
  TLCDPreviewPicture& fPreviewPicture;
  QImage fPicture;
  const TDisplayBuffer* fSource = nullptr;
  bool fPictureDue = false;
  bool fFinalizeDue = false;
  int fZoom = 1;
  bool fFullScreen = false;
  QMenu* fMenu = nullptr;
  bool fMarking = false;
  QPoint fMarkA, fMarkB;  // display pixels
  bool fDragging = false;
  QPoint fDragOffset;
  bool fApplying = false;
  // Dragging moves the window often; its place is written once it rests.
  QTimer fPlaceWriteTimer;
  // The last input code sent, so repeats are sent once.
  uint32_t fLastInput = 0xFFFFFFFF;
  int fLastInputType = -1;
};
