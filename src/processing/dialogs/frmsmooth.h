// The Savitzky-Golay smoothing dialog FrmSmooth ("Savitzky"): window length and polynomial order.
#pragma once

#include "processing/dialogs/frame.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrel::processing {

// The message of an order not below the point count: it ends in one double quote.
inline constexpr const char* kMsgOrderAbovePoints = "Number of Points must be great than order!\"";

class FrmSmooth : public FrameDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the lists, run flag clear.
  FrmSmooth();

  QLabel* LblPoint = nullptr;
  QComboBox* CmbPoint = nullptr;
  QLabel* LblOrder = nullptr;
  QComboBox* CmbOrder = nullptr;
  QPushButton* cmdSmooth = nullptr;
  QPushButton* CmdOK = nullptr;

  // A point count chosen from the list: the order list offers 2 to min(points - 1, 10).
  void CmbPoint_Click();
  // Show: smooths the source curve into YYS and overlays the two.
  void cmdSmooth_Click();
  // OK: the smoothed curve alone, then the dialog closes.
  void CmdOK_Click();
};

}  // namespace kestrel::processing
