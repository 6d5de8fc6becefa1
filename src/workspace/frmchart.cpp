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
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolBar>
#include <map>
#include <utility>

#include "indexing/dialogs/frmtreor.h"
#include "lattice/dialogs/frmdhklr.h"
#include "lattice/frmzerk.h"
#include "platform/picturebox.h"
#include "platform/seams.h"
#include "plot/apifont.h"
#include "plot/mainplot.h"
#include "plot/xrdplot.h"
#include "processing/dialogs/register.h"
#include "workspace/contextids.h"
#include "workspace/frmeditor.h"
#include "workspace/import.h"
#include "workspace/openers.h"
#include "workspace/plotarea.h"
#include "workspace/savedata.h"
#include "workspace/state.h"

namespace kestrel {

namespace {

constexpr int kTwipsPerPixel = 15;

QPointer<FrmChart>& instanceHolder() {
  static QPointer<FrmChart> instance;
  return instance;
}

QString Latin1(const char* text) { return QString::fromLatin1(text); }

// Draws one curve alone on the main plot area.
void DrawSingleCurve(Curve& y) {
  if (platform::Canvas* picture = MainPicture()) XRDPlot(*picture, y);
}

// Ten toolbar images of our own drawing, 24 x 24 pixels, by button number.
QIcon ToolIcon(int number) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0, 0, 160), red(200, 0, 0), green(0, 130, 0);
  QPen pen(ink, 1.6);
  p.setPen(pen);
  switch (number) {
    case 1: {  // Import: an open folder with an arrow into it
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(3, 9, 16, 11);
      p.drawLine(3, 9, 7, 6);
      p.drawLine(7, 6, 11, 6);
      p.setPen(QPen(red, 2));
      p.drawLine(20, 2, 13, 13);
      p.drawLine(13, 13, 13, 9);
      p.drawLine(13, 13, 17, 12);
      break;
    }
    case 2: {  // Editor: a page with lines of text
      p.setBrush(Qt::white);
      p.drawRect(5, 2, 14, 20);
      for (int y = 6; y <= 18; y += 3) p.drawLine(8, y, 16, y);
      break;
    }
    case 3: {  // Zoom: a magnifying glass
      p.setBrush(QColor(220, 235, 255));
      p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
      p.setPen(QPen(ink, 3));
      p.drawLine(15, 15, 21, 21);
      break;
    }
    case 4: {  // Smooth: a noisy trace and a smooth one
      QPainterPath noisy, smooth;
      noisy.moveTo(2, 14);
      for (int x = 4; x <= 22; x += 2) noisy.lineTo(x, 14 + ((x / 2) % 2 ? -4 : 4));
      smooth.moveTo(2, 14);
      smooth.cubicTo(8, 8, 16, 20, 22, 14);
      p.setPen(QPen(Qt::gray, 1));
      p.drawPath(noisy);
      p.setPen(QPen(ink, 2));
      p.drawPath(smooth);
      break;
    }
    case 5: {  // Background: a peak over a sloping base line
      QPainterPath curve;
      curve.moveTo(2, 18);
      curve.lineTo(9, 16);
      curve.lineTo(12, 4);
      curve.lineTo(15, 14);
      curve.lineTo(22, 12);
      p.drawPath(curve);
      p.setPen(QPen(red, 1.6, Qt::DashLine));
      p.drawLine(2, 19, 22, 13);
      break;
    }
    case 6: {  // Alpha2: a doublet, the smaller line in red
      QPainterPath a1, a2;
      a1.moveTo(2, 21);
      a1.lineTo(8, 21);
      a1.lineTo(11, 3);
      a1.lineTo(14, 21);
      a1.lineTo(22, 21);
      p.drawPath(a1);
      a2.moveTo(12, 21);
      a2.lineTo(15, 12);
      a2.lineTo(18, 21);
      p.setPen(QPen(red, 1.6));
      p.drawPath(a2);
      break;
    }
    case 7: {  // Peak: a peak with a tick mark above it
      QPainterPath peak;
      peak.moveTo(2, 21);
      peak.cubicTo(9, 21, 10, 7, 12, 7);
      peak.cubicTo(14, 7, 15, 21, 22, 21);
      p.drawPath(peak);
      p.setPen(QPen(green, 2));
      p.drawLine(12, 1, 12, 5);
      break;
    }
    case 8: {  // Text: the letters abc
      QFont f(QStringLiteral("Times New Roman"));
      f.setPixelSize(13);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("abc"));
      break;
    }
    case 9: {  // Show x,y: cross hairs
      p.drawLine(12, 2, 12, 22);
      p.drawLine(2, 12, 22, 12);
      p.setPen(QPen(red, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 5, 5);
      break;
    }
    default: {  // Help: a question mark in a circle
      p.setBrush(QColor(255, 255, 200));
      p.drawEllipse(QPointF(12, 12), 10, 10);
      QFont f(QStringLiteral("Times New Roman"));
      f.setPixelSize(16);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
  }
  p.end();
  return QIcon(pm);
}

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
    if (QWidget* window = w->window(); window && window->isMinimized()) return;
    RedrawMainPlot();
  });
  return w;
}

