// Text typed into the editor and not saved is never lost without the editor's question: every
// window that replaces the editor's text, and every way of ending the program, asks it first
// (Yes saves through Save As, No gives the text up, Cancel keeps it and stops the action);
// text the program wrote there asks nothing. Captions name a file only when it holds the text.
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <fstream>

#include "indexing/dialogs/frmtreor.h"
#include "indexing/ndxfile.h"  // AddControlCard
#include "lattice/calcfolder.h"  // ExampleDeck
#include "lattice/dialogs/fitforms.h"
#include "lattice/dialogs/frmdhklr.h"
#include "lattice/dialogs/frmgelvan.h"
#include "lattice/dialogs/frmzerk.h"
#include "processing/calibration.h"  // the report headers
#include "processing/calibration_support.h"  // CubicFLines
#include "processing/dialogs/calibration_common.h"
#include "processing/dialogs/dialog_fixture.h"
#include "processing/dialogs/listpeaks.h"
#include "platform/picturebox.h"
#include "platform/textio.h"  // ReadFileBytes
#include "workspace/frmeditor.h"
#include "workspace/mainpicture.h"  // RedrawMainPlot

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) { return platform::ReadFileBytes(path).value_or(""); }

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A rock-salt indexing job (a = 5.640 A, Cu K-alpha1) with the window's default card.
std::string NaClJob() {
  std::string text = "NACL\r\n27.368\r\n31.703\r\n45.449\r\n53.869\r\n56.476\r\n66.227\r\n";
  indexing::AddControlCard(text, false);
  return text;
}

// What the user did to the editor's text before the action, and the answer to the question.
enum class Before { TypedYes, TypedNo, TypedCancel, ProgramText };

// The cases of the tables below drive the fixture through its public helpers.
class EditorTextRule : public DialogTest {
 public:
  using DialogTest::chart_;
  using DialogTest::choose;

  void TearDown() override {
    delete LoadedEditor();  // typed text would ask once more when the windows close
    DialogTest::TearDown();
  }

  std::string file(const char* name) const { return folder_.file(name); }
  QWidget* open(const char* array, int index, const char* window) {
    QWidget* w = choose(array, index, window);
    EXPECT_NE(w, nullptr) << window;
    return w;
  }
  static lattice::frmDhklr* lattice() { return qobject_cast<lattice::frmDhklr*>(FindOpenWindow("frmDhklr")); }
  static indexing::frmTreor* treor() { return qobject_cast<indexing::frmTreor*>(FindOpenWindow("frmTreor")); }
  static lattice::frmZERK* zerk() { return qobject_cast<lattice::frmZERK*>(FindOpenWindow("frmZERK")); }

  // A cubic cell a = 4 over 10 degrees to `end` in the lattice window, calculated.
  void CalculateCubic(const char* end = "60") {
    lattice::frmDhklr* f = qobject_cast<lattice::frmDhklr*>(open("mnuLatt", 0, "frmDhklr"));
    ASSERT_NE(f, nullptr);
    pick(f, "CmbClass", "Cubic");
    f->Txta->setText("4");
    f->Txt2Qstart->setText("10");
    f->Txt2QEnd->setText(QString::fromLatin1(end));
    click(f, "CmdDhkl");
  }
  void LinkCalculator() {
    for (const char* library : {lattice::kStage1Library, lattice::kStage2Library})
      if (!fs::exists(fs::symlink_status(file(library))))
        fs::create_symlink(std::string(KESTREL_BINARY_DIR "/bin/") + library, file(library));
  }

