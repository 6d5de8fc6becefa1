// The Rachinger K-alpha2 strip dialog frmRachinger ("Alpha2 Strip (Rachinger)"): ratio and anode.
#pragma once

#include "processing/dialogs/frmkalpha.h"

namespace kestrel::processing {

class frmRachinger : public KalphaDialog {
  Q_OBJECT

 public:
  // Loads the dialog: placement, the ratio list, the anode list with "Cu" chosen.
  frmRachinger();

  QLabel* Label1 = nullptr;          // "Select Ratio for"
  QLabel* LblRadiation = nullptr;    // "Radiation Type"
  QComboBox* CmbRad = nullptr;       // anode, pick-only: its index is the anode index
  QPushButton* CmdRemove = nullptr;  // "Show"
  QPushButton* CmdOK = nullptr;

  // Show: the Rachinger strip of the source into YYK, overlaid on the source.
  void CmdRemove_Click();
  // OK: YYK alone when a stripped curve exists, then the dialog closes.
  void CmdOK_Click();
};

}  // namespace kestrel::processing
