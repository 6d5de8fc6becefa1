// The main window FrmChart: its make-up, its load and close, and what every menu entry opens or does.
#include "workspace/frmchart.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QWindow>
#include <map>
#include <utility>

#include "platform/picturebox.h"
#include "platform/qt_seams.h"  // kHelpWindowName
#include "platform/seams.h"
#include "plot/apifont.h"
#include "plot/xrdplot.h"
#include "store/plottags.h"
#include "store/state.h"
#include "workspace/contextids.h"
#include "workspace/frmeditor.h"
#include "workspace/import.h"
#include "workspace/mainpicture.h"
#include "workspace/openers.h"
#include "workspace/plotarea.h"
#include "workspace/savedata.h"
#include "workspace/toolicons.h"
#include "workspace/windowstate.h"

namespace kestrel {

namespace {

constexpr int kTwipsPerPixel = 15;

// The guarded pointer becomes null when the window is destroyed, so Instance never returns a dead
// window.
QPointer<FrmChart>& instanceHolder() {
  static QPointer<FrmChart> instance;
  return instance;
}

// Every caption, key and object name here is a plain byte string converted as Latin-1.
QString Latin1(const char* text) { return QString::fromLatin1(text); }

// Draws one curve alone on the main plot area.
void DrawSingleCurve(Curve& y) {
  // Without a main picture nothing is drawn.
  if (platform::Canvas* picture = MainPicture()) XRDPlot(*picture, y);
}

// key is both the action's text and its object name; ToolButton and Toolbar1_ButtonClick find
// buttons by it.
struct ToolDef {
  const char* key;
  const char* tip;
  bool checkable;
};

// Buttons 1..10: key, tooltip, whether the button stays pressed.
constexpr ToolDef kTools[10] = {
    {"Import", "Import X-ray Data", false},
    {"Editor", "Text Editor", false},
    {"Zoom", "Zoom Plot", true},
    {"Smooth", "Smooth Data", false},
    {"BackGrnd", "Subtract Backgroun ", false},
    {"Alpha2", "Alpha2 Elimination", false},
    {"Peak", "Peak Search", false},
    {"Textabc", "AddText", true},
    {"Showxy", "Show X and Y Coordinations", true},
    {"Help", "", false},
};

}  // namespace

QWidget* MakePlotArea(QWidget* parent) {
  auto* w = new platform::PictureBox(parent);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::blue);
  w->setPalette(pal);
  // The plot follows the window's size: redraw the curve on show unless minimized.
  QObject::connect(w, &platform::PictureBox::Resized, w, [w] {
    // A minimized window is not redrawn; the next resize after it is restored redraws.
    if (QWidget* window = w->window(); window && window->isMinimized()) return;
    RedrawMainPlot();
  });
  return w;
}

FrmChart::FrmChart() {
  // Registered first, so Instance returns this window while the rest of construction and Form_Load
  // run.
  instanceHolder() = this;
  setObjectName(QStringLiteral("FrmChart"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("X-Ray Diffraction Data Analysis"));

  QFont font(QStringLiteral("Times New Roman"));
  font.setPointSizeF(10.5);
  font.setBold(true);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::blue);
  setPalette(pal);

  // The menus must exist before Form_Load, whose DisableDataMenus looks up entries in items_.
  buildMenus();
  buildToolbar();
  setWindowIcon(ToolIcon(7));

  picture1_ = MakePlotArea(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  setCentralWidget(picture1_);

  // The text box lives on the plot area and is hidden until the text tool uses it.
  text1_ = new QLineEdit(picture1_);
  text1_->setObjectName(QStringLiteral("Text1"));
  QFont textFont(QStringLiteral("Times New Roman"));
  textFont.setPointSizeF(7.5);
  textFont.setBold(true);
  text1_->setFont(textFont);
  text1_->hide();

  // The label's enabled state is the show-xy mode itself: Toolbar1_ButtonClick reads isEnabled to
  // decide whether to switch it on or off.
  lblshowxy_ = new QLabel(QStringLiteral("x,y"), picture1_);
  lblshowxy_->setObjectName(QStringLiteral("lblshowxy"));
  lblshowxy_->setAutoFillBackground(true);
  QPalette lp = lblshowxy_->palette();
  lp.setColor(QPalette::Window, QColor(255, 255, 192));
  lblshowxy_->setPalette(lp);
  lblshowxy_->setFrameStyle(QFrame::Box | QFrame::Plain);
  QFont labelFont(QStringLiteral("MS Sans Serif"));
  labelFont.setPointSizeF(9.75);
  lblshowxy_->setFont(labelFont);
  lblshowxy_->setToolTip(QStringLiteral("double click to change the show xy action."));
  lblshowxy_->setEnabled(false);
  lblshowxy_->hide();
  // The plot area is connected only after its child text box and label exist.
  ConnectPlotArea(*this);

  // Designed size, centred on the screen.
  resize(9255 / kTwipsPerPixel, 6465 / kTwipsPerPixel);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }

  Form_Load();
}

