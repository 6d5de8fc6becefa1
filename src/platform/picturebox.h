// Plot area widget: a picture box that shows its raster canvas and reports mouse events in the
// canvas's user units.
#pragma once

#include <QWidget>

#include "platform/canvas_raster.h"

namespace kestrel::platform {

// Mouse buttons and shift keys as the picture area reports them.
inline constexpr int vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // The persistent picture this widget shows; it is resized with the widget.
  RasterCanvas& canvas() { return *canvas_; }
  const RasterCanvas& canvas() const { return *canvas_; }

  QSize sizeHint() const override { return {640, 480}; }

 signals:
  // Positions are in the canvas's user units; button and shift as vbLeftButton.., vbShiftMask..
  void MouseDown(int button, int shift, double x, double y);
  void MouseMove(int button, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);
  void DblClick();
  // The widget and its canvas have a new size.
  void Resized();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  class WidgetCanvas;
  std::unique_ptr<RasterCanvas> canvas_;
};

}  // namespace kestrel::platform