FrmChart::FrmChart() {
  instanceHolder() = this;
  setObjectName(QStringLiteral("FrmChart"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("X-Ray Diffraction Data Analysis"));
  // The processing dialogs that the menus and the toolbar open by name.
  processing::RegisterProcessingDialogs();
  lattice::RegisterCalculatorDialog();
  indexing::RegisterIndexingWindow();
  lattice::RegisterLatticeWindow();

  QFont font(QStringLiteral("Times New Roman"));
  font.setPointSizeF(10.5);
  font.setBold(true);
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::blue);
  setPalette(pal);

  buildMenus();
  buildToolbar();
  setWindowIcon(ToolIcon(7));

  picture1_ = MakePlotArea(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  setCentralWidget(picture1_);

  text1_ = new QLineEdit(picture1_);
  text1_->setObjectName(QStringLiteral("Text1"));
  QFont textFont(QStringLiteral("Times New Roman"));
  textFont.setPointSizeF(7.5);
  textFont.setBold(true);
  text1_->setFont(textFont);
  text1_->hide();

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

QAction* FrmChart::addItem(QMenu* menu, const char* array, int index, const char* caption) {
  QAction* a = menu->addAction(Latin1(caption));
  a->setObjectName(Latin1(array));
  a->setProperty("Index", index);
  items_[{array, index}] = a;
  return a;
}

QAction* FrmChart::MenuItem(std::string_view array, int index) const {
  auto it = items_.find(std::pair<std::string, int>(std::string(array), index));
  return it == items_.end() ? nullptr : it->second;
}

QMenu* FrmChart::Menu(std::string_view name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* FrmChart::ToolButton(int number) const {
  if (!toolbar1_ || number < 1 || number > 10) return nullptr;
  return toolbar1_->findChild<QAction*>(Latin1(kTools[number - 1].key));
}

void FrmChart::buildMenus() {
  auto& menus = menus_;
  auto topMenu = [&](const char* name, const char* caption) {
    QMenu* m = menuBar()->addMenu(Latin1(caption));
    m->setObjectName(Latin1(name));
    menus[name] = m;
    return m;
  };
  // A submenu that is itself entry `index` of the array `array` in `parent`.
  auto subMenu = [&](QMenu* parent, const char* name, const char* array, int index, const char* caption) {
    QMenu* m = parent->addMenu(Latin1(caption));
    m->setObjectName(Latin1(name));
    menus[name] = m;
    QAction* a = m->menuAction();
    a->setObjectName(Latin1(array));
    a->setProperty("Index", index);
    items_[{array, index}] = a;
    return m;
  };
  auto connectItem = [this](QAction* a, void (FrmChart::*handler)(int), int index) {
    connect(a, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
  };

  // File
  QMenu* file = topMenu("mnuFileMenu", "&File");
  QMenu* data = subMenu(file, "mnuDataMenu", "MnuFileItem", 0, "&Import Data");
  // One table drives the import menu and the import command.
  for (int i = 0; i < kImportFormats; ++i)
    connectItem(addItem(data, "mnuData", i, ImportFormats()[static_cast<std::size_t>(i)].caption),
                &FrmChart::mnuData_Click, i);
  connectItem(addItem(file, "MnuFileItem", 1, "&Open"), &FrmChart::MnuFileItem_Click, 1);
  connectItem(addItem(file, "MnuFileItem", 2, "&Save Plot "), &FrmChart::MnuFileItem_Click, 2);
  QMenu* save = subMenu(file, "mnuSaveDataMenu", "MnuFileItem", 3, "Save &Data");
  // One table drives the Save Data menu and the export command.
  for (int i = 0; i < kExportFormatCount; ++i)
    connectItem(addItem(save, "mnuSaveData", i, ExportFormats()[static_cast<std::size_t>(i)].caption),
                &FrmChart::mnuSaveData_Click, i);
  // A caption of dashes is a separator line; the line carries no text (styles draw a
  // separator's text beside the line).
  QAction* separator = addItem(file, "MnuFileItem", 4, "");
  separator->setSeparator(true);
  separator->setEnabled(false);
  connectItem(addItem(file, "MnuFileItem", 5, "&Print Plot"), &FrmChart::MnuFileItem_Click, 5);
  connectItem(addItem(file, "MnuFileItem", 6, "&Fine Plot"), &FrmChart::MnuFileItem_Click, 6);
  connectItem(addItem(file, "MnuFileItem", 7, "E&xit"), &FrmChart::MnuFileItem_Click, 7);

  // View
  QMenu* view = topMenu("mnuViewMenu", "&View");
  connectItem(addItem(view, "mnuViewItem", 0, "&Data Form"), &FrmChart::mnuViewItem_Click, 0);
  QMenu* plot = subMenu(view, "mnuPlotMenu", "mnuViewItem", 1, "&Plot ");
  static constexpr const char* kPlot[5] = {"&Original", "&Smoothed", "&NoiseReduced",
                                           "&Background Removed", "&K-alpha2 Stripped"};
  for (int i = 0; i < 5; ++i) connectItem(addItem(plot, "mnuPlot", i, kPlot[i]), &FrmChart::mnuPlot_Click, i);
  connectItem(addItem(view, "mnuViewItem", 2, "&TextEdit"), &FrmChart::mnuViewItem_Click, 2);
  connectItem(addItem(view, "mnuViewItem", 3, "&Zoom Plot"), &FrmChart::mnuViewItem_Click, 3);

  // Calculation
  QMenu* calc = topMenu("mnuCalcMenu", "&Calculation");
  static constexpr const char* kCalc[5] = {"&Derivatives", "&Fourier Transform", "&Compute Zero Shift",
                                           "&Specimen Displacement", "&Aberration Corrections"};
  for (int i = 0; i < 5; ++i) connectItem(addItem(calc, "mnuCalc", i, kCalc[i]), &FrmChart::mnuCalc_Click, i);

  // Smooth
  QMenu* smooth = topMenu("mnuSmoothMenu", "&Smooth");
  static constexpr const char* kSmooth[4] = {"&Adaptive Smooth ", "&Savitzky-Golay", "&Fourier Filter",
                                             "&Binomial"};
  for (int i = 0; i < 4; ++i) connectItem(addItem(smooth, "mnuSmooth", i, kSmooth[i]), &FrmChart::mnuSmooth_Click, i);

  // Process
  QMenu* process = topMenu("mnuProcessMenu", "P&rocess");
  QMenu* back = subMenu(process, "mnuBackgrndMenu", "mnuProcessItem", 0, "&Background");
  connectItem(addItem(back, "mnuBackgrnd", 0, "&Sonnerveld"), &FrmChart::mnuBackgrnd_Click, 0);
  connectItem(addItem(back, "mnuBackgrnd", 1, "&Manual"), &FrmChart::mnuBackgrnd_Click, 1);
  QMenu* strip = subMenu(process, "mnuAlpha2RemoveMenu", "mnuProcessItem", 1, "&Kalpha2 Strip");
  static constexpr const char* kStrip[5] = {"&Rachinger ", "&Ladell Method ", "KELD &Fast ", "&KELD ",
                                            "&Single Line "};
  for (int i = 0; i < 5; ++i)
    connectItem(addItem(strip, "mnuAlpha2Remove", i, kStrip[i]), &FrmChart::mnuAlpha2Remove_Click, i);

  // Peak
  QMenu* peak = topMenu("mnuPeakMenu", "&Peak");
  static constexpr const char* kPeak[5] = {"&Simple Peak ", "&2nd Derivative", "&Test", "&Zero Convolution",
                                           "&Manual Pick"};
  for (int i = 0; i < 5; ++i) connectItem(addItem(peak, "mnuPeak", i, kPeak[i]), &FrmChart::mnuPeak_Click, i);

  // Indexing
  QMenu* latt = topMenu("mnuLattMenu", "&Indexing");
  connectItem(addItem(latt, "mnuLatt", 0, "&Dhkl"), &FrmChart::mnuLatt_Click, 0);
  connectItem(addItem(latt, "mnuLatt", 1, "&Treor"), &FrmChart::mnuLatt_Click, 1);

  // Pattern (numbered from 1)
  QMenu* patt = topMenu("mnuPattMenu", "P&attern");
  connectItem(addItem(patt, "mnuPatt", 1, "&Gelvan"), &FrmChart::mnuPatt_Click, 1);
  connectItem(addItem(patt, "mnuPatt", 2, "&Zerk"), &FrmChart::mnuPatt_Click, 2);

  // Help
  QMenu* help = topMenu("mnuHelpMenu", "&Help");
  connectItem(addItem(help, "mnuHelpItem", 0, "&About"), &FrmChart::mnuHelpItem_Click, 0);
  connectItem(addItem(help, "mnuHelpItem", 1, "&Help"), &FrmChart::mnuHelpItem_Click, 1);
}

void FrmChart::buildToolbar() {
  toolbar1_ = addToolBar(QStringLiteral("Toolbar1"));
  toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
  toolbar1_->setMovable(false);
  toolbar1_->setIconSize(QSize(24, 24));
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
  EnterHintPending = true;
  // The toolbar holds its ten buttons in one row.
  if (toolbar1_) toolbar1_->setMinimumWidth(10 * toolbar1_->iconSize().width() + 50);
  // The window is shown by its opener; the shared rotated-text font lives for the whole run.
  CreatePlotFont();
}

void FrmChart::setItemsEnabled(const char* array, std::initializer_list<int> indices, bool enabled) {
  for (int i : indices)
    if (QAction* a = MenuItem(array, i)) a->setEnabled(enabled);
}

void FrmChart::DisableDataMenus() {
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
  setItemsEnabled("mnuPlot", {1, 2, 3, 4}, false);
}

void FrmChart::closeEvent(QCloseEvent* event) {
  QuitHelp();
  QMainWindow::closeEvent(event);
}

void FrmChart::RecordDialog(QWidget* dialog) {
  S().ActiveDialog = dialog;
  S().DialogActive = true;
}

void FrmChart::SetZoomPrompt(const char* prompt) {
  QWidget* zoom = LoadWindow("frmZoom");
  if (!zoom) return;
  if (auto* label = zoom->findChild<QLabel*>(QStringLiteral("Label1"))) label->setText(Latin1(prompt));
}

void FrmChart::MnuFileItem_Click(int index) {
  switch (index) {
    case 1: {
      // Open: a text file into the text editor.
      platform::CommonDialog& dialog = S().CDialog1;
      dialog.Filter = "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Dat Files (*.dat)|*.dat";
      dialog.FilterIndex = 2;
      const std::string name = dialog.ShowOpen();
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
      // Exit: the program ends at once, whatever windows are open, without asking.
      platform::ProgramExit(0);
      break;
    default:
      // The submenus and the separator do nothing here.
      break;
  }
}

void FrmChart::mnuData_Click(int index) { ImportData(index); }

void FrmChart::mnuSaveData_Click(int index) { kestrel::mnuSaveData_Click(index); }

void FrmChart::mnuViewItem_Click(int index) {
  switch (index) {
    case 0:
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
  static constexpr const char* kTags[5] = {"Yint", "YYS", "YYR", "YYC", "YYK"};
  if (index < 0 || index > 4) return;
  State& s = S();
  Curve* curves[5] = {&s.Yint, &s.YYS, &s.YYR, &s.YYC, &s.YYK};
  s.PeaksValid = false;
  s.PlotTag = kTags[index];
  DrawSingleCurve(*curves[index]);
  s.SinglePlot = true;
}

void FrmChart::mnuCalc_Click(int index) {
  static constexpr const char* kWindows[5] = {"FrmDeriv", "frmFFT", "FrmZerocal", "frmDsp", "frmAberration"};
  if (index < 0 || index > 4) return;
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
  S().PeaksValid = false;
  if (index < 0 || index > 4) return;
  RecordDialog(ShowWindow(kWindows[index]));
}

void FrmChart::mnuPeak_Click(int index) {
  static constexpr const char* kWindows[4] = {"FrmPeak1", "frmPeak2", "frmPeak3", "frmPeak4"};
  if (index >= 0 && index <= 3) {
    S().DialogActive = true;
    QWidget* dialog = ShowWindow(kWindows[index]);
    S().ActiveDialog = dialog;
  } else if (index == 4) {
    platform::MsgBox("Zoom the plot first to pick peaks please!");
    SetZoomPrompt("Select Pick Peaks from Task menu please!");
  }
  S().ShowHkl = false;
}

void FrmChart::mnuLatt_Click(int index) {
  if (index == 0) ShowWindow("frmDhklr");
  else if (index == 1) ShowWindow("frmTreor");
}

void FrmChart::mnuPatt_Click(int index) {
  if (index == 1) ShowWindow("FrmGelvan");
  else if (index == 2) ShowWindow("frmZERK");
}

void FrmChart::mnuHelpItem_Click(int index) {
  if (index == 0) ShowWindow("frmAbout");
  else if (index == 1) ShowHelpContents();
}

void FrmChart::Toolbar1_ButtonClick(int number) {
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
    if (ZoomMode) {
      ZoomMode = false;
      button->setChecked(false);
    } else {
      button->setChecked(true);
      ZoomMode = true;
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
    if (TextMode) {
      button->setChecked(false);
      TextPlaced = false;
      TextMode = false;
      text1_->hide();
      if (platform::Canvas* picture = MainPicture()) PlotFont().SelectOrg(*picture);
    } else {
      TextStylePending = true;
      TextMode = true;
      ZoomMode = false;
      lblshowxy_->setEnabled(false);
      lblshowxy_->hide();
      button->setChecked(true);
    }
  } else if (key == "Showxy") {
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
    ShowHelpContents();
  }
}

}  // namespace kestrel
