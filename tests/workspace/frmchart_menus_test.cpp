// Main window: which menu entries can be chosen before and after an import, and what each
// menu entry leaves in the shared state (flags, recorded dialog, zoom prompt).
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <tuple>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

#include <fstream>

#include "workspace/frmchart_fixture.h"
#include "workspace/frmeditor.h"
#include "workspace/openers.h"

namespace kestrel::testing {
namespace {

// One row of kEnabled: the menu array name and index exactly as MenuItem takes them, then the
// enabled state expected on a freshly built window and the state expected once EnableDataMenus has
// run.
struct EnabledRow {
  const char* array;
  int index;
  bool atStart;
  bool afterImport;
};

// Every entry of the menus: enabled at start, enabled once an import has run.
constexpr EnabledRow kEnabled[] = {
    {"MnuFileItem", 0, true, true},    // Import Data
    {"MnuFileItem", 1, false, true},   // Open
    {"MnuFileItem", 2, false, true},   // Save Plot
    {"MnuFileItem", 3, false, true},   // Save Data
    {"MnuFileItem", 4, false, false},  // separator, always disabled
    {"MnuFileItem", 5, false, true},   // Print Plot
    {"MnuFileItem", 6, false, true},   // Fine Plot
    {"MnuFileItem", 7, true, true},    // Exit
    {"mnuViewItem", 0, false, true},   // Data Form
    {"mnuViewItem", 1, false, true},   // Plot
    {"mnuViewItem", 2, true, true},    // TextEdit
    {"mnuViewItem", 3, false, true},   // Zoom Plot
    {"mnuPlot", 0, false, true},       // Original
    {"mnuPlot", 1, false, false},      // Smoothed: enabled only by the smoothing
    {"mnuPlot", 2, false, false},
    {"mnuPlot", 3, false, false},
    {"mnuPlot", 4, false, false},
    {"mnuCalc", 0, false, true},
    {"mnuCalc", 1, false, true},
    {"mnuCalc", 2, true, true},        // Compute Zero Shift
    {"mnuCalc", 3, false, true},
    {"mnuCalc", 4, false, true},
    {"mnuSmooth", 0, false, true},
    {"mnuSmooth", 1, false, true},
    {"mnuSmooth", 2, false, true},
    {"mnuSmooth", 3, false, true},
    {"mnuProcessItem", 0, true, true},  // the Background submenu itself
    {"mnuProcessItem", 1, true, true},  // the Kalpha2 Strip submenu itself
    {"mnuBackgrnd", 0, false, true},
    {"mnuBackgrnd", 1, false, true},
    {"mnuAlpha2Remove", 0, false, true},
    {"mnuAlpha2Remove", 1, false, true},
    {"mnuAlpha2Remove", 2, false, true},
    {"mnuAlpha2Remove", 3, false, true},
    {"mnuAlpha2Remove", 4, false, true},
    {"mnuPeak", 0, false, true},
    {"mnuPeak", 1, false, true},
    {"mnuPeak", 2, false, true},
    {"mnuPeak", 3, false, true},
    {"mnuPeak", 4, false, true},
    {"mnuLatt", 0, true, true},
    {"mnuLatt", 1, true, true},
    {"mnuPatt", 1, true, true},
    {"mnuPatt", 2, true, true},
    {"mnuHelpItem", 0, true, true},
    {"mnuHelpItem", 1, true, true},
};

// Both passes walk the same rows, so the ASSERT in the first pass ends the test before the second
// pass, which has no null check of its own, could dereference a missing entry.
TEST_F(FrmChartTest, EntriesEnabledAtStartAndAfterImport) {
  for (const auto& row : kEnabled) {
    QAction* a = item(row.array, row.index);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->isEnabled(), row.atStart) << "at start: " << row.array << "(" << row.index << ")";
  }
  // The after-import state is reached by calling EnableDataMenus directly, without reading any
  // file, so only the switching of the menus is under test.
  chart_->EnableDataMenus();
  for (const auto& row : kEnabled) {
    QAction* a = item(row.array, row.index);
    EXPECT_EQ(a->isEnabled(), row.afterImport) << "after import: " << row.array << "(" << row.index << ")";
  }
}

// Captions are compared as std::string with their '&' mnemonics and every blank kept, so a trimmed
// space or a moved mnemonic fails the test.
TEST_F(FrmChartTest, MenuBarCaptionsAndCountsAsDesigned) {
  // The menu bar from left to right.
  const char* kTop[] = {"&File", "&View", "&Calculation", "&Smooth", "P&rocess", "&Peak", "&Indexing",
                        "P&attern", "&Help"};
  const auto top = chart_->menuBar()->actions();
  // The count is asserted first because the loop below indexes top[0] to top[8] without checking
  // the size.
  ASSERT_EQ(top.size(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(top[i]->text().toStdString(), kTop[i]) << "menu " << i;

  // Captions with blanks or odd spellings that must stay as they are.
  struct Row {
    const char* array;
    int index;
    const char* caption;
  };
  // Each row pairs a MenuItem address with its exact caption; "&X-Y  (*.xrd) ", for instance, must
  // keep both its double blank and its trailing blank.
  const Row rows[] = {
      {"MnuFileItem", 0, "&Import Data"},    {"MnuFileItem", 2, "&Save Plot "},
      {"MnuFileItem", 3, "Save &Data"},      {"MnuFileItem", 7, "E&xit"},
      {"mnuData", 2, "&X-Y  (*.xrd) "},      {"mnuData", 7, "S&imens (*.raw)"},
      {"mnuData", 12, "&ORTEC Maestro (*.chn)"}, {"mnuSaveData", 0, "&ALLHKL   (.POW)"},
      {"mnuSaveData", 7, "&X-Y       (.XRD)"}, {"mnuSaveData", 9, "&LHPM (.dat)"},
      {"mnuViewItem", 1, "&Plot "},          {"mnuPlot", 4, "&K-alpha2 Stripped"},
      {"mnuSmooth", 0, "&Adaptive Smooth "}, {"mnuBackgrnd", 0, "&Sonnerveld"},
      {"mnuAlpha2Remove", 2, "KELD &Fast "}, {"mnuPeak", 0, "&Simple Peak "},
      {"mnuPatt", 1, "&Gelvan"},             {"mnuHelpItem", 1, "&Help"},
  };
  for (const auto& row : rows) {
    QAction* a = item(row.array, row.index);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text().toStdString(), row.caption) << row.array << "(" << row.index << ")";
  }

  // Number of entries of each array; the Pattern menu counts from 1.
  const std::tuple<const char*, int, int> counts[] = {
      {"MnuFileItem", 0, 7}, {"mnuData", 0, 12}, {"mnuSaveData", 0, 9}, {"mnuViewItem", 0, 3},
      {"mnuPlot", 0, 4},     {"mnuCalc", 0, 4},  {"mnuSmooth", 0, 3},   {"mnuBackgrnd", 0, 1},
      {"mnuAlpha2Remove", 0, 4}, {"mnuPeak", 0, 4}, {"mnuLatt", 0, 1},  {"mnuPatt", 1, 2},
      {"mnuHelpItem", 0, 1}};
  // For each array every index from first to last must exist, and the two indexes just outside
  // must give nullptr; for mnuPatt, counted from 1 to 2, entries 1 and 2 must exist while 0 and 3
  // must not.
  for (const auto& [array, first, last] : counts) {
    for (int i = first; i <= last; ++i) EXPECT_NE(chart_->MenuItem(array, i), nullptr) << array << "(" << i << ")";
    // For the arrays counted from 0 this asks for index -1, so MenuItem must also answer a
    // negative index with null.
    EXPECT_EQ(chart_->MenuItem(array, first - 1), nullptr) << array;
    EXPECT_EQ(chart_->MenuItem(array, last + 1), nullptr) << array;
  }
}

// Every entry of a menu and its submenus.
void CollectActions(const QList<QAction*>& actions, std::vector<QAction*>& out) {
  // Walks depth first: each action is appended before the entries of its submenu, and the
  // recursion follows menu() however deep submenus nest.
  for (QAction* a : actions) {
    out.push_back(a);
    if (a->menu()) CollectActions(a->menu()->actions(), out);
  }
}

// A caption of dashes is a separator: drawn as a line, never as the dashes themselves (a
// separator's text would be drawn beside its line).
TEST_F(FrmChartTest, DashCaptionsAreDrawnAsPlainSeparatorLines) {
  // Entry 4 of the File menu has a caption of dashes; it must have become a real separator action,
  // not merely a disabled entry as kEnabled alone would allow.
  QAction* fileSeparator = item("MnuFileItem", 4);
  ASSERT_NE(fileSeparator, nullptr);
  EXPECT_TRUE(fileSeparator->isSeparator());

  struct Window {
    const char* name;
    QMenuBar* bar;
  };
  // The editor window returned by Editor() is held to the same rule, so both menu bars go through
  // one loop.
  const Window windows[] = {{"main window", chart_->menuBar()}, {"editor", Editor().menuBar()}};
  for (const auto& w : windows) {
    std::vector<QAction*> all;
    CollectActions(w.bar->actions(), all);
    int separators = 0;
    for (QAction* a : all) {
      // Mnemonic ampersands are removed first so that a caption such as "-&-" still counts as all
      // dashes.
      const QString text = a->text().remove('&');
      if (a->isSeparator()) {
        ++separators;
        EXPECT_TRUE(text.isEmpty()) << w.name << ": separator carries \"" << text.toStdString() << "\"";
      } else {
        // An entry fails when its caption, ampersands removed, consists only of '-'; the isEmpty
        // test keeps an empty caption, where the count and the size are both zero, from being
        // flagged.
        EXPECT_FALSE(!text.isEmpty() && text.count('-') == text.size())
            << w.name << ": dashes shown as an entry";
      }
    }
    // At least one separator per menu bar is required, so the checks above cannot pass just
    // because no separator was found.
    EXPECT_GE(separators, 1) << w.name;
  }
}

// The first EnableDataMenus call brings the window to its after-import state; entries 1 to 4 of
// mnuPlot are then enabled by hand as results of that pattern would leave them, and the second
// call, a further import, must switch all four off again.
TEST_F(FrmChartTest, ImportDisablesCurvesOfThePreviousPattern) {
  chart_->EnableDataMenus();
  for (int i = 1; i <= 4; ++i) item("mnuPlot", i)->setEnabled(true);  // results of the old pattern
  chart_->EnableDataMenus();
  // Entry 0, Original, is left out on purpose: kEnabled expects it enabled after every import.
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(item("mnuPlot", i)->isEnabled()) << "mnuPlot(" << i << ")";
}

// Buttons are numbered from 1 to 10; every one must exist, be enabled and carry an icon on a
// freshly built window.
TEST_F(FrmChartTest, ToolbarHasTenButtonsNeverDisabled) {
  for (int n = 1; n <= 10; ++n) {
    QAction* b = chart_->ToolButton(n);
    ASSERT_NE(b, nullptr) << "button " << n;
    EXPECT_TRUE(b->isEnabled()) << "button " << n;
    EXPECT_FALSE(b->icon().isNull()) << "button " << n;
  }
  // Number 11 must give nullptr, so ToolButton answers an index past the last button with null.
  EXPECT_EQ(chart_->ToolButton(11), nullptr);
}

TEST_F(FrmChartTest, OpensCentredAtDesignedSizeWithTitle) {
  EXPECT_EQ(chart_->windowTitle(), QStringLiteral("X-Ray Diffraction Data Analysis"));
  EXPECT_EQ(chart_->size(), QSize(617, 431));  // 9255 x 6465 twips at 15 twips a pixel
  // EnterHintPending starts true, so the first typed annotation of a run shows its Enter hint;
  // none of the three tool states is on at start.
  EXPECT_TRUE(chart_->EnterHintPending);
  EXPECT_FALSE(chart_->ZoomMode || chart_->TextMode || chart_->Dragging);
  // Instance must already return this very window right after its construction.
  EXPECT_EQ(FrmChart::Instance(), chart_.data());
}

// One row of kFlags: which of the two shared flags, PeaksValid and ShowHkl, choosing that entry
// must clear.
struct FlagRow {
  const char* array;
  int index;
  bool clearsPeaksValid;
  bool clearsShowHkl;
};

// Choosing these entries marks the peak list invalid or drops the hkl labels before any
// dialog has done anything (the stand-in dialogs do nothing at all).
constexpr FlagRow kFlags[] = {
    {"mnuSmooth", 0, true, false},       {"mnuSmooth", 1, true, false},
    {"mnuSmooth", 2, true, false},       {"mnuSmooth", 3, true, false},
    {"mnuBackgrnd", 0, true, false},     {"mnuBackgrnd", 1, true, false},
    {"mnuAlpha2Remove", 0, true, false}, {"mnuAlpha2Remove", 1, true, false},
    {"mnuAlpha2Remove", 2, true, false}, {"mnuAlpha2Remove", 3, true, false},
    {"mnuAlpha2Remove", 4, true, false}, {"mnuPeak", 0, false, true},
    {"mnuPeak", 1, false, true},         {"mnuPeak", 2, false, true},
    {"mnuPeak", 3, false, true},         {"mnuPeak", 4, false, true},
    {"mnuCalc", 2, false, false},        {"mnuLatt", 0, false, false},
};

// The data menus are enabled first so that every entry in kFlags can be chosen.
TEST_F(FrmChartTest, MenuEntriesClearPeakFlags) {
  chart_->EnableDataMenus();
  for (const auto& row : kFlags) {
    // Both flags are set true before each row, so a clear shows as false, and the two rows
    // expecting no clear check that both stay true.
    S().PeaksValid = true;
    S().ShowHkl = true;
    choose(row.array, row.index);
    EXPECT_EQ(S().PeaksValid, !row.clearsPeaksValid) << row.array << "(" << row.index << ")";
    EXPECT_EQ(S().ShowHkl, !row.clearsShowHkl) << row.array << "(" << row.index << ")";
    closeOthers();  // the dialog is closed unused
    // Closing the dialog must not put ShowHkl back; the flag stays as the menu choice left it.
    EXPECT_EQ(S().ShowHkl, !row.clearsShowHkl) << row.array << "(" << row.index << ") after closing";
  }
}

// One row of kRecords: the entry, the object name of the window it must show, and whether that
// window becomes W().ActiveDialog.
struct RecordRow {
  const char* array;
  int index;
  const char* window;  // window shown
  bool recorded;       // becomes the active dialog
};

constexpr RecordRow kRecords[] = {
    {"mnuCalc", 0, "FrmDeriv", true},          {"mnuCalc", 1, "frmFFT", true},
    {"mnuCalc", 2, "FrmZerocal", false},       {"mnuCalc", 3, "frmDsp", false},
    {"mnuCalc", 4, "frmAberration", false},    {"mnuSmooth", 0, "frmNoise", true},
    {"mnuSmooth", 1, "FrmSmooth", true},       {"mnuSmooth", 2, "frmFilter", true},
    {"mnuSmooth", 3, "frmBinom", true},        {"mnuBackgrnd", 0, "frmBackgrnd", true},
    {"mnuAlpha2Remove", 0, "frmRachinger", true}, {"mnuAlpha2Remove", 1, "frmLadell", true},
    {"mnuAlpha2Remove", 2, "frmAlphaf", true}, {"mnuAlpha2Remove", 3, "frmAlpha2c", true},
    {"mnuAlpha2Remove", 4, "frmSingleLine", true}, {"mnuPeak", 0, "FrmPeak1", true},
    {"mnuPeak", 1, "frmPeak2", true},          {"mnuPeak", 2, "frmPeak3", true},
    {"mnuPeak", 3, "frmPeak4", true},          {"mnuLatt", 0, "frmDhklr", false},
    {"mnuLatt", 1, "frmTreor", false},         {"mnuPatt", 1, "FrmGelvan", false},
    {"mnuPatt", 2, "frmZERK", false},          {"mnuViewItem", 3, "frmZoomPara", false},
};

TEST_F(FrmChartTest, MenuEntriesOpenTheirWindowAndRecordProcessingDialogs) {
  chart_->EnableDataMenus();
  for (const auto& row : kRecords) {
    // The recorded-dialog fields are cleared before each row so that a row expecting no recording
    // cannot pass on the previous row's values.
    W().ActiveDialog = nullptr;
    W().DialogActive = false;
    choose(row.array, row.index);
    // FindOpenWindow looks the window up by the object name in the row; its caption then has to
    // equal what PlaceholderCaption gives for that same name.
    QWidget* shown = FindOpenWindow(row.window);
    ASSERT_NE(shown, nullptr) << row.window;
    EXPECT_TRUE(shown->isVisible()) << row.window;
    EXPECT_EQ(shown->windowTitle().toStdString(), PlaceholderCaption(row.window)) << row.window;
    // Recorded rows must set DialogActive and point ActiveDialog at the window just shown; for the
    // other rows both must stay cleared.
    EXPECT_EQ(W().DialogActive, row.recorded) << row.window;
    EXPECT_EQ(W().ActiveDialog.data(), row.recorded ? shown : nullptr) << row.window;
    // Every window but the main one is closed and its deletion run, so the next row starts without
    // leftovers.
    closeOthers();
  }
}

// Choosing the same entry twice must not build a second window: the number of top-level widgets
// named FrmSmooth stays one and the window found is the first one.
TEST_F(FrmChartTest, ChoosingAnOpenDialogAgainBringsTheSameWindow) {
  chart_->EnableDataMenus();
  choose("mnuSmooth", 1);
  QWidget* first = FindOpenWindow("FrmSmooth");
  choose("mnuSmooth", 1);
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("FrmSmooth")) ++count;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(FindOpenWindow("FrmSmooth"), first);
}

// The dialog is closed through its own close() and the posted deletions are run at once, so
// ActiveDialog is read after the window object itself is gone.
TEST_F(FrmChartTest, RecordedDialogClosedByItsFrameReadsAsEmpty) {
  chart_->EnableDataMenus();
  choose("mnuBackgrnd", 0);
  ASSERT_NE(W().ActiveDialog.data(), nullptr);
  W().ActiveDialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(W().DialogActive);         // the frame leaves the flag set
  EXPECT_EQ(W().ActiveDialog.data(), nullptr);  // but nothing dangles
}

// close() leaves the old window in place until its deferred deletion runs; the menu must treat it
// as closed and build a new window rather than reuse the one about to be deleted.
TEST_F(FrmChartTest, DialogClosedInTheSameEventIsLoadedAfresh) {
  chart_->EnableDataMenus();
  choose("mnuSmooth", 1);
  // Held in a QPointer so the comparison further down stays valid whether or not the old window
  // has been deleted by then.
  QPointer<QWidget> first = FindOpenWindow("FrmSmooth");
  ASSERT_NE(first.data(), nullptr);
  first->close();  // its deletion waits for the event loop
  // The closed window must already be invisible to FindOpenWindow before its deletion, which is
  // what makes the next choice load a fresh one.
  EXPECT_EQ(FindOpenWindow("FrmSmooth"), nullptr);
  choose("mnuSmooth", 1);
  QWidget* second = FindOpenWindow("FrmSmooth");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.data());
  EXPECT_TRUE(second->isVisible());
  // The new window, not the closed one, becomes the recorded dialog.
  EXPECT_EQ(W().ActiveDialog.data(), second);
}

