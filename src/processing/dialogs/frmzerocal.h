// The zero-shift calculator FrmZerocal ("Calculator of  Zero-Angle  Shift"): the shift from one
// line pair of known d ratio or from all line pairs of the peak list, and its correction of the
// pattern's x values and the peak positions; and the redraw after that correction.
#pragma once

#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrel::processing {

inline constexpr const char* kMsgZeroPeaksFirst =
    "You must do peak search first in order to find zero-point shift!";
inline constexpr const char* kMsgZeroNotForPlot = "Zero-correction is not available for current plot!";

// Redraws the curve named by the plot tag ("YYK", "YYC", "YYS", "YYR", "Yint") alone with its
// peak ticks, keeps the tag and sets SinglePlot. Any other tag: the message above, DialogActive
// cleared, nothing drawn, and false.
bool ReplotCurrent();

class FrmZerocal : public QWidget {
  Q_OBJECT

 public:
  FrmZerocal();
  ~FrmZerocal() override;

  std::array<QRadioButton*, 2> Option1{};  // 0 "Angular Dispersive", 1 "Energy Dispersive"
  QGroupBox* FrameManual = nullptr;
  QLabel* LblH = nullptr;
  QLineEdit* Txt2q1 = nullptr;
  QLabel* LblKH = nullptr;
  QLineEdit* Txt2qk = nullptr;
  QLabel* Lblk = nullptr;
  QLineEdit* TxtK = nullptr;
  QLabel* LblDelta2Q = nullptr;
  QLineEdit* TxtDelta2Q = nullptr;
  QPushButton* CmdCalc = nullptr;
  QGroupBox* FrameAuto = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* TxtMaxZero = nullptr;
  QPushButton* CmdAutoZero = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* TxtAutoZero = nullptr;
  QGroupBox* Frame3 = nullptr;
  QLabel* LblZeroCorrection = nullptr;
  QLineEdit* TxtZeroCorrect = nullptr;
  QPushButton* CmdZeroCorrect = nullptr;

  // The mode chosen: 0 angular, 1 energy-dispersive (for the whole program).
  void Option1_Click(int index);
  // The shift of the typed line pair into TxtDelta2Q and TxtZeroCorrect.
  void CmdCalc_Click();
  // The shift from the line pairs of the peak list into TxtAutoZero and TxtZeroCorrect.
  void CmdAutoZero_Click();
  // Adds TxtZeroCorrect to every x value and (with a valid peak list) every peak, redraws,
  // lists the peaks and closes; a shift of 0 does nothing. A Cancel of the editor's question
  // changes nothing and leaves the dialog open.
  void CmdZeroCorrect_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetCaptions();
};

}  // namespace kestrel::processing