FrmChart::~FrmChart() {
  if (instanceHolder() == this) instanceHolder() = nullptr;
}

FrmChart* FrmChart::Instance() { return instanceHolder().data(); }

// Registers the action under (array, index); a second registration of the same pair replaces the
// pointer stored in items_.
QAction* FrmChart::addItem(QMenu* menu, const char* array, int index, const char* caption) {
  QAction* a = menu->addAction(Latin1(caption));
  a->setObjectName(Latin1(array));
  a->setProperty("Index", index);
  items_[{array, index}] = a;
  return a;
}

// Returns nullptr for an unknown pair; setItemsEnabled relies on this to skip missing entries.
QAction* FrmChart::MenuItem(std::string_view array, int index) const {
  auto it = items_.find(std::pair<std::string, int>(std::string(array), index));
  return it == items_.end() ? nullptr : it->second;
}

// Returns nullptr for an unknown name; buildMenus uses the result without a check, so a parent
// menu row must come before its children in kMenuRows.
QMenu* FrmChart::Menu(std::string_view name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

// Buttons are numbered 1..10 and map to kTools[number - 1]; any other number gives nullptr.
QAction* FrmChart::ToolButton(int number) const {
  if (!toolbar1_ || number < 1 || number > 10) return nullptr;
  return toolbar1_->findChild<QAction*>(Latin1(kTools[number - 1].key));
}

namespace {

using Handler = void (FrmChart::*)(int);

// One row of the menu bar: a top-level menu, a submenu or an entry, in the order shown.
struct MenuRow {
  // Must name a menu made by an earlier row, since Menu(parent) is dereferenced.
  const char* parent;  // object name of the menu the row goes in; nullptr for the menu bar
  const char* menu;    // object name of the (sub)menu the row makes; nullptr for an entry
  // nullptr for top-level menus, which are therefore not entered in items_.
  const char* array;   // control array of the entry (a submenu is an entry of its parent too)
  int index;
  const char* caption;
  // A submenu row also has nullptr here; it gets no handler because it is handled as a menu.
  Handler handler;     // nullptr for an entry that does nothing (the separator)
};

// Rows are built in order, which is also the order shown. The File entry 4, with an empty caption
// and no handler, becomes the disabled separator.
constexpr MenuRow kMenuRows[] = {
    {nullptr, "mnuFileMenu", nullptr, 0, "&File", nullptr},
    {"mnuFileMenu", "mnuDataMenu", "MnuFileItem", 0, "&Import Data", nullptr},  // import table
    {"mnuFileMenu", nullptr, "MnuFileItem", 1, "&Open", &FrmChart::MnuFileItem_Click},
    {"mnuFileMenu", nullptr, "MnuFileItem", 2, "&Save Plot ", &FrmChart::MnuFileItem_Click},
    {"mnuFileMenu", "mnuSaveDataMenu", "MnuFileItem", 3, "Save &Data", nullptr},  // export table
    {"mnuFileMenu", nullptr, "MnuFileItem", 4, "", nullptr},
    {"mnuFileMenu", nullptr, "MnuFileItem", 5, "&Print Plot", &FrmChart::MnuFileItem_Click},
    {"mnuFileMenu", nullptr, "MnuFileItem", 6, "&Fine Plot", &FrmChart::MnuFileItem_Click},
    {"mnuFileMenu", nullptr, "MnuFileItem", 7, "E&xit", &FrmChart::MnuFileItem_Click},

    {nullptr, "mnuViewMenu", nullptr, 0, "&View", nullptr},
    {"mnuViewMenu", nullptr, "mnuViewItem", 0, "&Data Form", &FrmChart::mnuViewItem_Click},
    {"mnuViewMenu", "mnuPlotMenu", "mnuViewItem", 1, "&Plot ", nullptr},
    {"mnuPlotMenu", nullptr, "mnuPlot", 0, "&Original", &FrmChart::mnuPlot_Click},
    {"mnuPlotMenu", nullptr, "mnuPlot", 1, "&Smoothed", &FrmChart::mnuPlot_Click},
    {"mnuPlotMenu", nullptr, "mnuPlot", 2, "&NoiseReduced", &FrmChart::mnuPlot_Click},
    {"mnuPlotMenu", nullptr, "mnuPlot", 3, "&Background Removed", &FrmChart::mnuPlot_Click},
    {"mnuPlotMenu", nullptr, "mnuPlot", 4, "&K-alpha2 Stripped", &FrmChart::mnuPlot_Click},
    {"mnuViewMenu", nullptr, "mnuViewItem", 2, "&TextEdit", &FrmChart::mnuViewItem_Click},
    {"mnuViewMenu", nullptr, "mnuViewItem", 3, "&Zoom Plot", &FrmChart::mnuViewItem_Click},

    {nullptr, "mnuCalcMenu", nullptr, 0, "&Calculation", nullptr},
    {"mnuCalcMenu", nullptr, "mnuCalc", 0, "&Derivatives", &FrmChart::mnuCalc_Click},
    {"mnuCalcMenu", nullptr, "mnuCalc", 1, "&Fourier Transform", &FrmChart::mnuCalc_Click},
    {"mnuCalcMenu", nullptr, "mnuCalc", 2, "&Compute Zero Shift", &FrmChart::mnuCalc_Click},
    {"mnuCalcMenu", nullptr, "mnuCalc", 3, "&Specimen Displacement", &FrmChart::mnuCalc_Click},
    {"mnuCalcMenu", nullptr, "mnuCalc", 4, "&Aberration Corrections", &FrmChart::mnuCalc_Click},

    {nullptr, "mnuSmoothMenu", nullptr, 0, "&Smooth", nullptr},
    {"mnuSmoothMenu", nullptr, "mnuSmooth", 0, "&Adaptive Smooth ", &FrmChart::mnuSmooth_Click},
    {"mnuSmoothMenu", nullptr, "mnuSmooth", 1, "&Savitzky-Golay", &FrmChart::mnuSmooth_Click},
    {"mnuSmoothMenu", nullptr, "mnuSmooth", 2, "&Fourier Filter", &FrmChart::mnuSmooth_Click},
    {"mnuSmoothMenu", nullptr, "mnuSmooth", 3, "&Binomial", &FrmChart::mnuSmooth_Click},

    {nullptr, "mnuProcessMenu", nullptr, 0, "P&rocess", nullptr},
    {"mnuProcessMenu", "mnuBackgrndMenu", "mnuProcessItem", 0, "&Background", nullptr},
    {"mnuBackgrndMenu", nullptr, "mnuBackgrnd", 0, "&Sonnerveld", &FrmChart::mnuBackgrnd_Click},
    {"mnuBackgrndMenu", nullptr, "mnuBackgrnd", 1, "&Manual", &FrmChart::mnuBackgrnd_Click},
    {"mnuProcessMenu", "mnuAlpha2RemoveMenu", "mnuProcessItem", 1, "&Kalpha2 Strip", nullptr},
    {"mnuAlpha2RemoveMenu", nullptr, "mnuAlpha2Remove", 0, "&Rachinger ", &FrmChart::mnuAlpha2Remove_Click},
    {"mnuAlpha2RemoveMenu", nullptr, "mnuAlpha2Remove", 1, "&Ladell Method ", &FrmChart::mnuAlpha2Remove_Click},
    {"mnuAlpha2RemoveMenu", nullptr, "mnuAlpha2Remove", 2, "KELD &Fast ", &FrmChart::mnuAlpha2Remove_Click},
    {"mnuAlpha2RemoveMenu", nullptr, "mnuAlpha2Remove", 3, "&KELD ", &FrmChart::mnuAlpha2Remove_Click},
    {"mnuAlpha2RemoveMenu", nullptr, "mnuAlpha2Remove", 4, "&Single Line ", &FrmChart::mnuAlpha2Remove_Click},

    {nullptr, "mnuPeakMenu", nullptr, 0, "&Peak", nullptr},
    {"mnuPeakMenu", nullptr, "mnuPeak", 0, "&Simple Peak ", &FrmChart::mnuPeak_Click},
    {"mnuPeakMenu", nullptr, "mnuPeak", 1, "&2nd Derivative", &FrmChart::mnuPeak_Click},
    {"mnuPeakMenu", nullptr, "mnuPeak", 2, "&Test", &FrmChart::mnuPeak_Click},
    {"mnuPeakMenu", nullptr, "mnuPeak", 3, "&Zero Convolution", &FrmChart::mnuPeak_Click},
    {"mnuPeakMenu", nullptr, "mnuPeak", 4, "&Manual Pick", &FrmChart::mnuPeak_Click},

    {nullptr, "mnuLattMenu", nullptr, 0, "&Indexing", nullptr},
    {"mnuLattMenu", nullptr, "mnuLatt", 0, "&Dhkl", &FrmChart::mnuLatt_Click},
    {"mnuLattMenu", nullptr, "mnuLatt", 1, "&Treor", &FrmChart::mnuLatt_Click},

    // Pattern, numbered from 1
    {nullptr, "mnuPattMenu", nullptr, 0, "P&attern", nullptr},
    {"mnuPattMenu", nullptr, "mnuPatt", 1, "&Gelvan", &FrmChart::mnuPatt_Click},
    {"mnuPattMenu", nullptr, "mnuPatt", 2, "&Zerk", &FrmChart::mnuPatt_Click},

    {nullptr, "mnuHelpMenu", nullptr, 0, "&Help", nullptr},
    {"mnuHelpMenu", nullptr, "mnuHelpItem", 0, "&About", &FrmChart::mnuHelpItem_Click},
    {"mnuHelpMenu", nullptr, "mnuHelpItem", 1, "&Help", &FrmChart::mnuHelpItem_Click},
};

}  // namespace

void FrmChart::buildMenus() {
  // Each action calls its handler member with its own index, so one handler serves a whole control
  // array.
  auto connectItem = [this](QAction* a, Handler handler, int index) {
    connect(a, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
  };
  for (const MenuRow& row : kMenuRows) {
    if (row.menu) {
      QMenu* m = row.parent ? Menu(row.parent)->addMenu(Latin1(row.caption))
                            : menuBar()->addMenu(Latin1(row.caption));
      m->setObjectName(Latin1(row.menu));
      menus_[row.menu] = m;
      if (row.array) {
        // A submenu is itself entry `index` of its parent's control array.
        QAction* a = m->menuAction();
        a->setObjectName(Latin1(row.array));
        a->setProperty("Index", row.index);
        items_[{row.array, row.index}] = a;
      }
      continue;
    }
    // Entries without a handler are made into disabled separators.
    QAction* a = addItem(Menu(row.parent), row.array, row.index, row.caption);
    if (row.handler) {
      connectItem(a, row.handler, row.index);
    } else {
      a->setSeparator(true);
      a->setEnabled(false);
    }
  }
  // One table drives the import menu and the import command, one the Save Data menu and the
  // export command.
  for (int i = 0; i < kImportFormats; ++i)
    connectItem(addItem(Menu("mnuDataMenu"), "mnuData", i, ImportFormats()[static_cast<std::size_t>(i)].caption),
                &FrmChart::mnuData_Click, i);
  // The import and export entries are appended after the table rows, into the submenus that the
  // table left empty.
  for (int i = 0; i < kExportFormatCount; ++i)
    connectItem(addItem(Menu("mnuSaveDataMenu"), "mnuSaveData", i,
                        ExportFormats()[static_cast<std::size_t>(i)].caption),
                &FrmChart::mnuSaveData_Click, i);
}

void FrmChart::buildToolbar() {
  toolbar1_ = addToolBar(QStringLiteral("Toolbar1"));
  toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar1_->setMovable(false);
  toolbar1_->setIconSize(QSize(24, 24));
  // Buttons are numbered from 1; the number is kept as the Index property and passed to
  // Toolbar1_ButtonClick.
  for (int n = 1; n <= 10; ++n) {
    const ToolDef& def = kTools[n - 1];
    QAction* a = toolbar1_->addAction(ToolIcon(n), Latin1(def.key));
    a->setObjectName(Latin1(def.key));
    a->setProperty("Index", n);
    a->setToolTip(Latin1(def.tip));
    a->setCheckable(def.checkable);
    connect(a, &QAction::triggered, this, [this, n] { Toolbar1_ButtonClick(n); });
  }
}

void FrmChart::Form_Load() {
  InitHelp(this);
  DisableDataMenus();
  // Form_Load registers the help window with InitHelp, which also installs the F1 filter, and
  // starts with the data menus disabled since nothing is loaded yet.
  EnterHintPending = true;
  // The toolbar holds its ten buttons in one row.
  if (toolbar1_) toolbar1_->setMinimumWidth(10 * toolbar1_->iconSize().width() + 50);
  // The window is shown by its opener; the shared rotated-text font lives for the whole run.
  CreatePlotFont();
}

// Indices with no registered entry are skipped.
void FrmChart::setItemsEnabled(const char* array, std::initializer_list<int> indices, bool enabled) {
  for (int i : indices)
    if (QAction* a = MenuItem(array, i)) a->setEnabled(enabled);
}

void FrmChart::DisableDataMenus() {
  // What stays enabled: Exit, the Import Data submenu, TextEdit, Compute Zero Shift, Indexing,
  // Pattern and Help, which all work without a loaded pattern.
  setItemsEnabled("MnuFileItem", {1, 2, 3, 5, 6}, false);
  setItemsEnabled("mnuViewItem", {0, 1, 3}, false);
  setItemsEnabled("mnuCalc", {0, 1, 3, 4}, false);
  setItemsEnabled("mnuSmooth", {0, 1, 2, 3}, false);
  setItemsEnabled("mnuPlot", {0, 1, 2, 3, 4}, false);
  setItemsEnabled("mnuBackgrnd", {0, 1}, false);
  setItemsEnabled("mnuAlpha2Remove", {0, 1, 2, 3, 4}, false);
  setItemsEnabled("mnuPeak", {0, 1, 2, 3, 4}, false);
}

void FrmChart::EnableDataMenus() {
  setItemsEnabled("MnuFileItem", {1, 2, 3, 5, 6}, true);
  setItemsEnabled("mnuViewItem", {0, 1, 3}, true);
  setItemsEnabled("mnuPlot", {0}, true);
  setItemsEnabled("mnuCalc", {0, 1, 3, 4}, true);
  setItemsEnabled("mnuSmooth", {0, 1, 2, 3}, true);
  setItemsEnabled("mnuBackgrnd", {0, 1}, true);
  setItemsEnabled("mnuAlpha2Remove", {0, 1, 2, 3, 4}, true);
  setItemsEnabled("mnuPeak", {0, 1, 2, 3, 4}, true);
  // The last call wins: of the plot views only Original stays enabled after loading.
  setItemsEnabled("mnuPlot", {1, 2, 3, 4}, false);
}

void FrmChart::closeEvent(QCloseEvent* event) {
  // Closing the main window closes the help and leaves every other window open; the program
  // goes on while one of them is on show. Only a close that ends the program saves or gives up
  // text typed into the editor first.
  if (ClosingEndsProgram() && !MayDiscardEditorText()) {
    event->ignore();
    return;
  }
  // The help viewer is closed in every close that goes ahead.
  QuitHelp();
  QMainWindow::closeEvent(event);
}

bool FrmChart::ClosingEndsProgram() const {
  // The program ends when its last visible primary window closes (a window of its own, not a
  // tool tip, pop-up or window that belongs to another).
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    // Example: an open Data List window is visible, keeps the default quit-on-close attribute and
    // has no transient parent, so it makes this return false.
    if (w == this || !w->isVisible() || !w->testAttribute(Qt::WA_QuitOnClose)) continue;
    // The help viewer is skipped because QuitHelp closes it with this window.
    if (w->objectName() == QLatin1String(platform::kHelpWindowName)) continue;  // closed with this one
    const Qt::WindowType type = w->windowType();
    if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen || type == Qt::Desktop) continue;
    // A window with a transient parent belongs to another window and does not keep the program
    // running.
    if (const QWindow* handle = w->windowHandle(); handle && handle->transientParent()) continue;
    return false;
  }
  return true;
}

