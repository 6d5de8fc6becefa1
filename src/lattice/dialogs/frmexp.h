// The experimental parameters dialog FrmExp ("Experimental "): data, background, calibration
// and intensity files, excluded region, 2theta range, zero and shift, corrections, background
// coefficients, wavelengths and the refine flags of the control file.
#pragma once

#include <QWidget>
#include <array>

#include "platform/seams.h"  // CommonDialog

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel::lattice {

class ClickLabel;

class FrmExp : public QWidget {
  Q_OBJECT

 public:
  FrmExp();

  ClickLabel* LblFileData = nullptr;  // "Intensity File ": a click chooses the data file
  QLineEdit* TxtFileData = nullptr;
  QLineEdit *TxtMinQx = nullptr, *TxtMaxQx = nullptr;
  QLabel* LblBack = nullptr;
  QLineEdit* TxtBackF = nullptr;
  QLineEdit* TxtInt = nullptr;
  QLineEdit* TxtCal = nullptr;
  QLineEdit *TxtPeakExt = nullptr, *TxtMaxAsy = nullptr, *Txt2ThetaM = nullptr, *Txt2ThetaA = nullptr;
  QLineEdit *Txt2Qstart = nullptr, *Txt2QEnd = nullptr;
  QLineEdit* TxtZero = nullptr;
  QCheckBox* ChkZero = nullptr;
  QLineEdit* TxtShift1 = nullptr;
  QCheckBox* ChkT1 = nullptr;
  QLineEdit* TxtShift2 = nullptr;
  QCheckBox* ChkT2 = nullptr;
  std::array<QLineEdit*, 6> TxtC{};  // background coefficients 1..6
  std::array<QCheckBox*, 6> ChkC{};  // their refine flags (GLB 4..9)
  QLineEdit* TxtWV1 = nullptr;
  QCheckBox* ChkWV1 = nullptr;
  QLineEdit* TxtWV2 = nullptr;
  QLineEdit* TxtRatio = nullptr;
  QPushButton* CmdFinish = nullptr;
  platform::CommonDialog DlgExp;

  void Form_Load();
  void LblFileData_Click();
  void CmdFinish_Click();

 private:
  // Takes every field from its control.
  void TakeAll();
};

}  // namespace kestrel::lattice
