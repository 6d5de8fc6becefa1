// The main fitting dialog: load values, the option codes, the buttons that open the other
// dialogs, and the File menu (Save writes the control file).
#include "lattice/dialogs/frmgelvan.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lattice/dialogs/fitforms.h"
#include "lattice/dialogs/frmexp.h"
#include "lattice/dialogs/frmlatpro.h"
#include "lattice/dialogs/frmrefine.h"
#include "store/state.h"  // CurrentFileName
#include "workspace/frmeditor.h"  // EndProgram

namespace kestrel::lattice {

namespace {

using platform::MsgBox;

// The entry order fixes the geometry code, because ChosenEntry returns position + 1: the third
// entry, Bragg-Brentano, stores 3.
constexpr const char* kGeometries[6] = {
    "Guinier Diffractometer(Transmission)",     "Guinier Film Camera (Transmission)",
    "Bragg-Brentano Diffractometer",            "3 axes synchrotron  Diffractometer",
    "Neutron  Diffractometer (Debye-Scherrer)", "Guinier diffractometer (reflection)",
};
// The same rule gives the profile code, so Pseudo-Voigt, the sixth entry, stores 6.
constexpr const char* kProfiles[8] = {
    "Gaussian",         "Lorenzian",    "Intermediate Lorenzian", "Modified Lorenzian",
    "Edgeworth Series", "Pseudo-Voigt", "Pearson-VII",            "Double Caussian",
};

// The option buttons: caption, the code they set and its value.
struct OptionSpec {
  const char* caption;
  long code;
  int16_t value;
};
// Entry 0 is left empty so that each index matches its Option button and its button-group id, and
// Option_Click rejects index 0. All buttons of one frame share a code, which lets Save take the
// code from the frame's first button.
constexpr OptionSpec kOptions[17] = {
    {nullptr, 0, 0},
    {"Yes", kCodeHklList, 1},     {"No", kCodeHklList, 0},
    {"Yes", kCodeMergedList, 1},  {"No", kCodeMergedList, 0},
    {"132", kCodeColumns, 1},     {"80", kCodeColumns, 0},
    {"Fit", kCodeBackground, kBackgroundFit}, {"File", kCodeBackground, kBackgroundFile},
    {"Data File", kCodeBackground, kBackgroundData},
    {"No", kCodePeakShift, kShiftNone}, {"File", kCodePeakShift, kShiftFile},
    {"Si Standard", kCodePeakShift, kShiftSilicon},
    {"Yes", kCodeGenerate, 1},    {"No", kCodeGenerate, 0},
    {"Yes", kCodeIntensity, 1},   {"No", kCodeIntensity, 0},
};

// The option frames: caption, first and last button, the button selected at load.
struct FrameSpec {
  const char* caption;
  int first, last, selected;
};
// first..last index into kOptions. selected only picks the button that starts checked, because
// Form_Load takes the codes themselves from kStartCodes.
constexpr FrameSpec kFrames[7] = {
    {"Print (hkl) list", 1, 2, 1},          {"Print merged (hkl) list", 3, 4, 4},
    {"No. of column in cycle file", 5, 6, 6}, {"Background", 7, 9, 7},
    {"Peak shift correction", 10, 12, 10},   {"Generate reflections", 13, 14, 13},
    {"Print intensity", 15, 16, 15},
};

// Positions 0..5 are the indexes that mnuFileItem_Click switches on and that Form_Load and
// EnableSaving use to enable items.
constexpr const char* kFileItems[6] = {"&New", "&Open", "&Save", "Save &As", "&Print", "E&xit"};

// Position + 1 of the chosen list entry; 0 while the box holds a typed text instead.
int16_t ChosenEntry(const QComboBox* box) {
  // The box is editable, so a typed text can leave currentIndex on an old entry, and comparing the
  // texts catches that. For example, index 2 holding "Bragg-Brentano Diffractometer" gives 3, the
  // same index with other text typed gives 0, and an empty box (index -1) gives 0.
  const int i = box->currentIndex();
  return (i >= 0 && box->currentText() == box->itemText(i)) ? static_cast<int16_t>(i + 1) : 0;
}

QComboBox* MakeList(QWidget* parent, const char* name, const char* const* entries, int count) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // With NoInsert and no completer, the user may type any text but it is not added to the list, so
  // the entry positions used as codes stay fixed.
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  for (int i = 0; i < count; ++i) box->addItem(QString::fromLatin1(entries[i]));
  return box;
}

}  // namespace