// Stores the dialog as the active one and raises the flag; a null dialog is stored as it is.
void FrmChart::RecordDialog(QWidget* dialog) {
  W().ActiveDialog = dialog;
  W().DialogActive = true;
}

void FrmChart::SetZoomPrompt(const char* prompt) {
  // The zoom window is fetched through LoadWindow; if it is null or has no Label1, the prompt is
  // dropped.
  QWidget* zoom = LoadWindow("frmZoom");
  if (!zoom) return;
  if (auto* label = zoom->findChild<QLabel*>(QStringLiteral("Label1"))) label->setText(Latin1(prompt));
}

void FrmChart::MnuFileItem_Click(int index) {
  // Indexes follow MnuFileItem in kMenuRows: 0 and 3 are submenus and 4 is the separator, so they
  // reach the default case.
  switch (index) {
    case 1: {
      // Open: a text file into the text editor, once text typed there is saved or given up.
      if (!MayDiscardEditorText()) return;
      platform::CommonDialog& dialog = W().CDialog1;
      dialog.Filter = "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Dat Files (*.dat)|*.dat";
      dialog.FilterIndex = 2;
      const std::string name = dialog.ShowOpen();
      // An empty name means the dialog was cancelled; the file name and the editor stay as they
      // were.
      if (name.empty()) return;
      S().CurrentFileName = name;
      LoadTextFile(name);  // after a failure the editor shows its previous text
      Editor().show();
      break;
    }
    case 2: SavePlot(*this); break;
    case 5: PrintMainPlot(*this); break;
    case 6: FinePlot(*this); break;
    case 7:
      // Exit: the program ends at once, whatever windows are open, once text typed into the
      // editor is saved or given up.
      EndProgram();
      break;
    default:
      // The submenus and the separator do nothing here.
      break;
  }
}

