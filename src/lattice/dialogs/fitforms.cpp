// The shared record, the form slots and the widgets of the fitting-program dialogs.
#include "lattice/dialogs/fitforms.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "lattice/dialogs/frmexp.h"
#include "lattice/dialogs/frmgelvan.h"
#include "lattice/dialogs/frmlatpro.h"
#include "lattice/dialogs/frmrefine.h"

namespace kestrel::lattice {

// The record is a function-local static, built on the first call; every later call returns the
// same object, so all the dialogs read and fill one shared record.
FitControl& FitRecord() {
  static FitControl record;
  return record;
}

// One function-local static slot per dialog type, created on first use and kept for the rest of
// the run; the other four accessors below work the same way.
platform::FormSlot<FrmGelvan>& GelvanForm() {
  static platform::FormSlot<FrmGelvan> slot;
  return slot;
}
platform::FormSlot<FrmExp>& ExpForm() {
  static platform::FormSlot<FrmExp> slot;
  return slot;
}
platform::FormSlot<FrmLatPro>& LatProForm() {
  static platform::FormSlot<FrmLatPro> slot;
  return slot;
}
platform::FormSlot<FrmCode>& CodeForm() {
  static platform::FormSlot<FrmCode> slot;
  return slot;
}
platform::FormSlot<FrmRefine>& RefineForm() {
  static platform::FormSlot<FrmRefine> slot;
  return slot;
}

// The base handler runs first. The signal fires only for a left-button release inside the label,
// so pressing and then dragging off the label before letting go emits nothing.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

namespace {

class EmptyingFilter : public QObject {
 public:
  using QObject::QObject;
  // Only a press into an enabled box empties it; the event then still goes on to the box.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress)
      if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->isEnabled()) box->setText(QString());
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// The filter is a child of the box and is deleted with it.
void EmptyOnClick(QLineEdit* box) { box->installEventFilter(new EmptyingFilter(box)); }

// Characters that Latin-1 cannot hold are not kept.
std::string BoxText(const QLineEdit* box) { return box->text().toLatin1().toStdString(); }

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const char* text, int maxLength) {
  auto* box = new QLineEdit(QString::fromLatin1(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  // A limit of 0 or less leaves the box's own default.
  if (maxLength > 0) box->setMaxLength(maxLength);
  return box;
}

}  // namespace kestrel::lattice