  // The editor shows a listing of the program; the user types into it, or not.
  void Prepare(Before before) {
    ShowInEditor("listing", "Earlier listing");
    if (before != Before::ProgramText) {
      QTextCursor end(Editor().txtEdit->document());
      end.movePosition(QTextCursor::End);
      end.insertText(QStringLiteral(" typed"));
    }
    seams_->messages.clear();
    seams_->fileDialogs.clear();
    seams_->messageAnswers.clear();
    seams_->fileAnswers.clear();
    if (before == Before::TypedYes) {
      seams_->messageAnswers.push_back(platform::vbYes);
      seams_->fileAnswers.push_back(platform::FileDialogAnswer{note_, 1});  // its Save As
    } else if (before == Before::TypedNo) {
      seams_->messageAnswers.push_back(platform::vbNo);
    } else if (before == Before::TypedCancel) {
      seams_->messageAnswers.push_back(platform::vbCancel);
    }
  }
  // Starts every case afresh: no editor, no window but the main one, no note saved.
  void Fresh() {
    delete LoadedEditor();
    CloseWindowsBut(chart_);
    ResetState();
    ResetWindowState();
    S().PlotTag = "Yint";
    if (!chart_) {  // closed, and so deleted
      chart_ = new FrmChart();
      chart_->EnableDataMenus();
    }
    chart_->show();
    fs::remove(note_);
    seams_->exits.clear();
  }
  bool asked() const {
    for (const std::string& p : seams_->prompts())
      if (p == kUnsavedEdits) return true;
    return false;
  }

  const std::string note_ = folder_.file("note.txt");
};

// Every path that puts a text of the program into the editor. `act` runs the action; `done`
// tells that its text replaced the editor's; `cancelled` what must hold after a Cancel besides
// the typed text kept (nothing written, nothing named, nothing computed; a Cancel of a
// processing step whose Show already made the result only skips its listing).
struct EditorPath {
  const char* name;
  std::function<void(EditorTextRule&)> setup;
  std::vector<platform::FileDialogAnswer> files;  // the action's own file dialogs
  std::function<void(EditorTextRule&)> act;
  std::function<bool(const std::string& text)> done;
  std::function<bool(EditorTextRule&)> cancelled;
};

