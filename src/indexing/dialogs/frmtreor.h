// The Treor90 window: indexing input from the peak list, an old input file or the editor, the
// built-in indexing run with its reports, and the external indexing program.
#pragma once

#include <QMainWindow>
#include <string>

class QAction;
class QPlainTextEdit;

namespace kestrel::indexing {

// The external indexing program, looked for in the program's folder.
inline constexpr const char* kExternalProgram = "treor90.exe";

class frmTreor : public QMainWindow {
  Q_OBJECT

 public:
  frmTreor();
  ~frmTreor() override;

  // The progress box of a built-in run.
  QPlainTextEdit* txtEdit = nullptr;
  // Menu items: object names "mnuFile" and "mnuIndex", property "Index" the entry's index.
  QAction* mnuFile[5] = {};
  QAction* mnuIndex[3] = {};

  std::string InputName;
  std::string FullReportName;
  std::string CondensedName;
  std::string CardCrLf;

  void Form_Load();
  void mnuFile_Click(int index);
  void mnuIndex_Click(int index);

 private:
  void useCurrentPeaks();
  void openOldDataFile();
  void runBuiltIn();
  void runExternal();
  void appendProgress(const std::string& line, bool repaint);
};

}  // namespace kestrel::indexing