// One row of kPrompts: the entry, the message box text it must raise, and the text it must leave
// in Label1 of the zoom window.
struct PromptRow {
  const char* array;
  int index;
  const char* message;
  const char* prompt;
};

constexpr PromptRow kPrompts[] = {
    {"mnuBackgrnd", 1, "Using Zoom tool to enlarge the plot first!.", "Select set-background from Task menu!"},
    {"mnuPeak", 4, "Zoom the plot first to pick peaks please!", "Select Pick Peaks from Task menu please!"},
};

TEST_F(FrmChartTest, ManualEntriesShowMessageAndLeavePromptInHiddenZoomWindow) {
  chart_->EnableDataMenus();
  for (const auto& row : kPrompts) {
    // Messages are cleared per row so prompts() holds only this row's text, and DialogActive is
    // cleared so the last check shows whether the entry recorded anything.
    seams_->messages.clear();
    W().DialogActive = false;
    choose(row.array, row.index);
    ASSERT_EQ(seams_->prompts(), std::vector<std::string>{row.message}) << row.array;
    // The message box must offer only an OK button and carry the program's title.
    EXPECT_EQ(seams_->messages[0].buttons, platform::vbOKOnly);
    EXPECT_EQ(seams_->messages[0].title, platform::kProgramTitle);
    // The entry creates the zoom window but leaves it hidden; it is found by name and its Label1
    // must hold the follow-up prompt.
    QWidget* zoom = FindOpenWindow("frmZoom");
    ASSERT_NE(zoom, nullptr) << row.array;
    EXPECT_FALSE(zoom->isVisible()) << "the zoom window is shown only by a zoom";
    auto* label = zoom->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), row.prompt);
    EXPECT_FALSE(W().DialogActive) << "nothing is recorded";
  }
}