FrmGelvan::FrmGelvan() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("FrmGelvan"));
  setWindowTitle(QStringLiteral("Prepare Gelvan Input File"));

  // --- menus ---
  auto* bar = new QMenuBar(this);
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  // Each action keeps its position both in the lambda and in the Index property, so one handler
  // serves all six items.
  for (int i = 0; i < 6; ++i) {
    QAction* a = file->addAction(QString::fromLatin1(kFileItems[i]));
    a->setObjectName(QStringLiteral("mnuFileItem"));
    a->setProperty("Index", i);
    connect(a, &QAction::triggered, this, [this, i] { mnuFileItem_Click(i); });
    mnuFileItem[static_cast<std::size_t>(i)] = a;
  }
  mnuAbout = bar->addAction(QStringLiteral("About"));
  mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
  connect(mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });

  // --- title, geometry, profile ---
  TxtTitle = MakeTextBox(this, "TxtTitle", "Sample name, Temp.300K, M18AHF");
  Combo1 = MakeList(this, "Combo1", kGeometries, 6);
  Combo2 = MakeList(this, "Combo2", kProfiles, 8);
  auto* top = new QGridLayout();
  top->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0);
  top->addWidget(TxtTitle, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Diffraction Geometry"), this), 1, 0);
  top->addWidget(Combo1, 1, 1);
  top->addWidget(new QLabel(QStringLiteral("Profile Function"), this), 2, 0);
  top->addWidget(Combo2, 2, 1);
  top->setColumnStretch(1, 1);

  // --- option groups ---
  auto* options = new QGridLayout();
  // Frames fill a two-column grid at row f / 2 and column f % 2, so the seventh frame, Print
  // intensity, sits alone at row 3, column 0.
  for (int f = 0; f < 7; ++f) {
    const FrameSpec& spec = kFrames[f];
    auto* frame = new QGroupBox(QString::fromLatin1(spec.caption), this);
    // One button group per frame makes the buttons exclusive within that frame only, and each
    // group id is the button's kOptions index.
    auto* group = new QButtonGroup(frame);
    auto* row = new QHBoxLayout(frame);
    for (int i = spec.first; i <= spec.last; ++i) {
      auto* b = new QRadioButton(QString::fromLatin1(kOptions[i].caption), frame);
      b->setObjectName(QStringLiteral("Option%1").arg(i));
      b->setChecked(i == spec.selected);
      group->addButton(b, i);
      row->addWidget(b);
      Option[static_cast<std::size_t>(i)] = b;
      // Only a click writes a code. setChecked above emits no clicked signal, so the checks made
      // at construction reach the record only through Save.
      connect(b, &QRadioButton::clicked, this, [this, i] { Option_Click(i); });
    }
    row->addStretch(1);
    options->addWidget(frame, f / 2, f % 2);
  }

  // --- buttons ---
  CmdExp = new QPushButton(QStringLiteral("Set Exp."), this);
  CmdExp->setObjectName(QStringLiteral("CmdExp"));
  CmdFit = new QPushButton(QStringLiteral("Set FIT"), this);
  CmdFit->setObjectName(QStringLiteral("CmdFit"));
  CmdLatPro = new QPushButton(QStringLiteral("Lattice Profile"), this);
  CmdLatPro->setObjectName(QStringLiteral("CmdLatPro"));
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  for (QPushButton* b : {CmdExp, CmdLatPro, CmdFit}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(bar);
  layout->addLayout(top);
  layout->addLayout(options);
  layout->addLayout(buttons);
  // SetFixedSize makes the window take the layout's size hint, and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(TxtTitle, &QLineEdit::textChanged, this, [this] { TxtTitle_Change(); });
  // activated fires only on a user choice and not on setCurrentIndex, which is why Form_Load
  // stores its own selections directly.
  connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
  connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
  connect(CmdExp, &QPushButton::clicked, this, [this] { CmdExp_Click(); });
  connect(CmdFit, &QPushButton::clicked, this, [this] { CmdFit_Click(); });
  connect(CmdLatPro, &QPushButton::clicked, this, [this] { CmdLatPro_Click(); });
}

void FrmGelvan::Form_Load() {
  // Open, Save, Save As and Print start disabled. EnableSaving turns on all of them except Open
  // once the lattice dialog's Finish runs.
  for (int i : {1, 2, 3, 4}) mnuFileItem[static_cast<std::size_t>(i)]->setEnabled(false);
  // The values owned by the other dialogs stay as those dialogs last set them.
  FitControl& fit = FitRecord();
  // Resets every option code to its start value. FitCodes is indexed from 1 and kStartCodes from
  // 0.
  for (long i = 1; i <= fit.FitCodes.size(); ++i) fit.FitCodes(i) = kStartCodes[i - 1];
  // Index 2 is Bragg-Brentano and index 5 is Pseudo-Voigt, so the two lines below store geometry 3
  // and profile 6.
  Combo1->setCurrentIndex(2);
  Combo2->setCurrentIndex(5);
  fit.FitCodes(kCodeGeometry) = ChosenEntry(Combo1);
  fit.FitCodes(kCodeProfile) = ChosenEntry(Combo2);
  adjustSize();
  platform::CenterOnScreen(this);
}

void FrmGelvan::TxtTitle_Change() { FitRecord().FitTitle = BoxText(TxtTitle); }

void FrmGelvan::Combo1_Click() { FitRecord().FitCodes(kCodeGeometry) = ChosenEntry(Combo1); }

void FrmGelvan::Combo2_Click() { FitRecord().FitCodes(kCodeProfile) = ChosenEntry(Combo2); }

void FrmGelvan::Option_Click(int index) {
  // Guards the table lookup: 0 is the empty slot, and anything past 16 lies outside kOptions.
  if (index < 1 || index > 16) return;
  FitRecord().FitCodes(kOptions[index].code) = kOptions[index].value;
}

void FrmGelvan::CmdExp_Click() { ExpForm().Show(); }

void FrmGelvan::CmdFit_Click() { RefineForm().Show(); }

void FrmGelvan::CmdLatPro_Click() {
  // Finish is disabled here as well, so in the lattice dialog Input Refine Codes must be pressed
  // before Finish can write the fields back.
  FrmLatPro& form = LatProForm().Show();
  form.CmdLatEnd->setEnabled(false);
}

void FrmGelvan::EnableSaving() {
  for (int i : {2, 3, 4}) mnuFileItem[static_cast<std::size_t>(i)]->setEnabled(true);
}

void FrmGelvan::mnuFileItem_Click(int index) {
  switch (index) {
    // New only shows a hint; no field or code is cleared.
    case 0: MsgBox(kMsgNewFit); break;
    case 2:
    // Save and Save As run the same path, and both always ask for a file name.
    case 3: Save(); break;
    // Print only shows a message.
    case 4: MsgBox(kMsgPrintFit); break;
    case 5:
      // Exit ends the whole program, as the main window's File > Exit does; a user who meant to
      // leave only this dialog would lose every unsaved result, so it asks first (No by default);
      // text typed into the editor is then saved or given up as on every way out.
      if (MsgBox(kMsgExitFit, platform::vbYesNo + platform::vbQuestion + platform::vbDefaultButton2) ==
          platform::vbYes)
        EndProgram();
      break;
    default: break;  // Open is never enabled
  }
}

void FrmGelvan::mnuAbout_Click() { MsgBox(kMsgAboutFit); }

void FrmGelvan::Save() {
  // Reads every control again instead of relying on the per-control handlers. The written record
  // then matches the dialog, including the checks made at construction that no click ever stored.
  FitControl& fit = FitRecord();
  fit.FitTitle = BoxText(TxtTitle);
  fit.FitCodes(kCodeGeometry) = ChosenEntry(Combo1);
  fit.FitCodes(kCodeProfile) = ChosenEntry(Combo2);
  for (const FrameSpec& spec : kFrames) {
    int16_t value = 0;
    // If no button of a frame is checked, its code becomes 0, and since the buttons are exclusive
    // at most one value is picked. For example, in the Background frame (buttons 7 to 9) with
    // button 9 checked, kCodeBackground gets kBackgroundData.
    for (int i = spec.first; i <= spec.last; ++i)
      if (Option[static_cast<std::size_t>(i)]->isChecked()) value = kOptions[i].value;
    fit.FitCodes(kOptions[spec.first].code) = value;
  }

  CMDialog1.Filter = kFitFileFilter;
  CMDialog1.FilterIndex = 3;
  const std::string name = CMDialog1.ShowSave();
  if (name.empty()) return;  // cancelled: nothing is written and the current name stays
  // The chosen name becomes the current file name before CloseFile writes the record to it.
  S().CurrentFileName = name;
  CloseFile(name, fit);
}

}  // namespace kestrel::lattice