// The index selects the same row of ImportFormats that gave the entry's caption.
void FrmChart::mnuData_Click(int index) { ImportData(index); }

// Qualified so that the free export function with the same name is called, not this member.
void FrmChart::mnuSaveData_Click(int index) { kestrel::mnuSaveData_Click(index); }

void FrmChart::mnuViewItem_Click(int index) {
  switch (index) {
    case 0:
      // The Data List fills its whole grid in its constructor, so the wait cursor covers that; it
      // is restored right after.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      ShowWindow("Dataform");
      QApplication::restoreOverrideCursor();
      break;
    case 2: ShowWindow("frmEditor"); break;
    case 3: ShowWindow("frmZoomPara"); break;
    default: break;
  }
}

void FrmChart::mnuPlot_Click(int index) {
  // ViewPlotEntry maps the menu index to a tag and a member pointer to its curve; an unknown index
  // does nothing.
  const PlotTagEntry* entry = ViewPlotEntry(index);
  if (!entry) return;
  State& s = S();
  s.PeaksValid = false;
  s.PlotTag = entry->tag;
  // The tag is set before drawing, and SinglePlot only after it.
  DrawSingleCurve(s.*(entry->curve));
  s.SinglePlot = true;
}

void FrmChart::mnuCalc_Click(int index) {
  static constexpr const char* kWindows[5] = {"FrmDeriv", "frmFFT", "FrmZerocal", "frmDsp", "frmAberration"};
  if (index < 0 || index > 4) return;
  // Derivatives and Fourier Transform are loaded and recorded before showing; the other three are
  // shown without recording.
  if (index <= 1) {
    // Recorded first, then shown.
    QWidget* dialog = LoadWindow(kWindows[index]);
    RecordDialog(dialog);
    ShowWindow(kWindows[index]);
  } else {
    ShowWindow(kWindows[index]);
  }
}

