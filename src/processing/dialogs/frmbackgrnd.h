// The Sonneveld background dialog frmBackgrnd ("Background "): pickup points and clipping passes.
#pragma once

#include <cstdint>

#include "processing/dialogs/frame.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrel::processing {

inline constexpr const char* kMsgBackgroundRefusal = "Background remove not available for current plot.";

// Largest pickup count offered for a pattern of npts points: 10 * ((npts \ 20) \ 10 + 1).
int16_t PickupMaximum(long npts);

class frmBackgrnd : public FrameDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, both lists, run flag clear.
  frmBackgrnd();

  QLabel* Label1 = nullptr;
  QComboBox* CmbPoint = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* CmbTime = nullptr;
  QPushButton* CmdShow = nullptr;
  QPushButton* CmdOK = nullptr;

  // Show: the background of the source curve into YYB, the source less it into YYC; the
  // overlay shows the processed curve with the background found.
  void CmdShow_Click();
  // OK: the background-removed curve alone when one exists, then the dialog closes.
  void CmdOK_Click();
};

}  // namespace kestrel::processing
