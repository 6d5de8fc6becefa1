// The Fourier-filter smoothing dialog frmFilter ("Fourier Smooth"): filter type and the FWHM of
// the sharpest peak.
#pragma once

#include <array>
#include <cstdint>

#include "processing/dialogs/frame.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kestrel::processing {

inline constexpr const char* kMsgFilterRefusal = "Filter smooth is not available for current plot.";

class frmFilter : public FrameDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the FWHM list .05 to 2.5, Gaussian selected, run flag clear.
  frmFilter();

  QGroupBox* FramFilter = nullptr;
  std::array<QRadioButton*, 2> Option1{};  // 0 "Trapeziodal", 1 "Gaussian"
  QLabel* Label1 = nullptr;
  QComboBox* CmbFWHM = nullptr;
  QLabel* LblDeg = nullptr;
  QPushButton* CmdFilter = nullptr;
  QPushButton* CmdOK = nullptr;

  // The filter type kept by the dialog: 1 trapezoid, 2 Gaussian.
  int16_t FilterType() const { return filterType_; }

  // A filter button chosen: the type becomes 1 for button 0 and 2 for button 1.
  void Option1_Click(int index);
  // Show: filters the source curve into YYS and overlays the two.
  void CmdFilter_Click();
  // OK: the smoothed curve alone, then the dialog closes.
  void CmdOK_Click();

 private:
  int16_t filterType_ = 2;
};

}  // namespace kestrel::processing