TEST_F(FrmChartTest, ViewPlotShowsOneCurveAndDropsPeakTicks) {
  // kTags[i] is the plot tag expected after choosing mnuPlot entry i, so entry 0 selects "Yint"
  // and entry 4 "YYK".
  constexpr const char* kTags[5] = {"Yint", "YYS", "YYR", "YYC", "YYK"};
  chart_->EnableDataMenus();
  // All five entries are enabled by hand because an import leaves entries 1 to 4 disabled.
  for (int i = 0; i < 5; ++i) item("mnuPlot", i)->setEnabled(true);
  for (int i = 0; i < 5; ++i) {
    // Each value starts opposite to the expected outcome (tag "TS", peaks valid, not a single
    // plot), so every change the choice makes shows.
    S().PlotTag = "TS";
    S().PeaksValid = true;
    S().SinglePlot = false;
    choose("mnuPlot", i);
    EXPECT_EQ(S().PlotTag, kTags[i]);
    EXPECT_FALSE(S().PeaksValid) << kTags[i];
    EXPECT_TRUE(S().SinglePlot) << kTags[i];
  }
}

TEST_F(FrmChartTest, ViewPlotOriginalAfterDerivativeUsesTheOrdinaryAxis) {
  // Ten points of a small ramp; the derivative was on show on the signed axis.
  State& s = S();
  // Ten points: x runs from 20.5 to 25.0 in steps of 0.5 and y from 110 to 200 in steps of 10, so
  // YMax 200 is the last point's value.
  s.Npts = 10;
  for (int i = 1; i <= 10; ++i) {
    s.XX(i) = 20.0f + 0.5f * static_cast<float>(i);
    s.Yint(i) = 100.0f + 10.0f * static_cast<float>(i);
  }
  s.YMax = 200.0f;
  // The derivative's tag together with SignedAxis describes the plot on show before the choice.
  s.PlotTag = "YYD";
  s.SignedAxis = true;
  chart_->EnableDataMenus();
  // Shown so that Picture1 has a real size to draw on.
  chart_->show();
  choose("mnuPlot", 0);
  EXPECT_EQ(s.PlotTag, "Yint");
  EXPECT_FALSE(s.SignedAxis) << "the tag is set before the curve is drawn";
  // A nonzero PlotXScale is taken as proof that a drawing set the plot transform.
  EXPECT_NE(s.PlotXScale, 0.0f) << "the curve was drawn on Picture1";
  EXPECT_TRUE(seams_->messages.empty());
}

