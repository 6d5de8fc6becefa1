// Recording canvas: every call with the state in force.
#include "platform/canvas_recording.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas_raster.h"

namespace kestrel::platform {

// Sizes are at least 1. metrics_ is a 1 x 1 image at 96 dpi, so text is measured the same as on a
// raster canvas.
RecordingCanvas::RecordingCanvas(int w, int h, bool visible)
    : width_(std::max(1, w)), height_(std::max(1, h)), visible_(visible),
      metrics_(MakeCanvasImage(1, 1, QColor(255, 255, 255))) {}

// For example, 3000 twips gives 200 pixels, anything under 15 twips gives 1, and non-finite input
// gives 1. There is no upper limit here, unlike the raster canvas.
RecordingCanvas RecordingCanvas::FromTwipsSize(double wt, double ht, bool visible) {
  auto px = [](double t) {
    return std::isfinite(t) ? static_cast<int>(std::lround(std::max(1.0, t / kTwipsPerPixel))) : 1;
  };
  return RecordingCanvas(px(wt), px(ht), visible);
}

QPaintDevice* RecordingCanvas::MetricsDevice() const { return &metrics_; }

// Runs before the Canvas carries out the call, so it captures the state in force for that call.
// The selected font is copied by value, so later changes don't alter the record.
void RecordingCanvas::Note(const CanvasOp& op) {
  RecordedCall c;
  c.op = op;
  c.fore = ForeColor();
  c.drawWidth = DrawWidth();
  c.drawMode = GetDrawMode();
  c.drawStyle = GetDrawStyle();
  c.font = Font();
  if (SelectedFont()) c.selected = *SelectedFont();
  c.scale = ScaleState();
  calls_.push_back(std::move(c));
}

std::vector<RecordedCall> RecordingCanvas::CallsOf(CanvasOp::Kind kind) const {
  std::vector<RecordedCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [kind](const RecordedCall& c) { return c.op.kind == kind; });
  return out;
}

// Matches only Text calls whose text is exactly equal, case included.
std::vector<RecordedCall> RecordingCanvas::TextCalls(const QString& text) const {
  std::vector<RecordedCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out), [&](const RecordedCall& c) {
    return c.op.kind == CanvasOp::Text && c.op.text == text;
  });
  return out;
}

}  // namespace kestrel::platform
