// The dialogs of the fitting-program control file: the one record they fill, the slots through
// which they open each other, and the small widgets they share.
#pragma once

#include <QLabel>
#include <QObject>
#include <string>

#include "lattice/fitcontrol.h"
#include "platform/forms.h"

class QLineEdit;

namespace kestrel::lattice {

class FrmGelvan;
class FrmExp;
class FrmLatPro;
class FrmCode;
class FrmRefine;

// The control record of the run; every dialog writes into it and Save writes it out.
FitControl& FitRecord();

// Each dialog exists at most once; closing it with its close box discards it, and the next
// opening loads it afresh.
platform::FormSlot<FrmGelvan>& GelvanForm();
platform::FormSlot<FrmExp>& ExpForm();
platform::FormSlot<FrmLatPro>& LatProForm();
platform::FormSlot<FrmCode>& CodeForm();
platform::FormSlot<FrmRefine>& RefineForm();

// A label that reports a click.
class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Empties a text box when it is clicked into; the box's change handling follows.
void EmptyOnClick(QLineEdit* box);

// Latin-1 text of a box and a box made with its control name, text and typing limit (0: none).
std::string BoxText(const QLineEdit* box);
QLineEdit* MakeTextBox(QWidget* parent, const char* name, const char* text, int maxLength = 0);

}  // namespace kestrel::lattice