TEST_F(FrmChartTest, FileOpenLoadsTheChosenTextIntoTheEditor) {
  TempDir dir;
  const std::string name = dir.file("notes.txt");
  {
    // Binary mode so the CRLF line ends reach the file exactly as written.
    std::ofstream out(name, std::ios::binary);
    out << "first line\r\nsecond line\r\n";
  }
  chart_->EnableDataMenus();
  // A cancelled dialog changes nothing.
  S().CurrentFileName = "scan.raw";
  // With no answer queued the dialog counts as cancelled; it must still be recorded as an open
  // dialog with its filter.
  choose("MnuFileItem", 1);
  ASSERT_EQ(seams_->fileDialogs.size(), 1u);
  EXPECT_FALSE(seams_->fileDialogs[0].save);
  EXPECT_EQ(seams_->fileDialogs[0].filter, "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Dat Files (*.dat)|*.dat");
  EXPECT_EQ(seams_->fileDialogs[0].filterIndex, 2);
  EXPECT_EQ(S().CurrentFileName, "scan.raw");

  // The queued answer names the file written above.
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{name, 2});
  choose("MnuFileItem", 1);
  EXPECT_EQ(S().CurrentFileName, name);
  // LoadedEditor gives the editor holding the loaded text; it must be shown and contain the file's
  // second line.
  frmEditor* editor = LoadedEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_NE(editor->Text().find("second line"), std::string::npos);
  EXPECT_TRUE(seams_->messages.empty());
}

