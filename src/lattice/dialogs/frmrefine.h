// The refinement control dialog FrmRefine ("Refinemant Control Parameters"): maximum cycles,
// the epsilon factor of the stop test and eight relaxation factors, each a text box driven by
// a scroll bar.
#pragma once

#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kestrel::lattice {

class ClickLabel;

inline constexpr const char* kMsgEpsilon =
    "The refinement will be terminated CRLr if Dn < Epsilon*Sn*Rn, CrLf where Dn,Sn and Rn are shift, CrLf "
    "the standard deviation and CrLf the relaxation factor of the parameter.";

class FrmRefine : public QWidget {
  Q_OBJECT

 public:
  FrmRefine();

  QLineEdit* TxtCycle = nullptr;
  QScrollBar* Hsbcycle = nullptr;
  ClickLabel* LblEpsilon = nullptr;
  QLineEdit* TxtEpsilon = nullptr;
  QScrollBar* HSbEpsilon = nullptr;
  // The relaxation factors 1..8: profile, halfwidth, wave factor, lattice, intensities,
  // zeropoint and shift, background, wavelength.
  std::array<QLineEdit*, 8> TxtRelax{};    // TxtPro, TxtHalf, TxtWav, TxtLat, TxtInt, TxtZero, TxtBack, TxtWL
  std::array<QScrollBar*, 8> HsbRelax{};  // HsbPro, HsbHalf, HsbWav, HsbLat, HsbInt, HsbZero, HsbBack, HsbWL
  QPushButton* Command1 = nullptr;  // "Finish"

  void Hsbcycle_Change();
  void HSbEpsilon_Change();
  void HsbRelax_Change(int factor);  // 1..8
  void Command1_Click();
};

}  // namespace kestrel::lattice
