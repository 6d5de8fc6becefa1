// The adaptive smoothing dialog frmNoise ("Adaptive Smooth "): window length and noise level.
#pragma once

#include "processing/dialogs/frame.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrel::processing {

inline constexpr const char* kMsgNoiseRefusal = " ReduceNoise not available for current data set.";

class frmNoise : public FrameDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the lists, the point text by the step, the noise-reduced flag
  // cleared, run flag clear.
  frmNoise();

  QLabel* LblPoint = nullptr;
  QComboBox* CmbPoint = nullptr;
  QLabel* LblNoiseLevel = nullptr;
  QComboBox* CmbNoise = nullptr;
  QPushButton* cmdNoise = nullptr;
  QPushButton* CmdOK = nullptr;

  // Show: the adaptive smoothing of the source curve into YYR, overlaid on the source.
  void cmdNoise_Click();
  // OK: the noise-reduced curve alone when this opening made one, then the dialog closes.
  void CmdOK_Click();
};

}  // namespace kestrel::processing
