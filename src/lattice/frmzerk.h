// The calculator front-end dialog: the card deck shown in the text editor, both calculator
// stages run from their shared libraries, and the stage-2 listing shown in the editor.
#pragma once

#include <QWidget>
#include <optional>
#include <string>

class QPushButton;

namespace kestrel::lattice {

// Library files and entries of the two calculator stages, found in the program's folder.
inline constexpr const char* kStage1Library = "libzerkdll.so";
inline constexpr const char* kStage1Entry = "ZERKDLL";
inline constexpr const char* kStage2Library = "libTRMX4DLL.so";
inline constexpr const char* kStage2Entry = "TRMX4DLL";

// The whole content of the ordinary file `name` in the current directory, its name matched
// without regard to letter case (an exact match first); nullopt when there is no such file or
// it cannot be read.
std::optional<std::string> ReadCaselessFile(const std::string& name);
// Whether an ordinary, non-hidden file `name` exists in the current directory, its name matched
// without regard to letter case.
bool CaselessFileExists(const std::string& name);

class frmZERK : public QWidget {
  Q_OBJECT

 public:
  frmZERK();

  QPushButton* CmdEditZerk = nullptr;
  QPushButton* CmdZerk = nullptr;

  void Form_Load();
  void CmdEditZerk_Click();
  void CmdZerk_Click();
};

// Makes "frmZERK" open this dialog from the main window's menu.
void RegisterCalculatorDialog();

}  // namespace kestrel::lattice
