// The Savitzky-Golay derivative dialog FrmDeriv ("Derivative "): window length, polynomial order
// and derivative order; the derivative is drawn alone on the signed axis.
#pragma once

#include "processing/dialogs/frame.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrel::processing {

inline constexpr const char* kMsgDerivRefusal = "Select menu View-Plot to plot data first! ";

class FrmDeriv : public FrameDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the lists, the texts "9", "2", "2", run flag clear.
  FrmDeriv();

  QLabel* LblPoint = nullptr;
  QComboBox* CmbPoint = nullptr;
  QLabel* LblOrder = nullptr;
  QComboBox* CmbOrder = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* CmbDeriv = nullptr;
  QPushButton* cmdDeriv = nullptr;
  QPushButton* CmdOK = nullptr;

  // A point count chosen from the list: the order list offers 2 to min(points - 1, 10) and an
  // order above points - 1 becomes points - 1.
  void CmbPoint_Click();
  // An order chosen from the list: the derivative list offers 1 to the order, and a derivative
  // order above it becomes the order.
  void CmbOrder_Click();
  // Show: the derivative of the source curve into YYD, drawn alone with the tag "YYD".
  void cmdDeriv_Click();
  // Finish: the tag "YYD" again, then the dialog closes; nothing is redrawn.
  void CmdOK_Click();
};

}  // namespace kestrel::processing
