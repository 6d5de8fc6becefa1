// The aberration dialog frmAberration ("Aberraton Corrections"): axial divergence, flat
// specimen, transparency and displacement corrections of every peak position.
#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrel::processing {

inline constexpr const char* kMsgPleasePeakSearch = "Please do peak search first!";

class frmAberration : public QWidget {
  Q_OBJECT

 public:
  frmAberration();
  ~frmAberration() override;

  QLabel* LblDiff = nullptr;
  QLineEdit* TxtRadius = nullptr;
  QPushButton* CmdCorrect = nullptr;
  QGroupBox* FrameFlat = nullptr;
  QLabel* LblFlat = nullptr;
  QLineEdit* TxtEqual = nullptr;
  QCheckBox* ChkFlat = nullptr;
  QGroupBox* FrameAxial = nullptr;
  std::array<QRadioButton*, 3> OptSoller{};  // 0 none, 1 one, 2 two sets of Soller slits
  QLabel* LblHeightF = nullptr;
  QLineEdit* TxtHeight = nullptr;
  QLabel* LblAperture = nullptr;
  QLineEdit* TxtSoller = nullptr;
  QCheckBox* ChkAxial = nullptr;
  QGroupBox* FrameTrans = nullptr;
  QLabel* LblAbsorp = nullptr;
  QLineEdit* TxtMu = nullptr;
  QLabel* LblThick = nullptr;
  QLineEdit* TxtThick = nullptr;
  QCheckBox* ChkTrans = nullptr;
  QGroupBox* FrameDisplace = nullptr;
  QLabel* LblDisplace = nullptr;
  QLineEdit* TxtDisplace = nullptr;
  QCheckBox* ChKDisplace = nullptr;

  // Corrects and lists the peaks, then closes; refusals and a Cancel of the editor's question
  // leave the dialog open.
  void CmdCorrect_Click();
  // Applies the ticked corrections to the peak list and lists it; false, with the peaks as they
  // were, when refused or when the editor's question is cancelled.
  bool Correct4();
};

}  // namespace kestrel::processing