void FrmChart::mnuSmooth_Click(int index) {
  static constexpr const char* kWindows[4] = {"frmNoise", "FrmSmooth", "frmFilter", "frmBinom"};
  if (index < 0 || index > 3) return;
  S().PeaksValid = false;
  // The window that ShowWindow returns is recorded as the active dialog.
  RecordDialog(ShowWindow(kWindows[index]));
}

void FrmChart::mnuBackgrnd_Click(int index) {
  S().PeaksValid = false;
  if (index == 0) {
    RecordDialog(ShowWindow("frmBackgrnd"));
  } else if (index == 1) {
    platform::MsgBox("Using Zoom tool to enlarge the plot first!.");
    SetZoomPrompt("Select set-background from Task menu!");
  }
}

void FrmChart::mnuAlpha2Remove_Click(int index) {
  static constexpr const char* kWindows[5] = {"frmRachinger", "frmLadell", "frmAlphaf", "frmAlpha2c",
                                              "frmSingleLine"};
  // PeaksValid is cleared before the range check, so even an out-of-range index clears it.
  S().PeaksValid = false;
  if (index < 0 || index > 4) return;
  RecordDialog(ShowWindow(kWindows[index]));
}

void FrmChart::mnuPeak_Click(int index) {
  static constexpr const char* kWindows[4] = {"FrmPeak1", "frmPeak2", "frmPeak3", "frmPeak4"};
  if (index >= 0 && index <= 3) {
    // Here the flag is raised before the window is shown and the dialog stored after it, the
    // reverse of RecordDialog's order.
    W().DialogActive = true;
    QWidget* dialog = ShowWindow(kWindows[index]);
    W().ActiveDialog = dialog;
  } else if (index == 4) {
    platform::MsgBox("Zoom the plot first to pick peaks please!");
    SetZoomPrompt("Select Pick Peaks from Task menu please!");
  }
  // ShowHkl is cleared for every index, manual pick and unknown indexes included.
  S().ShowHkl = false;
}

