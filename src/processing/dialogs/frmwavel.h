// The wavelength dialog frmWaveL ("Input WaveLength"): the radiation wavelength for angular data,
// the detector's 2theta for energy-dispersive data, and then the peak listing.
#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrel::processing {

inline constexpr const char* kMsgSelectRadiation = "Please Select Radiation type first";
inline constexpr const char* kMsgWavelengthNotPositive = "Wavelength must be greater than 0!";
inline constexpr const char* kMsgDetectorNotPositive = "Detector angle must be greater than 0!";
// The value the dialog offers in angular mode: Cu K-alpha1, Angstrom.
inline constexpr double kDefaultWavelength = 1.540598;
// The detector angle taken in energy mode when none is known, degrees 2theta.
inline constexpr double kDefaultDetectorAngle = 5.0;

class frmWaveL : public QWidget {
  Q_OBJECT

 public:
  // Loads the dialog (placement, mode, anode list, the value in the box); in angular mode the
  // load already sets WaveLength through the box's change.
  frmWaveL();
  ~frmWaveL() override;

  QGroupBox* FraWV = nullptr;
  QLabel* LblRadiation = nullptr;
  QComboBox* CmbRad = nullptr;
  std::array<QRadioButton*, 3> OptA{};  // 0 "Average", 1 "Alpha1", 2 "Beta"
  QLabel* LblWvL = nullptr;
  QLineEdit* TxtWvl = nullptr;
  std::array<QRadioButton*, 2> Option1{};  // 0 "Angular Dispersive", 1 "Energy Dispersive"
  QPushButton* CmdOK = nullptr;

  int Anode() const { return anode_; }  // 1..6, 0 while none is chosen
  int Line() const { return line_; }    // 1..3

  // An anode chosen or typed in CmbRad.
  void CmbRad_Click();
  void CmbRad_Change();
  // A line chosen.
  void OptA_Click(int index);
  // The mode chosen: 0 angular, 1 energy-dispersive.
  void Option1_Click(int index);
  // The box changed: in angular mode a positive value becomes the wavelength.
  void TxtWvl_Change();
  // OK: stores a positive value, closes and lists the peaks.
  void CmdOK_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetBox(double value, bool single);
  void ShowRadiation(bool visible);
  void FillAnodes();
  void WriteTableEntry();

  int anode_ = 0;
  int line_ = 2;
  bool filling_ = false;  // the anode list is being refilled: its changes are not choices
};

}  // namespace kestrel::processing
