// The binomial smoothing dialog frmBinom ("Smooth (Bimomial)"): the number of binomial weights.
#pragma once

#include "processing/dialogs/frame.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrel::processing {

inline constexpr const char* kMsgBinomRefusal = "Binomial smooth is not available for current plot.";

class frmBinom : public FrameDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the point list 3 to 55, run flag clear.
  frmBinom();

  QLabel* LblPoint = nullptr;
  QComboBox* CmbPoint = nullptr;
  QPushButton* cmdSmooth = nullptr;
  QPushButton* CmdOK = nullptr;

  // Show: smooths the source curve into YYS and overlays the two.
  void cmdSmooth_Click();
  // OK: the smoothed curve alone, then the dialog closes.
  void CmdOK_Click();
};

}  // namespace kestrel::processing
