// Plot area widget: paints the persistent picture, converts mouse positions to user units.
#include "platform/picturebox.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrel::platform {

// The widget's canvas is visible while the widget itself is not hidden (the picture area's
// own Visible property, whatever its window does).
class PictureBox::WidgetCanvas : public RasterCanvas {
 public:
  // The canvas is owned by this PictureBox through canvas_, so owner_ is valid for the canvas's
  // whole life.
  WidgetCanvas(PictureBox* owner, int w, int h) : RasterCanvas(w, h, true), owner_(owner) {}
  // Uses isHidden rather than isVisible, so a picture area inside a window that is not shown still
  // counts as visible; only hiding the widget itself hides the canvas.
  bool Visible() const override { return !owner_->isHidden(); }

 protected:
  // Schedules a repaint, so whatever is drawn on the canvas reaches the screen through paintEvent.
  void PictureChanged() override { owner_->update(); }

 private:
  PictureBox* owner_;
};

namespace {

// Maps Qt's button flags to the bits 1, 2 and 4; left and right held together give 3.
int buttonCode(Qt::MouseButtons b) {
  int code = 0;
  if (b & Qt::LeftButton) code |= vbLeftButton;
  if (b & Qt::RightButton) code |= vbRightButton;
  if (b & Qt::MiddleButton) code |= vbMiddleButton;
  return code;
}

int shiftCode(Qt::KeyboardModifiers m) {
  int code = 0;
  if (m & Qt::ShiftModifier) code |= vbShiftMask;
  if (m & Qt::ControlModifier) code |= vbCtrlMask;
  if (m & Qt::AltModifier) code |= vbAltMask;
  return code;
}

}  // namespace

// The canvas starts at 640 by 480, like sizeHint, and resizeEvent brings it to the real size. The
// opaque-paint attribute holds because paintEvent covers every pixel, and mouse tracking makes
// MouseMove fire with no button held.
PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), canvas_(std::make_unique<WidgetCanvas>(this, 640, 480)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(16, 16);
}

PictureBox::~PictureBox() = default;

// Draws the picture at the origin, then fills any strip the picture does not cover with the back
// colour. A 640 by 480 image in a 700 by 500 widget gives a strip at x 640..700 over the full
// height and another at y 480..500 over the full width.
void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, canvas_->Image());
  const QImage& img = canvas_->Image();
  if (img.width() < width()) p.fillRect(img.width(), 0, width() - img.width(), height(), canvas_->BackColor());
  if (img.height() < height()) p.fillRect(0, img.height(), width(), height() - img.height(), canvas_->BackColor());
}

void PictureBox::resizeEvent(QResizeEvent*) {
  canvas_->Resize(width(), height());
  emit Resized();
}

// Press and release report e->button(), the one button that changed; moves report e->buttons(),
// all buttons held.
void PictureBox::mousePressEvent(QMouseEvent* e) {
  const QPointF u = canvas_->ToUser(e->position());
  emit MouseDown(buttonCode(e->button()), shiftCode(e->modifiers()), u.x(), u.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
  const QPointF u = canvas_->ToUser(e->position());
  emit MouseMove(buttonCode(e->buttons()), shiftCode(e->modifiers()), u.x(), u.y());
  update();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF u = canvas_->ToUser(e->position());
  emit MouseUp(buttonCode(e->button()), shiftCode(e->modifiers()), u.x(), u.y());
  update();
}

// DblClick carries no position or buttons.
void PictureBox::mouseDoubleClickEvent(QMouseEvent*) { emit DblClick(); }

}  // namespace kestrel::platform
