// Recording canvas: logs every drawing call with the pen, mode, font and selected font in
// force, for tests of the plot routines; it draws nothing.
#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "platform/canvas.h"

namespace kestrel::platform {

struct RecordedCall {
  CanvasOp op;              // kind, user coordinates, text
  QColor fore;
  int drawWidth = 1;
  DrawMode drawMode = DrawMode::CopyPen;
  DrawStyle drawStyle = DrawStyle::Solid;
  CanvasFont font;                     // the own font
  std::optional<LogFont> selected;     // the selected created font, if any
  CanvasScale scale;
};

class RecordingCanvas : public Canvas {
 public:
  // A canvas of the given device size in pixels (15 twips per pixel).
  RecordingCanvas(int widthPixels, int heightPixels, bool visible = true);
  static RecordingCanvas FromTwipsSize(double widthTwips, double heightTwips, bool visible);

  int DeviceWidth() const override { return width_; }
  int DeviceHeight() const override { return height_; }
  double TwipsPerPixel() const override { return kTwipsPerPixel; }
  bool Visible() const override { return visible_; }

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The calls of one kind, in order.
  std::vector<RecordedCall> CallsOf(CanvasOp::Kind kind) const;
  // The printed texts whose text equals the given one.
  std::vector<RecordedCall> TextCalls(const QString& text) const;

 protected:
  void DeviceClear(const QColor&) override {}
  void DeviceLine(QPointF, QPointF) override {}
  void DeviceRect(QPointF, QPointF) override {}
  void DeviceText(QPointF, const QString&, const QFont&, double) override {}
  void DeviceImage(const QImage&, QPointF, QPointF) override {}
  QPaintDevice* MetricsDevice() const override;
  void Note(const CanvasOp& op) override;

 private:
  int width_;
  int height_;
  bool visible_;
  mutable QImage metrics_;
  std::vector<RecordedCall> calls_;
};

}  // namespace kestrel::platform
