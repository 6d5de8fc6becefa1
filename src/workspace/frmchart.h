// The main window FrmChart: menus, toolbar and plot area; the hub that opens every other window.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <string>
#include <utility>
#include <string_view>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;

namespace kestrel {

// Makes the plot area Picture1 inside the given parent. The one place where the drawing
// canvas of the plot routines is put into the main window.
QWidget* MakePlotArea(QWidget* parent);

class FrmChart : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs its load steps (help hook, menus needing data disabled, ...).
  // The window deletes itself when closed.
  FrmChart();
  ~FrmChart() override;

  // The one main window, or nullptr when it is gone (never made afresh).
  static FrmChart* Instance();

  // A menu entry by the name of its control array and its index: "MnuFileItem", "mnuData",
  // "mnuSaveData", "mnuViewItem", "mnuPlot", "mnuCalc", "mnuSmooth", "mnuProcessItem",
  // "mnuBackgrnd", "mnuAlpha2Remove", "mnuPeak", "mnuLatt", "mnuPatt" (from 1), "mnuHelpItem".
  // nullptr for an unknown entry.
  QAction* MenuItem(std::string_view array, int index) const;
  // A top-level menu or submenu by object name ("mnuFileMenu", "mnuDataMenu", ...).
  QMenu* Menu(std::string_view name) const;

  QWidget* Picture1() const { return picture1_; }
  QToolBar* Toolbar1() const { return toolbar1_; }
  QLineEdit* Text1() const { return text1_; }
  QLabel* lblshowxy() const { return lblshowxy_; }
  // Toolbar button by number 1..10; nullptr otherwise.
  QAction* ToolButton(int number) const;

  // Enables the entries that need a pattern, as every import does once its reader has run:
  // File 1, 2, 3, 5, 6; View 0, 1, 3; View > Plot 0; Calculation 0, 1, 3, 4; Smooth 0-3;
  // Process > Background 0, 1; Process > Kalpha2 Strip 0-4; Peak 0-4. View > Plot 1-4 are
  // disabled, to be enabled by the operations that make those curves.
  void EnableDataMenus();

  // Menu handlers, by control array and index.
  void MnuFileItem_Click(int index);
  void mnuData_Click(int index);
  void mnuSaveData_Click(int index);
  void mnuViewItem_Click(int index);
  void mnuPlot_Click(int index);
  void mnuCalc_Click(int index);
  void mnuSmooth_Click(int index);
  void mnuBackgrnd_Click(int index);
  void mnuAlpha2Remove_Click(int index);
  void mnuPeak_Click(int index);
  void mnuLatt_Click(int index);
  void mnuPatt_Click(int index);
  void mnuHelpItem_Click(int index);
  // Toolbar button by number 1..10.
  void Toolbar1_ButtonClick(int number);

  // Tools of the plot area; all off at start except EnterHintPending, set by the load.
  bool ZoomMode = false;          // the zoom tool is armed
  bool Dragging = false;          // a rubber band follows the mouse
  bool TextMode = false;          // the text tool is on
  bool TextStylePending = false;  // font and angle are asked when the annotation box gets focus
  bool TextPlaced = false;        // an annotation has been printed
  bool EnterHintPending = false;  // "Press Enter when ready" not shown yet in this run

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // No other window keeps the program going once this one (and the help) closes.
  bool ClosingEndsProgram() const;
  void buildMenus();
  void buildToolbar();
  void Form_Load();
  void DisableDataMenus();
  QAction* addItem(QMenu* menu, const char* array, int index, const char* caption);
  void setItemsEnabled(const char* array, std::initializer_list<int> indices, bool enabled);
  // Records a dialog opened from a menu as the one the zoom hides and shows again.
  static void RecordDialog(QWidget* dialog);
  // Sets the prompt of the zoom window, which is made hidden when it does not exist yet.
  static void SetZoomPrompt(const char* prompt);

  QWidget* picture1_ = nullptr;
  QToolBar* toolbar1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLabel* lblshowxy_ = nullptr;
  std::map<std::pair<std::string, int>, QAction*, std::less<>> items_;
  std::map<std::string, QMenu*, std::less<>> menus_;
};

}  // namespace kestrel
