// The calculator front-end dialog: the card deck shown in the text editor, both calculator
// stages run from their shared libraries in the calculator's folder, and the listings of the
// run shown in the editor.
#pragma once

#include <QWidget>
#include <filesystem>

class QLabel;
class QPushButton;

namespace kestrel::lattice {

// Library files and entries of the two calculator stages, found in the program's folder.
inline constexpr const char* kStage1Library = "libzerkdll.so";
inline constexpr const char* kStage1Entry = "ZERKDLL";
inline constexpr const char* kStage2Library = "libTRMX4DLL.so";
inline constexpr const char* kStage2Entry = "TRMX4DLL";

class frmZERK : public QWidget {
  Q_OBJECT

 public:
  frmZERK();

  QPushButton* CmdEditZerk = nullptr;
  QPushButton* CmdZerk = nullptr;
  QLabel* LblFolder = nullptr;  // the folder the calculator reads and writes its files in

  void Form_Load();
  void CmdEditZerk_Click();
  void CmdZerk_Click();

 private:
  std::filesystem::path folder_;
};

}  // namespace kestrel::lattice
