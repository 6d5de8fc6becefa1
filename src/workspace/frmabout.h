// The about box "About": a welcome, the conditions of use and the maker's contact details.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace kestrel {

// The text of the box: two blanks, then 17 lines each ended by CR LF, with the empty lines
// that the layout puts after lines 1, 5, 11, 13 and 17.
std::string ShowAboutDesign();

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  // Modeless from the main window (ShowWindow), modal from the text editor (exec).
  frmAbout();

  // "Accept": closes the box.
  void cmdAbout_Click();
  // "No" (also Enter and Escape): ends the program, once text typed into the editor is saved
  // or given up (EndProgram); a Cancel there keeps the box open.
  void CmdNo_Click();

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* lblAbout_ = nullptr;
  QPushButton* cmdAbout_ = nullptr;
  QPushButton* CmdNo_ = nullptr;
};

}  // namespace kestrel
