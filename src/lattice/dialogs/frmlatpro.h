// The lattice and profile dialog FrmLatPro ("Lattice and Profile") with its coding dialog
// FrmCode ("Parameter Coding"): phase, Laue class, cell kept consistent with the class,
// modulation, profile and halfwidth parameters, and the sixteen refinement codes.
#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrel::lattice {

inline constexpr const char* kMsgE1 =
    "The skewness parameter for Edgeworth or mix parameter of the Pseudo-Voigt or the u parameter for Pearson-VII";
inline constexpr const char* kMsgE2 = "The excess parameter of the edgeworth series.";
inline constexpr const char* kMsgAsy = "The asymmetry correction parameter P";
inline constexpr const char* kMsgU = "U is the coeffivient of Sqr[Tan(Theta)] in the HWHM equation";
inline constexpr const char* kMsgV = "V is the coeffivient of Tan(Theta) in the HWHM equation";
inline constexpr const char* kMsgW = "W is the constant in the HWHM equation";

class FrmLatPro : public QWidget {
  Q_OBJECT

 public:
  FrmLatPro();

  QLineEdit* txtName = nullptr;
  QLineEdit* TxtLat = nullptr;
  QCheckBox* ChkModu = nullptr;
  QLineEdit* TxtMaxModu = nullptr;
  QLineEdit* TxtDefInt = nullptr;
  QComboBox* CboGroup = nullptr;
  QLineEdit *Txta = nullptr, *Txtb = nullptr, *Txtc = nullptr;
  QLineEdit *TxtAlpha = nullptr, *TxtBeta = nullptr, *TxtGama = nullptr;
  QLineEdit *TxtModua = nullptr, *TxtModub = nullptr, *TxtModuc = nullptr;
  QLineEdit *Txte1 = nullptr, *Txte2 = nullptr, *TxtAsy = nullptr;
  QLineEdit *TxtU = nullptr, *TxtV = nullptr, *TxtW = nullptr;
  QPushButton *Cmde1 = nullptr, *Cmde2 = nullptr, *CmdAs = nullptr;
  QPushButton *CmdU = nullptr, *CmdV = nullptr, *CmdW = nullptr;
  QPushButton* CmdCode = nullptr;
  QPushButton* CmdLatEnd = nullptr;

  void Form_Load();
  void CboGroup_Click();
  void CellBox_Change(int box);  // a CellBox: a, b, c, alpha, beta, gamma
  void CmdCode_Click();
  void CmdLatEnd_Click();

 private:
  std::array<QLineEdit*, 6> cellBoxes() const { return {Txta, Txtb, Txtc, TxtAlpha, TxtBeta, TxtGama}; }
  void applyTies(int laueClass, bool selection, int box);
};

class FrmCode : public QWidget {
  Q_OBJECT

 public:
  FrmCode();

  // e1, e2, Asy, U, V, W, d1, d2, d3, a, b, c, alpha, beta, gamma, intensities.
  std::array<QComboBox*, 16> cboPar{};
  QPushButton* CmdAllRef = nullptr;
  QPushButton* CmdCode = nullptr;

  void Form_Load();
  void cboPar_Click(int index);
  void CmdAllRef_Click();
  void CmdCode_Click();

 private:
  // Sets the codes that the phase and profile cannot refine to "0".
  void applyForcing();
};

}  // namespace kestrel::lattice