TEST_F(EditorTextRule, EveryPathThatReplacesTheTextAsksFirstWhenTypedTextWouldBeLost) {
  const std::string peakFile = file("peaks.pek");
  const std::string oldNdx = file("old.ndx");
  const std::string job = file("job.ndx");
  const std::string ndx = file("Cl powde.ndx");  // from the title "NaCl powder"
  auto starts = [](const char* head) {
    return [head](const std::string& text) { return text.rfind(head, 0) == 0; };
  };
  const EditorPath paths[] = {
      {"Peak > Simple Peak, Show, OK: the peak listing",
       [](EditorTextRule&) {
         BuildSyntheticPattern();
         S().WaveLength = 1.540598;
         W().CDialog1.FileName = "scan.raw";
       },
       {platform::FileDialogAnswer{peakFile, 3}},
       [](EditorTextRule& t) {
         QWidget* d = t.open("mnuPeak", 0, "FrmPeak1");
         click(d, "cmdPeak");
         click(d, "CmdOK");
       },
       starts("    2Theta     d (A)"),
       [&](EditorTextRule&) { return !fs::exists(peakFile) && W().CDialog1.FileName == "scan.raw"; }},
      {"Specimen Displacement, Make Correction: the peak listing",
       [](EditorTextRule&) { SetPeakPositions(CubicFLines(0)); },
       {platform::FileDialogAnswer{peakFile, 3}},
       [](EditorTextRule& t) {
         QWidget* d = t.open("mnuCalc", 3, "frmDsp");
         control<QLineEdit>(d, "TxtDspCorrect")->setText("0.05");
         click(d, "CmdDspCorrect");
       },
       starts("    2Theta     d (A)"), [&](EditorTextRule&) { return !fs::exists(peakFile); }},
      {"Compute Zero Shift, Find ZeroShift: the pair report",
       [](EditorTextRule&) { SetPeakPositions(CubicFLines(+0.05)); },
       {},
       [](EditorTextRule& t) { click(t.open("mnuCalc", 2, "FrmZerocal"), "CmdAutoZero"); },
       starts(processing::kZeroShiftHeader),
       [](EditorTextRule&) {  // the shift found is not written
         return control<QLineEdit>(FindOpenWindow("FrmZerocal"), "TxtAutoZero")->text().isEmpty();
       }},
      {"Specimen Displacement, Calculate: the pair report",
       [](EditorTextRule&) { SetPeakPositions(CubicFLines(0, 0.1)); },
       {},
       [](EditorTextRule& t) { click(t.open("mnuCalc", 3, "frmDsp"), "CmdAutoDsp"); },
       starts(processing::kDisplacementHeader),
       [](EditorTextRule&) { return control<QLineEdit>(FindOpenWindow("frmDsp"), "TxtDsp")->text().isEmpty(); }},
      {"lattice window, Calculate",
       [](EditorTextRule&) {},
       {},
       [](EditorTextRule& t) { t.CalculateCubic(); },
       [](const std::string& text) { return text.find("Lines are generated!") != std::string::npos; },
       [](EditorTextRule&) { return lattice::LatticeData().lines.LineCount == 0; }},  // nothing calculated
      {"lattice window, Peak Match",
       [](EditorTextRule& t) {
         SetPeakPositions(CubicFLines(0));
         t.CalculateCubic();
       },
       {},
       [](EditorTextRule&) { lattice()->CmdMatch->click(); },
       [](const std::string& text) { return text.find("matching Lines are found!") != std::string::npos; },
       [](EditorTextRule&) { return !lattice::LatticeData().match.Made && !lattice()->CmdRefine->isVisibleTo(lattice()); }},
      {"lattice window, Refine Cell",
       [](EditorTextRule& t) {
         SetPeakPositions(CubicFLines(0));
         t.CalculateCubic("140");
         lattice()->CmdMatch->click();
       },
       {},
       [](EditorTextRule&) { lattice()->CmdRefine->click(); },
       [](const std::string& text) { return text.find("NUMBER OF OBSERVATIONS") != std::string::npos; },
       [](EditorTextRule&) {  // nothing refined
         return lattice()->LastRefinement().text.empty();
       }},
      {"Treor90, Use Current Peaks",
       [&](EditorTextRule& t) {
         fs::remove(ndx);
         SetPeakPositions(CubicFLines(0));
         S().PatternTitle = "NaCl powder";
         S().CurrentFileName = "scan.raw";
         t.open("mnuLatt", 1, "frmTreor");
       },
       {},
       [](EditorTextRule&) { treor()->mnuFile[0]->trigger(); },
       starts("NaCl powder\r\n"),
       [&](EditorTextRule&) {
         return !fs::exists(ndx) && S().CurrentFileName == "scan.raw" && treor()->InputName.empty();
       }},
      {"Treor90, Open Old Data File",
       [&](EditorTextRule& t) {
         WriteBytes(oldNdx, NaClJob());
         S().CurrentFileName = "scan.raw";
         t.open("mnuLatt", 1, "frmTreor");
       },
       {platform::FileDialogAnswer{oldNdx, 3}},
       [](EditorTextRule&) { treor()->mnuFile[1]->trigger(); },
       starts("NACL\r\n"),
       [](EditorTextRule&) { return S().CurrentFileName == "scan.raw" && treor()->InputName.empty(); }},
      {"Treor90, Start: the report",
       [&](EditorTextRule& t) {
         WriteBytes(job, NaClJob());
         fs::remove(t.file("job.OUT"));
         t.open("mnuLatt", 1, "frmTreor");
         treor()->InputName = job;
         S().CurrentFileName = job;
       },
       {},
       [](EditorTextRule&) { treor()->mnuIndex[1]->trigger(); },
       // the file that ran: the input, or on Yes the text just saved
       [](const std::string& text) { return text.find("TREOR90 TRIAL AND ERROR METHOD") != std::string::npos; },
       [](EditorTextRule& t) { return !fs::exists(t.file("job.OUT")); }},
      {"calculator, Edit Zerk.dat (the example deck copied in)",
       [](EditorTextRule& t) {
         fs::remove(t.file("ZERK.DAT"));
         t.open("mnuPatt", 2, "frmZERK");
       },
       {},
       [](EditorTextRule&) { zerk()->CmdEditZerk->click(); },
       [](const std::string& text) { return text == lattice::ExampleDeck(); },
       [](EditorTextRule& t) { return !zerk()->CmdZerk->isEnabled() && !fs::exists(t.file("ZERK.DAT")); }},
      {"calculator, Start Zerk",
       [](EditorTextRule& t) {
         fs::remove(t.file("ZERK.DAT"));
         fs::remove(t.file("ZERK.OUT"));
         t.LinkCalculator();
         t.open("mnuPatt", 2, "frmZERK");
         zerk()->CmdEditZerk->click();
       },
       {},
       [](EditorTextRule&) { zerk()->CmdZerk->click(); },
       [](const std::string& text) { return text.find("T E R R A M I X") != std::string::npos; },
       [](EditorTextRule& t) { return !fs::exists(t.file("ZERK.OUT")); }},
  };

  for (const EditorPath& path : paths) {
    for (Before before : {Before::TypedYes, Before::TypedNo, Before::TypedCancel, Before::ProgramText}) {
      SCOPED_TRACE(std::string(path.name) + ", case " + std::to_string(static_cast<int>(before)));
      Fresh();
      fs::remove(peakFile);
      lattice::LatticeData() = {};
      path.setup(*this);
      Prepare(before);
      for (const auto& answer : path.files) seams_->fileAnswers.push_back(answer);

      path.act(*this);

      const std::string text = Editor().Text();
      if (before == Before::ProgramText) {
        EXPECT_FALSE(asked());
        EXPECT_TRUE(path.done(text)) << text.substr(0, 200);
        continue;
      }
      const std::vector<std::string> prompts = seams_->prompts();
      EXPECT_EQ(prompts.empty() ? std::string() : prompts.front(), kUnsavedEdits) << "asked first";
      EXPECT_EQ(fs::exists(note_), before == Before::TypedYes);
      if (before == Before::TypedYes) {
        EXPECT_EQ(ReadBytes(note_), "listing typed\r\n");
      }
      if (before == Before::TypedCancel) {
        EXPECT_EQ(text, "listing typed");
        EXPECT_EQ(Editor().Caption(), "Earlier listing");
        EXPECT_TRUE(seams_->fileDialogs.empty()) << "a Cancel shows no file dialog";
        EXPECT_TRUE(path.cancelled(*this));
      } else {
        EXPECT_TRUE(path.done(text)) << text.substr(0, 200);
      }
    }
  }
}

