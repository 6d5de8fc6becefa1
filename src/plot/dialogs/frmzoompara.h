// The zoom-parameter dialog frmZoomPara ("Zoom Parameter"): the zoom range typed instead of
// dragged, shown in the zoom window.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

inline constexpr const char* kZoomRangeEmpty = "Zoom range is empty!";

class frmZoomPara : public QWidget {
  Q_OBJECT

 public:
  frmZoomPara();
  ~frmZoomPara() override;

  QLabel* LblXStart = nullptr;
  QLabel* LblXstop = nullptr;
  QLineEdit* TxtXstart = nullptr;
  QLineEdit* TxtXstop = nullptr;
  QLabel* LblIntMin = nullptr;
  QLabel* LblIntMax = nullptr;
  QLineEdit* TxtIntMin = nullptr;
  QLineEdit* TxtIntMax = nullptr;
  QPushButton* CmdFinish = nullptr;  // "Show"
  QPushButton* Command1 = nullptr;   // "Exit"

  // The defaults by the plot tag: the Fourier output 1..FFTLength and -10000..10000, any other
  // curve XX(1)..XX(Npts) and 0..YMax.
  void Form_Load();
  // A click into a text box empties it.
  void Txt_Click(QLineEdit* box);
  // "Show": the typed range becomes the zoom rectangle, the active dialog is hidden, the zoom
  // window shown and drawn. A range that is empty or inverted, or that lies wholly outside the
  // pattern, shows "Zoom range is empty!" and changes nothing.
  void CmdFinish_Click();
  // "Exit": unloads the dialog.
  void Command1_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kestrel