void FrmChart::mnuLatt_Click(int index) {
  if (index == 0) ShowWindow("frmDhklr");
  else if (index == 1) ShowWindow("frmTreor");
}

void FrmChart::mnuPatt_Click(int index) {
  // Pattern entries are numbered from 1, so index 0 does nothing.
  if (index == 1) ShowWindow("FrmGelvan");
  else if (index == 2) ShowWindow("frmZERK");
}

void FrmChart::mnuHelpItem_Click(int index) {
  if (index == 0) ShowWindow("frmAbout");
  else if (index == 1) ShowHelpContents();
}

void FrmChart::Toolbar1_ButtonClick(int number) {
  // Every other button is released first, so after a click at most the clicked button can stay
  // checked.
  if (number < 1 || number > 10) return;
  // Release every other button.
  for (int n = 1; n <= 10; ++n)
    if (n != number)
      if (QAction* b = ToolButton(n)) b->setChecked(false);
  QAction* button = ToolButton(number);
  const std::string key = kTools[number - 1].key;
  if (key == "Import") {
    if (QMenu* m = Menu("mnuDataMenu")) m->popup(QCursor::pos());
  } else if (key == "Editor") {
    ShowWindow("frmEditor");
  } else if (key == "Zoom") {
    // The check mark follows ZoomMode and is set explicitly, instead of relying on the action's
    // own toggle.
    if (ZoomMode) {
      ZoomMode = false;
      button->setChecked(false);
    } else {
      button->setChecked(true);
      ZoomMode = true;
      // Zoom excludes text mode and show-xy; turning zoom on switches both off.
      TextMode = false;
      lblshowxy_->setEnabled(false);
      lblshowxy_->hide();
    }
  } else if (key == "Smooth") {
    ShowWindow("frmNoise");
  } else if (key == "BackGrnd") {
    ShowWindow("frmBackgrnd");
  } else if (key == "Alpha2") {
    ShowWindow("frmAlpha2c");
  } else if (key == "Peak") {
    ShowWindow("frmPeak2");
  } else if (key == "Textabc") {
    // Leaving text mode drops any placed text state, hides the text box and reselects the original
    // font on the main picture.
    if (TextMode) {
      button->setChecked(false);
      TextPlaced = false;
      TextMode = false;
      text1_->hide();
      if (platform::Canvas* picture = MainPicture()) PlotFont().SelectOrg(*picture);
    } else {
      // Entering text mode marks the text style as pending and switches zoom and show-xy off.
      TextStylePending = true;
      TextMode = true;
      ZoomMode = false;
      lblshowxy_->setEnabled(false);
      lblshowxy_->hide();
      button->setChecked(true);
    }
  } else if (key == "Showxy") {
    // The label's enabled state is the show-xy mode; switching it on ends zoom and text modes.
    if (lblshowxy_->isEnabled()) {
      lblshowxy_->setEnabled(false);
      lblshowxy_->hide();
      button->setChecked(false);
    } else {
      lblshowxy_->setEnabled(true);
      lblshowxy_->show();
      ZoomMode = false;
      TextMode = false;
      button->setChecked(true);
    }
  } else if (key == "Help") {
    // The toolbar's Help button does the same as Help > Help.
    ShowHelpContents();
  }
}

}  // namespace kestrel