// What the actions below may change: the scan's x values, the peak list with its labels and
// flags, the main plot, the lattice window's lines, match, refinement and Refine button, the
// boxes of the action's dialog and whether it is open, and the editor.
struct Snapshot {
  std::vector<float> xx, peakPos;
  std::vector<std::string> peakLabel;
  std::vector<int16_t> peakMatched;
  uint64_t peakGeneration = 0;
  bool peaksValid = false, showHkl = false;
  std::string plotTag;
  QImage plot;
  double detectorAngle = 0;
  std::vector<double> lines;
  bool matchMade = false, refineShown = false;
  std::string refinement;
  std::vector<std::string> boxes;  // "name=text" of every text box of the dialog
  bool dialogOpen = false;
  std::string editorText, editorCaption;
};

Snapshot Take(FrmChart& chart, const char* dialog) {
  Snapshot n;
  const State& s = S();
  for (long i = 1; i <= s.Npts; ++i) n.xx.push_back(s.XX(i));
  for (long i = 1; i <= s.PeakCount; ++i) {
    n.peakPos.push_back(s.PeakPos(i));
    n.peakLabel.push_back(s.PeakLabel(i));
    n.peakMatched.push_back(s.PeakMatched(i));
  }
  n.peakGeneration = s.PeakGeneration;
  n.peaksValid = s.PeaksValid;
  n.showHkl = s.ShowHkl;
  n.plotTag = s.PlotTag;
  n.plot = static_cast<platform::PictureBox*>(chart.Picture1())->canvas().Image().copy();
  n.detectorAngle = s.DetectorAngle;
  const lattice::LatticeLists& data = lattice::LatticeData();
  for (long i = 1; i <= data.lines.LineCount; ++i) n.lines.push_back(data.lines.LinePos(i));
  n.matchMade = data.match.Made;
  if (auto* w = qobject_cast<lattice::frmDhklr*>(FindOpenWindow("frmDhklr"))) {
    n.refineShown = w->CmdRefine->isVisibleTo(w);
    n.refinement = w->LastRefinement().text;
  }
  if (QWidget* d = FindOpenWindow(dialog)) {
    n.dialogOpen = d->isVisible();
    for (const QLineEdit* box : d->findChildren<QLineEdit*>())
      n.boxes.push_back((box->objectName() + "=" + box->text()).toStdString());
  }
  n.editorText = Editor().Text();
  n.editorCaption = Editor().Caption();
  return n;
}