// A file that cannot be read still brings the editor up, with its previous text.
TEST_F(FrmChartTest, FileOpenShowsTheEditorAlsoWhenTheFileCannotBeRead) {
  TempDir dir;
  // The editor is filled and hidden first, so the test can see both that it is shown again and
  // that its earlier text is kept.
  ShowInEditor("earlier text", "Earlier");
  LoadedEditor()->hide();
  chart_->EnableDataMenus();
  seams_->fileAnswers.push_back(platform::FileDialogAnswer{dir.file("missing.txt"), 2});
  choose("MnuFileItem", 1);
  // Exactly one message box, with the read-error text.
  EXPECT_EQ(seams_->prompts(),
            std::vector<std::string>{"Error encountered while trying to open file, please check!"});
  ASSERT_NE(LoadedEditor(), nullptr);
  EXPECT_TRUE(LoadedEditor()->isVisible());
  EXPECT_EQ(LoadedEditor()->Text(), "earlier text");
}

// Text typed into the editor is offered for saving before File > Open replaces it.
TEST_F(FrmChartTest, FileOpenAsksBeforeItReplacesTextTypedIntoTheEditor) {
  TempDir dir;
  const std::string name = dir.file("notes.txt");
  {
    std::ofstream out(name, std::ios::binary);
    out << "from disk";
  }
  chart_->EnableDataMenus();
  struct Row {
    const char* what;
    int answer;
    const char* textAfter;
  };
  const Row rows[] = {
      {"cancel keeps the typed text", platform::vbCancel, "listing typed"},
      {"no opens the file", platform::vbNo, "from disk"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts by putting a fresh listing into the editor.
    ShowInEditor("listing", "Peak list");
    // Text is appended through a QTextCursor as typing would do, which sets the document's
    // modified mark that makes File > Open ask before replacing.
    QTextCursor cursor(LoadedEditor()->txtEdit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" typed"));
    seams_->messages.clear();
    // The queued reply answers the unsaved-edits question: Cancel must keep the typed text, No
    // discards it and loads the file.
    seams_->messageAnswers = {row.answer};
    seams_->fileAnswers.push_back(platform::FileDialogAnswer{name, 2});
    choose("MnuFileItem", 1);
    EXPECT_EQ(seams_->prompts(), std::vector<std::string>{kUnsavedEdits});
    ASSERT_NE(LoadedEditor(), nullptr);
    EXPECT_EQ(LoadedEditor()->Text(), row.textAfter);
    // Any file answer this row left unused is dropped and the modified mark is reset, so the next
    // row starts from the same state.
    seams_->fileAnswers.clear();
    LoadedEditor()->txtEdit->document()->setModified(false);
  }
}

