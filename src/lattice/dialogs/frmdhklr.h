// The lattice window frmDhklr ("Lattice -> D and 2theta"): one phase and a radiation, the
// reflection lines of its cell, matching them to the peak list, and the cell refinement.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "lattice/cellrefine.h"
#include "lattice/peakmatch.h"
#include "lattice/reflections.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrel::lattice {

inline constexpr const char* kCaptionDhkl = "DHKL Result";
inline constexpr const char* kCaptionMatch = "Peak Matching Result";

// The line list and the last match: they outlive the window, which a new load does not reset.
struct LatticeLists {
  LineList lines;
  MatchLists match;
};
LatticeLists& LatticeData();

class frmDhklr : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls and runs the load sequence.
  frmDhklr();
  ~frmDhklr() override;

  // Controls under their own names.
  QLineEdit* txtName = nullptr;
  QComboBox* CmbClass = nullptr;
  QComboBox* CmbLatt = nullptr;
  QLineEdit *Txta = nullptr, *Txtb = nullptr, *Txtc = nullptr;
  QLineEdit *TxtAlpha = nullptr, *TxtBeta = nullptr, *TxtGama = nullptr;
  QComboBox* CmbRad = nullptr;
  QLabel* LblRad = nullptr;
  std::array<QRadioButton*, 3> OptA{};  // 0 "Average", 1 "Alpha1", 2 "Beta"
  QLabel* LblWvl = nullptr;
  QLineEdit* TxtWvl = nullptr;
  QLabel *Lbl2QStart = nullptr, *Lbl2QEnd = nullptr;
  QLineEdit *Txt2Qstart = nullptr, *Txt2QEnd = nullptr;
  QPushButton* CmdDhkl = nullptr;
  QLabel* LblMatch = nullptr;
  QLineEdit* TxtMatch = nullptr;
  QCheckBox* Chkhkl = nullptr;
  QPushButton* CmdMatch = nullptr;
  QPushButton* CmdRefine = nullptr;

  // The window's state.
  std::string SampleName;
  int16_t CrystalClass = 0;
  int16_t LatticeType = 0;
  std::array<float, 6> CellParams{};
  float LatticeWaveLength = 0;
  int16_t AnodeIndex = 0;
  int16_t RadOption = 0;
  float RangeStart = 0, RangeEnd = 0;

  // Handlers under their own names.
  void CmbClass_Click();
  void CmbClass_Change();
  void CmbLatt_Click();
  void CmbRad_Click();
  void OptA_Click(int index);
  void CellBox_Change(int box);  // 0..5: Txta, Txtb, Txtc, TxtAlpha, TxtBeta, TxtGama
  void CmdDhkl_Click();
  void CmdMatch_Click();
  void CmdRefine_Click();

  // The refinement of the last Refine Cell.
  const RefineResult& LastRefinement() const { return refinement_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  LatticeTexts Texts() const;
  void ShowWavelength();
  std::array<QLineEdit*, 6> cellBoxes() const { return {Txta, Txtb, Txtc, TxtAlpha, TxtBeta, TxtGama}; }
  RefineResult refinement_;
};

// Receives a cell found by indexing: shows the lattice window (loading it when needed; the
// program's window table wires "frmDhklr" to this class),
// selects the class-list entry of `crystalClass` (a CrystalClassCode, 1 Triclinic .. 7 Cubic;
// any other value selects nothing), writes a, b, c, alpha, beta, gamma (Angstrom, degrees)
// into the cell boxes through the mask "##0.000000" in that order, writes `name` as the sample
// name and repaints the window. Nothing is calculated until the user asks.
void ReceiveIndexedCell(int crystalClass, const std::array<double, 6>& cell, const std::string& name);

}  // namespace kestrel::lattice
