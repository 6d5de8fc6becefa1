// The Treor90 window: indexing input from the peak list, an old input file or the editor, the
// built-in indexing run of the current file with its reports, and the external indexing program.
//
// The input written from the peak list goes to the calculator's folder (the program's folder
// when a file can be made there, else the user's data folder); the window names it.
#include "indexing/dialogs/frmtreor.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <filesystem>

#include "indexing/ndxfile.h"
#include "indexing/treor.h"
#include "lattice/calcfolder.h"         // CalculatorFolder, EnsureFolder
#include "lattice/dialogs/frmdhklr.h"  // ReceiveIndexedCell
#include "platform/atomicfile.h"
#include "platform/qt_seams.h"  // FileNameText, FileNameLatin1: names as the file system spells them
#include "platform/seams.h"
#include "platform/startprogram.h"
#include "platform/textio.h"
#include "workspace/frmeditor.h"
#include "store/state.h"  // S(): peak list, PatternTitle, CurrentFileName

namespace kestrel::indexing {

namespace fs = std::filesystem;
using platform::MsgBox;

namespace {

constexpr const char* kCrLf = "\r\n";

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

QString Lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

frmTreor::frmTreor() {
  setObjectName(QStringLiteral("frmTreor"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Treor90"));
  resize(7335 / 15, 5670 / 15);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));  // light cyan
  setPalette(pal);
  setAutoFillBackground(true);

  txtEdit = new QPlainTextEdit(this);
  txtEdit->setObjectName(QStringLiteral("txtEdit"));
  txtEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(10.5);
  font.setBold(true);
  txtEdit->setFont(font);
  setCentralWidget(txtEdit);  // fills the inner area and follows its size

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFileMenu"));
  const std::pair<int, const char*> fileItems[] = {
      {0, "&Use Current Peaks"}, {1, "&Open Old Data File"}, {2, "&Manual Input "}, {4, "E&xit"}};
  for (const auto& [index, caption] : fileItems) {
    if (index == 4) file->addSeparator();
    QAction* a = file->addAction(QString::fromLatin1(caption));
    a->setObjectName(QStringLiteral("mnuFile"));
    a->setProperty("Index", index);
    mnuFile[index] = a;
    connect(a, &QAction::triggered, this, [this, index] { mnuFile_Click(index); });
  }
  QMenu* start = menuBar()->addMenu(QStringLiteral("&Start"));
  start->setObjectName(QStringLiteral("mnuIndexMenu"));
  const std::pair<int, const char*> startItems[] = {{1, "&Built-in Treor90 Indexing"},
                                                    {2, "&External Treor90 Program"}};
  for (const auto& [index, caption] : startItems) {
    QAction* a = start->addAction(QString::fromLatin1(caption));
    a->setObjectName(QStringLiteral("mnuIndex"));
    a->setProperty("Index", index);
    mnuIndex[index] = a;
    connect(a, &QAction::triggered, this, [this, index] { mnuIndex_Click(index); });
  }
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Form_Load();
}

frmTreor::~frmTreor() = default;

void frmTreor::Form_Load() {
  txtEdit->clear();
  CardCrLf = kCrLf;
}

void frmTreor::mnuFile_Click(int index) {
  switch (index) {
    case 0: useCurrentPeaks(); break;
    case 1: openOldDataFile(); break;
    case 2: Editor().show(); break;
    case 4: close(); break;
    default: break;
  }
}

void frmTreor::mnuIndex_Click(int index) {
  if (InputName.empty()) {
    MsgBox("No data file or new data file not saved!");
    return;
  }
  // What runs is the program's current file: the input this window wrote or opened, or a file
  // the editor opened or saved since.
  InputName = S().CurrentFileName;
  // Both runs read the input file from disk, and a built-in run then replaces the editor's text
  // by its report: changes typed into the editor's copy of the input are saved first or dropped
  // knowingly, and so is any other text typed there, whose Save As makes the saved file the one
  // that runs.
  if (!OfferToSaveChanges(InputName)) return;
  InputName = S().CurrentFileName;
  if (index == 1) runBuiltIn();
  else if (index == 2) runExternal();
}

void frmTreor::useCurrentPeaks() {
  State& st = S();
  if (st.PeakCount <= 0) {
    MsgBox("Please do peak search first! ");
    return;
  }
  const int n = st.PeakCount < kMaxNdxPeaks ? st.PeakCount : kMaxNdxPeaks;
  const NdxText ndx = BuildNdxText(st.PatternTitle, st.PeakPos.data(), st.PeakHeight.data(), n,
                                   st.EnergyDispersive, st.DetectorAngle);
  // The file goes where the calculator keeps its files: the program's folder is read-only once
  // the program is installed.
  std::error_code ec;
  const fs::path folder = fs::absolute(lattice::CalculatorFolder(fs::path(platform::AppPath())), ec);
  if (const std::string problem = lattice::EnsureFolder(folder); !problem.empty()) {
    MsgBox("The folder " + platform::FileNameLatin1(folder.string()) + " cannot be made: " + problem,
           platform::vbExclamation);
    return;
  }
  // The input replaces the editor's text: text typed there is saved or given up first, and a
  // Cancel writes nothing and leaves the current file as it is.
  if (!MayDiscardEditorText()) return;
  const std::string name = (folder / NdxFileName(st.PatternTitle)).string();
  st.CurrentFileName = name;
  frmEditor& editor = Editor();
  editor.SetText(ndx.text);
  editor.setWindowTitle(platform::FileNameText(name));
  editor.CMDialog1.FileName = name;
  editor.show();
  // An input the file does not hold (overwrite declined, write failed) stands in for it as an
  // unsaved change, so that Start asks before it runs the file.
  if (SaveTextFile(name) != SaveOutcome::Saved) editor.StandInFor(name);
  editor.SetFileCaption(name);
  InputName = st.CurrentFileName;
  txtEdit->setPlainText(QStringLiteral("   Input File Name= ") + platform::FileNameText(name) +
                        Lines(Latin1(CardCrLf)));
}

void frmTreor::openOldDataFile() {
  // The file replaces the editor's text: text typed there is saved or given up first.
  if (!MayDiscardEditorText()) return;
  frmEditor& editor = Editor();
  editor.CMDialog1.Filter = "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Index Files (*.ndx)|*.ndx";
  editor.CMDialog1.FilterIndex = 3;
  const std::string chosen = editor.CMDialog1.ShowOpen();
  if (chosen.empty()) return;  // a cancelled dialog changes nothing
  S().CurrentFileName = chosen;
  LoadTextFile(chosen);
  editor.SetFileCaption(chosen);
  editor.show();
  InputName = chosen;
}

void frmTreor::appendProgress(const std::string& line, bool repaint) {
  txtEdit->moveCursor(QTextCursor::End);
  txtEdit->insertPlainText(Lines(Latin1(std::string(kCrLf) + line)));
  // The newest line shows from its first column, not scrolled to the end of a long line.
  txtEdit->horizontalScrollBar()->setValue(0);
  if (repaint) txtEdit->repaint();
}

void frmTreor::runBuiltIn() {
  const ReportNames names = ReportNamesFor(InputName);
  FullReportName = names.full;
  CondensedName = names.condensed;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  txtEdit->clear();
  // An accepted cell goes to the lattice window at once; the run goes on meanwhile.
  const bool written = RunIndexing(
      InputName, FullReportName, CondensedName,
      [this](std::string_view line, bool repaint) { appendProgress(std::string(line), repaint); },
      kDefaultTrialBudget, nullptr,
      [](const IndexedCell& c) { lattice::ReceiveIndexedCell(c.crystalClass, c.cell, c.name); });
  QApplication::restoreOverrideCursor();
  if (!written) return;
  frmEditor& editor = Editor();
  editor.ForgetShownFile();
  LoadTextFile(FullReportName);
  editor.setWindowTitle(QStringLiteral("Text Editor ") + platform::FileNameText(FullReportName));
  editor.CMDialog1.FileName = FullReportName;
  editor.show();
}

void frmTreor::runExternal() {
  const std::string folder = platform::AppPath();
  const std::string program = folder + "/" + kExternalProgram;
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) {
    MsgBox("Treor90.exe is not in the application directory!");
    return;
  }
  // The program reads its input from its own folder: the input file is copied there.
  const auto slash = InputName.find_last_of("/\\");
  const std::string bare = slash == std::string::npos ? InputName : InputName.substr(slash + 1);
  std::string copy = folder + "/" + bare;
  if (!fs::equivalent(fs::path(InputName), fs::path(copy), ec)) {
    const auto bytes = platform::ReadFileBytes(InputName);
    if (!bytes) {
      MsgBox("Cannot start treor90.exe!");
      return;
    }
    frmEditor& editor = Editor();
    editor.CMDialog1.Filter = kEditorFileFilter;
    editor.CMDialog1.InitDir = folder;
    editor.CMDialog1.FilterIndex = 1;
    editor.CMDialog1.FileName = copy;
    const std::string chosen = editor.CMDialog1.ShowSave();
    if (chosen.empty()) {
      MsgBox("Input file not written: indexing not started.");
      return;
    }
    copy = chosen;
    if (fs::exists(copy, ec) &&
        MsgBox("Overwrite existing file?", platform::vbYesNo + platform::vbQuestion +
                                               platform::vbDefaultButton2) != platform::vbYes) {
      MsgBox("Input file not written: indexing not started.");
      return;
    }
    if (!platform::AtomicWrite(copy, *bytes).ok()) {
      MsgBox("Cannot start treor90.exe!");
      return;
    }
    S().CurrentFileName = copy;
  }
  const ReportNames names = ReportNamesFor(copy);
  FullReportName = names.full;
  CondensedName = names.condensed;
  const auto shortName = [&folder](const std::string& path) {
    return path.size() > folder.size() + 1 && path.compare(0, folder.size() + 1, folder + "/") == 0
               ? path.substr(folder.size() + 1)
               : path;
  };
  const QString crLf = Lines(Latin1(CardCrLf));
  txtEdit->setPlainText(QStringLiteral("   Input File Name= ") + platform::FileNameText(shortName(copy)) + crLf +
                        QStringLiteral("   Output File Name= ") + platform::FileNameText(shortName(FullReportName)) +
                        crLf + QStringLiteral("   Condensed File Name= ") +
                        platform::FileNameText(shortName(CondensedName)) + crLf);
  if (!platform::StartProgram(program, folder)) {
    MsgBox("Cannot start treor90.exe!");
    return;
  }
  MsgBox("Open " + platform::FileNameLatin1(FullReportName) +
         " or .CDS file to check the index result when Treor90(F) finish!");
}

}  // namespace kestrel::indexing