void ExpectSame(const Snapshot& before, const Snapshot& after) {
  EXPECT_EQ(after.xx, before.xx) << "x values";
  EXPECT_EQ(after.peakPos, before.peakPos) << "peak positions";
  EXPECT_EQ(after.peakLabel, before.peakLabel) << "hkl labels";
  EXPECT_EQ(after.peakMatched, before.peakMatched);
  EXPECT_EQ(after.peakGeneration, before.peakGeneration);
  EXPECT_EQ(after.peaksValid, before.peaksValid);
  EXPECT_EQ(after.showHkl, before.showHkl);
  EXPECT_EQ(after.plotTag, before.plotTag);
  EXPECT_TRUE(after.plot == before.plot) << "the main plot was drawn again";
  EXPECT_EQ(after.detectorAngle, before.detectorAngle);
  EXPECT_EQ(after.lines, before.lines) << "line list";
  EXPECT_EQ(after.matchMade, before.matchMade);
  EXPECT_EQ(after.refineShown, before.refineShown);
  EXPECT_EQ(after.refinement, before.refinement);
  EXPECT_EQ(after.boxes, before.boxes) << "the dialog's boxes";
  EXPECT_TRUE(after.dialogOpen) << "the dialog stays open";
  EXPECT_EQ(after.editorText, before.editorText);
  EXPECT_EQ(after.editorCaption, before.editorCaption);
}

