// The specimen displacement dialog frmDsp ("Specimen Displacement"): the displacement from the
// line pairs of the peak list, or typed, and its correction of the peak positions.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::processing {

inline constexpr const char* kMsgDspPeaksFirst =
    "You must do peak search first in order to find specimen displacement!";

class frmDsp : public QWidget {
  Q_OBJECT

 public:
  frmDsp();
  ~frmDsp() override;

  QLabel* LblDiff = nullptr;
  QLineEdit* TxtRadius = nullptr;
  QGroupBox* FrameAuto = nullptr;
  QLabel* LblMaxDsp = nullptr;
  QLineEdit* TxtMaxDsp = nullptr;
  QPushButton* CmdAutoDsp = nullptr;
  QLabel* LblDsp = nullptr;
  QLineEdit* TxtDsp = nullptr;
  QGroupBox* FrameCorrect = nullptr;
  QLabel* LblZeroCorretion = nullptr;
  QLineEdit* TxtDspCorrect = nullptr;
  QPushButton* CmdDspCorrect = nullptr;

  // The displacement from the line pairs into TxtDsp and TxtDspCorrect.
  void CmdAutoDsp_Click();
  // Moves every peak by the 2theta change of the displacement in TxtDspCorrect, lists the
  // peaks and closes; a displacement of 0 does nothing. A Cancel of the editor's question
  // changes nothing and leaves the dialog open.
  void CmdDspCorrect_Click();
};

}  // namespace kestrel::processing
