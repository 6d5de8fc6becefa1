// The main fitting dialog FrmGelvan ("Prepare Gelvan Input File"): title, geometry, profile
// function and the option codes of the control file, the buttons that open the other
// dialogs, and the File menu whose Save writes the file.
#pragma once

#include <QWidget>
#include <array>

#include "platform/seams.h"  // CommonDialog

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrel::lattice {

inline constexpr const char* kMsgNewFit = "Just input or select the data then save!";
inline constexpr const char* kMsgPrintFit = "Not available st present!";
inline constexpr const char* kMsgAboutFit = "This form is used to prepare control file of Gelvan!";
inline constexpr const char* kMsgExitFit = "Exit the whole program? Data not saved will be lost.";
inline constexpr const char* kFitFileFilter =
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Gelvan Files (*.inp)|*.inp";

class FrmGelvan : public QWidget {
  Q_OBJECT

 public:
  FrmGelvan();

  QLineEdit* TxtTitle = nullptr;
  QComboBox* Combo1 = nullptr;  // diffraction geometry
  QComboBox* Combo2 = nullptr;  // profile function
  std::array<QRadioButton*, 17> Option{};  // Option1 .. Option16 (0 unused)
  QPushButton* CmdExp = nullptr;
  QPushButton* CmdFit = nullptr;
  QPushButton* CmdLatPro = nullptr;
  std::array<QAction*, 6> mnuFileItem{};  // New, Open, Save, Save As, Print, Exit
  QAction* mnuAbout = nullptr;
  platform::CommonDialog CMDialog1;

  void Form_Load();
  void TxtTitle_Change();
  void Combo1_Click();
  void Combo2_Click();
  void Option_Click(int index);
  void CmdExp_Click();
  void CmdFit_Click();
  void CmdLatPro_Click();
  void mnuFileItem_Click(int index);
  void mnuAbout_Click();
  // Enables Save, Save As and Print (the lattice and profile dialog's Finish).
  void EnableSaving();

 private:
  void Save();
};

}  // namespace kestrel::lattice