// An action that ends by putting its listing into the editor makes its own refusals, then asks
// the question, and only then changes anything: a Cancel leaves everything as it was before
// the click, its dialog open with the values typed in it.
TEST_F(EditorTextRule, CancelOfTheQuestionLeavesEverythingAsItWasBeforeTheClick) {
  // A scan on show, with the face-centred cubic lines of a = 4 A as a valid peak list.
  auto peaks = [](double shift, double displacement = 0) {
    return [=](EditorTextRule&) {
      BuildSyntheticPattern();
      RedrawMainPlot();
      SetPeakPositions(CubicFLines(shift, displacement));
    };
  };
  auto typed = [](const char* box, const char* text) {
    return [=](QWidget* dialog) { control<QLineEdit>(dialog, box)->setText(QString::fromLatin1(text)); };
  };
  auto nothing = [](QWidget*) {};
  struct Row {
    const char* name;
    std::function<void(EditorTextRule&)> setup;  // the data, and the lattice window's work
    const char* array;                           // the menu entry of the dialog
    int index;
    const char* dialog;
    std::function<void(QWidget*)> fill;  // values typed into the dialog before the click
    const char* button;
  };
  const Row rows[] = {
      {"Compute Zero Shift, Make Correction", peaks(0), "mnuCalc", 2, "FrmZerocal",
       typed("TxtZeroCorrect", "0.05"), "CmdZeroCorrect"},
      {"Specimen Displacement, Make Correction", peaks(0), "mnuCalc", 3, "frmDsp", typed("TxtDspCorrect", "0.05"),
       "CmdDspCorrect"},
      {"Aberration Corrections, Make Correction", peaks(0), "mnuCalc", 4, "frmAberration", nothing, "CmdCorrect"},
      {"Compute Zero Shift, Find ZeroShift", peaks(+0.05), "mnuCalc", 2, "FrmZerocal", nothing, "CmdAutoZero"},
      {"Specimen Displacement, Calculate", peaks(0, 0.1), "mnuCalc", 3, "frmDsp", nothing, "CmdAutoDsp"},
      {"lattice window, Calculate of a changed cell", [](EditorTextRule& t) { t.CalculateCubic(); }, "mnuLatt", 0,
       "frmDhklr", typed("Txta", "4.1"), "CmdDhkl"},
      {"lattice window, Peak Match",
       [](EditorTextRule& t) {
         SetPeakPositions(CubicFLines(0));
         t.CalculateCubic();
       },
       "mnuLatt", 0, "frmDhklr", nothing, "CmdMatch"},
      {"lattice window, Refine Cell of a changed cell",
       [](EditorTextRule& t) {
         SetPeakPositions(CubicFLines(0));
         t.CalculateCubic("140");
         lattice()->CmdMatch->click();
         lattice()->CmdRefine->click();
       },
       "mnuLatt", 0, "frmDhklr", typed("Txta", "4.01"), "CmdRefine"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    lattice::LatticeData() = {};
    row.setup(*this);
    QWidget* dialog = open(row.array, row.index, row.dialog);
    row.fill(dialog);
    Prepare(Before::TypedCancel);
    const Snapshot before = Take(*chart_, row.dialog);

    click(dialog, row.button);

    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kUnsavedEdits}) << "the question, and nothing else";
    EXPECT_EQ(Editor().Text(), "listing typed");
    ExpectSame(before, Take(*chart_, row.dialog));
  }

  // The refusals come first: Peak Match with no lines calculated refuses without the question,
  // whatever its answer would be, and the typed text stays.
  for (Before answer : {Before::TypedNo, Before::TypedCancel}) {
    SCOPED_TRACE("Peak Match with no lines, case " + std::to_string(static_cast<int>(answer)));
    Fresh();
    lattice::LatticeData() = {};
    SetPeakPositions(CubicFLines(0));
    QWidget* dialog = open("mnuLatt", 0, "frmDhklr");
    Prepare(answer);
    click(dialog, "CmdMatch");
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{lattice::kMsgNoLines});
    EXPECT_EQ(Editor().Text(), "listing typed");
    EXPECT_EQ(Editor().Caption(), "Earlier listing");
  }
}

