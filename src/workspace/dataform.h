// The data grid "Data List": the x values and the counts of the curve on show, point by point.
#pragma once

#include <QWidget>
#include <string>

class QTableWidget;

namespace kestrel {

// Text of a single-precision count in the grid: at most 7 significant digits, no blanks,
// a leading zero before the point, exponent form ("1.234568E+07", "1E-05") outside 1E-04..9999999.
std::string GridCountText(float value);

class Dataform : public QWidget {
  Q_OBJECT

 public:
  // Loads the window: fills the grid from the pattern and the plot tag (messages on the way).
  Dataform();
  // When the window ends the main window is shown again, if it still exists.
  ~Dataform() override;

  QTableWidget* Grid() const { return grid_; }

 private:
  void Form_Load();
  QTableWidget* grid_ = nullptr;
};

}  // namespace kestrel