TEST_F(FrmChartTest, ExitEndsAtOnceThroughTheExitSeam) {
  choose("MnuFileItem", 7);
  // Exit must reach the exit seam exactly once, with code 0, and ask nothing first.
  EXPECT_EQ(seams_->exits, std::vector<int>{0});
  EXPECT_TRUE(seams_->messages.empty());
}

TEST_F(FrmChartTest, InstanceIsEmptyOnceTheMainWindowIsClosed) {
  chart_->show();
  // Closing the shown window must delete it once the posted deletions run, so the fixture's
  // QPointer reads null and TearDown's delete then gets a null pointer, which does nothing.
  chart_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(chart_.data(), nullptr);
  EXPECT_EQ(FrmChart::Instance(), nullptr);
}

// ToolRow: the buttons clicked in order and the tool states expected afterwards.
struct ToolRow {
  const char* name;
  std::vector<int> clicks;  // button numbers in order
  bool zoomMode;
  bool textMode;
  bool readoutOn;
  int pressed;  // button left pressed, 0 for none
};

TEST_F(FrmChartTest, ToolbarSwitchesTheTools) {
  // For example, clicking 3 then 8 must leave the text tool on, zoom off and only button 8
  // pressed.
  const ToolRow rows[] = {
      {"zoom on", {3}, true, false, false, 3},
      {"zoom on and off", {3, 3}, false, false, false, 0},
      {"text tool ends zoom", {3, 8}, false, true, false, 8},
      {"text tool on and off", {8, 8}, false, false, false, 0},
      {"read-out ends text tool", {8, 9}, false, false, true, 9},
      {"zoom hides read-out", {9, 3}, true, false, false, 3},
      {"read-out on and off", {9, 9}, false, false, false, 0},
  };
  for (const auto& row : rows) {
    // Each row starts with no tool on, the read-out label disabled and no button checked, so the
    // rows do not depend on each other.
    chart_->ZoomMode = chart_->TextMode = false;
    chart_->lblshowxy()->setEnabled(false);
    for (int n = 1; n <= 10; ++n) chart_->ToolButton(n)->setChecked(false);
    for (int n : row.clicks) chart_->ToolButton(n)->trigger();
    EXPECT_EQ(chart_->ZoomMode, row.zoomMode) << row.name;
    EXPECT_EQ(chart_->TextMode, row.textMode) << row.name;
    EXPECT_EQ(chart_->lblshowxy()->isEnabled(), row.readoutOn) << row.name;
    // Exactly the button named in pressed must be checked, and none when pressed is 0.
    for (int n = 1; n <= 10; ++n)
      EXPECT_EQ(chart_->ToolButton(n)->isChecked(), n == row.pressed) << row.name << ", button " << n;
  }
}

TEST_F(FrmChartTest, ToolbarImportPopsUpTheImportMenu) {
  // Shown first so the pop-up menu has a window to open from; it is hidden again below so no
  // pop-up stays open into TearDown.
  chart_->show();
  chart_->ToolButton(1)->trigger();
  QMenu* menu = chart_->Menu("mnuDataMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

TEST_F(FrmChartTest, ToolbarWindowsOpenWithoutBeingRecorded) {
  // Button numbers with the object names of the windows they open; unlike some of the same windows
  // opened through the menus, none may be recorded as the active dialog.
  const std::pair<int, const char*> rows[] = {
      {2, "frmEditor"}, {4, "frmNoise"}, {5, "frmBackgrnd"}, {6, "frmAlpha2c"}, {7, "frmPeak2"}};
  for (const auto& [number, window] : rows) {
    chart_->ToolButton(number)->trigger();
    QWidget* shown = FindOpenWindow(window);
    ASSERT_NE(shown, nullptr) << window;
    EXPECT_TRUE(shown->isVisible()) << window;
    EXPECT_FALSE(W().DialogActive) << window;
    EXPECT_EQ(W().ActiveDialog.data(), nullptr) << window;
    closeOthers();
  }
}

}  // namespace
}  // namespace kestrel::testing