// Every way of ending the program asks about typed text first; Cancel keeps the program (and
// the about box) going. With nothing unsaved each ends it at once through the exit seam (the
// main window by closing, when no other window is on show), as it always did.
TEST_F(EditorTextRule, EveryWayOutAsksFirstWhenTypedTextWouldBeLost) {
  struct Way {
    const char* name;
    std::function<void(EditorTextRule&)> leave;
    bool aboutBox;  // the way out is the about box, which stays open on a Cancel
    std::vector<std::string> ownQuestions;  // the questions the way asks itself, first
    bool byClose = false;  // the main window is closed; the program ends with its last window
  };
  auto aboutKey = [](int key) {
    return [key](EditorTextRule& t) {
      t.choose("mnuHelpItem", 0);
      QWidget* box = FindOpenWindow("frmAbout");
      ASSERT_NE(box, nullptr);
      if (key == 0) {
        click(box, "CmdNo");
      } else {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
      }
    };
  };
  const Way ways[] = {
      {"main window, File > Exit", [](EditorTextRule& t) { t.choose("MnuFileItem", 7); }, false, {}},
      {"main window closed, the editor hidden",
       [](EditorTextRule& t) {
         Editor().hide();
         t.chart_->close();
       },
       false, {}, true},
      {"about box, No", aboutKey(0), true, {}},
      {"about box, Enter", aboutKey(Qt::Key_Return), true, {}},
      {"about box, Escape", aboutKey(Qt::Key_Escape), true, {}},
      {"fitting dialog, File > Exit, Yes",
       [](EditorTextRule&) { lattice::GelvanForm().Show().mnuFileItem[5]->trigger(); },
       false,
       {lattice::kMsgExitFit}},
  };
  for (const Way& way : ways) {
    for (Before before : {Before::TypedYes, Before::TypedNo, Before::TypedCancel, Before::ProgramText}) {
      SCOPED_TRACE(std::string(way.name) + ", case " + std::to_string(static_cast<int>(before)));
      Fresh();
      Prepare(before);
      if (!way.ownQuestions.empty()) seams_->messageAnswers.push_front(platform::vbYes);

      way.leave(*this);

      const bool main = way.byClose;
      const bool ended = before != Before::TypedCancel;
      std::vector<std::string> questions = way.ownQuestions;
      if (before != Before::ProgramText) questions.push_back(kUnsavedEdits);
      EXPECT_EQ(seams_->prompts(), questions);
      EXPECT_EQ(seams_->exits, (ended && !main) ? std::vector<int>{0} : std::vector<int>{});
      EXPECT_EQ(chart_ && chart_->isVisible(), !(ended && main));
      EXPECT_EQ(fs::exists(note_), before == Before::TypedYes);
      if (!ended) {
        EXPECT_EQ(Editor().Text(), "listing typed");
        if (way.aboutBox) {
          QWidget* box = FindOpenWindow("frmAbout");
          EXPECT_TRUE(box && box->isVisible()) << "the about box stays open";
        }
      }
    }
  }
}

// Closing the main window leaves the other windows open, and the program goes on with the editor
// and its typed text: nothing is asked, and closing the editor asks as always.
TEST_F(EditorTextRule, ClosingTheMainWindowBesideTheEditorAsksNothing) {
  Fresh();
  Prepare(Before::TypedCancel);
  chart_->close();
  EXPECT_TRUE(seams_->prompts().empty());
  EXPECT_TRUE(seams_->exits.empty());
  EXPECT_FALSE(chart_ && chart_->isVisible());
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(Editor().Text(), "listing typed");

  Editor().close();  // its own question; the Cancel keeps it open
  EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kUnsavedEdits});
  EXPECT_TRUE(Editor().isVisible());
}

// A text that no file holds carries its listing's own caption; one that stands in for a file
// whose overwriting was declined is a change of that file not yet saved, so Start asks.
TEST_F(EditorTextRule, CaptionsNameAFileOnlyWhenItHoldsTheText) {
  const std::string cu1 = file("cu1_zero.pek");
  const std::string cu2 = file("cu2.pek");

  struct Row {
    const char* name;
    std::function<void(EditorTextRule&)> act;
    std::string caption;
  };
  const Row rows[] = {
      {"peak listing saved",
       [&](EditorTextRule&) {
         seams_->fileAnswers.push_back(platform::FileDialogAnswer{cu1, 3});
         seams_->messageAnswers.push_back(platform::vbYes);  // overwrite
         ListPeaks();
       },
       cu1},
      {"peak listing, overwrite declined",
       [&](EditorTextRule&) {
         seams_->fileAnswers.push_back(platform::FileDialogAnswer{cu1, 3});
         seams_->messageAnswers.push_back(platform::vbNo);
         ListPeaks();
       },
       kPeakListingCaption},
      {"peak listing, write failed",
       [&](EditorTextRule&) {
         seams_->fileAnswers.push_back(platform::FileDialogAnswer{cu1 + "/under-a-file.pek", 3});
         ListPeaks();
       },
       kPeakListingCaption},
      {"displacement correction, save cancelled, after cu1_zero.pek",
       [&](EditorTextRule& t) {
         QWidget* d = t.open("mnuCalc", 3, "frmDsp");
         control<QLineEdit>(d, "TxtDspCorrect")->setText("0.05");
         click(d, "CmdDspCorrect");
       },
       kPeakListingCaption},
      {"Find ZeroShift after a listing saved as cu2.pek",
       [&](EditorTextRule& t) {
         seams_->fileAnswers.push_back(platform::FileDialogAnswer{cu2, 3});
         ListPeaks();
         ASSERT_EQ(Editor().Caption(), cu2);
         click(t.open("mnuCalc", 2, "FrmZerocal"), "CmdAutoZero");
       },
       processing::kZeroShiftPairsCaption},
      {"calculator, Edit Zerk.dat with no deck and none that can be copied",
       [&](EditorTextRule& t) {
         fs::create_directory(file("ZERK.DAT"));  // in the way of the example deck
         click(t.open("mnuPatt", 2, "frmZERK"), "CmdEditZerk");
         fs::remove(file("ZERK.DAT"));
       },
       cu1},  // the editor keeps its text, and so its caption
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    seams_->fileAnswers.clear();
    seams_->messageAnswers.clear();
    SetPeakPositions(CubicFLines(+0.05));
    S().WaveLength = 1.540598;
    WriteBytes(cu1, "the first listing");
    Editor().SetCaption(cu1);  // the caption of an earlier listing saved there
    row.act(*this);
    EXPECT_EQ(Editor().Caption(), row.caption);
    if (row.caption != cu1) {
      EXPECT_EQ(ReadBytes(cu1), "the first listing");
    }
  }

  // Use Current Peaks, "Overwrite existing file?" answered No: the file keeps its content, the
  // editor's text stands in for it, and Start asks before it runs the file as it is.
  Fresh();
  const std::string ndx = file("Cl powde.ndx");
  SetPeakPositions(CubicFLines(0));
  S().PatternTitle = "NaCl powder";
  WriteBytes(ndx, NaClJob());
  indexing::frmTreor* window = qobject_cast<indexing::frmTreor*>(open("mnuLatt", 1, "frmTreor"));
  ASSERT_NE(window, nullptr);
  seams_->messageAnswers = {platform::vbNo};
  window->mnuFile[0]->trigger();
  EXPECT_EQ(ReadBytes(ndx), NaClJob());
  EXPECT_EQ(Editor().Caption(), "Text Editor: " + ndx);
  EXPECT_TRUE(Editor().ShowsChangedFile(ndx));
  seams_->messages.clear();
  seams_->messageAnswers = {platform::vbCancel};
  window->mnuIndex[1]->trigger();
  EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kUnsavedEdits});
  EXPECT_FALSE(fs::exists(file("Cl powde.OUT")));
  EXPECT_EQ(Editor().Text().rfind("NaCl powder\r\n", 0), 0u);
  // Yes does not write the file whose overwrite was declined: Save As names the input that runs.
  const std::string mine = file("mine.ndx");
  seams_->messages.clear();
  seams_->messageAnswers = {platform::vbYes};
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{mine, 1});
  window->mnuIndex[1]->trigger();
  EXPECT_EQ(ReadBytes(ndx), NaClJob());
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_EQ(window->InputName, mine);
  EXPECT_TRUE(fs::exists(file("mine.OUT")));
  EXPECT_FALSE(fs::exists(file("Cl powde.OUT")));
}

}  // namespace
}  // namespace kestrel::testing
