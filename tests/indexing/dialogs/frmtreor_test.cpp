// The Treor90 window: input file from the peak list in the program's or the user's data folder,
// the refusals of the Start menu, the built-in run of the current file with its reports in the
// editor, and the external program through the seam.
#include "indexing/dialogs/frmtreor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "indexing/ndxfile.h"  // AddControlCard
#include "indexing/treor.h"
#include "korvex/windows.h"  // RegisterWindows
#include "lattice/dialogs/frmdhklr.h"
#include "platform/startprogram.h"
#include "platform/textio.h"
#include "support/scripted_seams.h"
#include "workspace/frmeditor.h"
#include "workspace/openers.h"  // FindOpenWindow
#include "store/state.h"

namespace kestrel::indexing {
namespace {

namespace fs = std::filesystem;
using kestrel::testing::ScriptedSeams;
using kestrel::testing::TempDir;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Text(QPlainTextEdit* box) { return box->toPlainText().toLatin1().toStdString(); }

// A small job: rock salt, a = 5.640 A, in 2theta (Cu K-alpha1), with the window's default card.
std::string Job(const std::string& title) {
  std::string text = title + "\r\n27.368\r\n31.703\r\n45.449\r\n53.869\r\n56.476\r\n66.227\r\n";
  AddControlCard(text, false);
  return text;
}

// A temporary folder that is the program's folder and the current directory.
class TreorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    previous_ = fs::current_path();
    seams_.programFolder = dir_.path();
    fs::current_path(dir_.path());
    savedStarter_ = platform::programStarter();
    platform::programStarter() = [this](const std::string& program, const std::string& folder) {
      programsStarted.emplace_back(program, folder);
      return programStarts;
    };
    RegisterWindows();  // the lattice window that receives an accepted cell
    window_ = std::make_unique<frmTreor>();
  }
  void TearDown() override {
    platform::programStarter() = savedStarter_;
    window_.reset();
    while (QWidget* lattice = FindOpenWindow("frmDhklr")) delete lattice;
    delete LoadedEditor();
    fs::current_path(previous_);
  }
  void Peaks(int count) {
    State& s = S();
    s.PatternTitle = "NaCl powder";
    s.PeakCount = static_cast<int16_t>(count);
    const double twoTheta[] = {27.368, 31.703, 45.449, 53.869, 56.476, 66.227, 73.067, 75.293, 83.978};
    for (int i = 1; i <= count; ++i) {
      s.PeakPos(i) = static_cast<float>(i <= 9 ? twoTheta[i - 1] : 84.0 + i);
      s.PeakHeight(i) = static_cast<float>(100 + i);
    }
  }
  QAction* Item(const char* name, int index) {
    for (QAction* a : window_->findChildren<QAction*>(QString::fromLatin1(name)))
      if (a->property("Index").toInt() == index) return a;
    return nullptr;
  }

  ScriptedSeams seams_;
  // Programs started, as (program, working folder); the start succeeds unless told otherwise.
  std::vector<std::pair<std::string, std::string>> programsStarted;
  bool programStarts = true;
  platform::ProgramStarter savedStarter_;
  TempDir dir_;
  fs::path previous_;
  std::unique_ptr<frmTreor> window_;
};

TEST_F(TreorWindow, CaptionMenusAndTextBox) {
  EXPECT_EQ(window_->windowTitle(), "Treor90");
  ASSERT_NE(window_->findChild<QPlainTextEdit*>("txtEdit"), nullptr);
  for (int i : {0, 1, 2, 4}) EXPECT_NE(Item("mnuFile", i), nullptr) << i;
  EXPECT_EQ(Item("mnuFile", 0)->text(), "&Use Current Peaks");
  EXPECT_EQ(Item("mnuFile", 2)->text(), "&Manual Input ");
  for (int i : {1, 2}) EXPECT_NE(Item("mnuIndex", i), nullptr) << i;
  EXPECT_EQ(window_->CardCrLf, "\r\n");
}

TEST_F(TreorWindow, RefusalsBeforeAnyInput) {
  Item("mnuFile", 0)->trigger();  // no peak search yet
  Item("mnuIndex", 1)->trigger();
  Item("mnuIndex", 2)->trigger();
  EXPECT_EQ(seams_.prompts(), (std::vector<std::string>{"Please do peak search first! ",
                                                        "No data file or new data file not saved!",
                                                        "No data file or new data file not saved!"}));
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(TreorWindow, UseCurrentPeaksWritesTheInputFile) {
  Peaks(55);
  Item("mnuFile", 0)->trigger();
  // Characters L-8 .. L-1 of "NaCl powder", in the program's folder, where a file can be made.
  const std::string name = dir_.file("Cl powde.ndx");
  EXPECT_EQ(window_->InputName, name);
  EXPECT_EQ(S().CurrentFileName, name);
  EXPECT_EQ(Text(window_->txtEdit), "   Input File Name= " + name + "\n");  // where the file went
  const auto bytes = platform::ReadFileBytes(name);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(0, 13), "NaCl powder\r\n");
  EXPECT_NE(bytes->find("          27.368        721\r\n"), std::string::npos);  // 101 * 1000 / 140
  EXPECT_NE(bytes->find("\r\nEND*\r\n"), std::string::npos);
  EXPECT_EQ(Editor().Caption(), "Text Editor: " + name);
  EXPECT_TRUE(seams_.messages.empty());
}

// A program folder where no file can be made (an installed program) sends the input file and
// its reports to the user's data folder, made on first use, and the window says so.
TEST_F(TreorWindow, UseCurrentPeaksWithoutAWritableProgramFolderUsesTheUserDataFolder) {
  const std::string dataHome = dir_.file("data");
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string previous = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  seams_.programFolder = dir_.file("no-such-program-folder");
  Peaks(9);
  Item("mnuFile", 0)->trigger();
  const std::string name = dataHome + "/kestrel/Cl powde.ndx";
  EXPECT_EQ(window_->InputName, name);
  EXPECT_EQ(S().CurrentFileName, name);
  EXPECT_TRUE(fs::is_regular_file(name));
  EXPECT_EQ(Text(window_->txtEdit), "   Input File Name= " + name + "\n");
  Item("mnuIndex", 1)->trigger();
  EXPECT_TRUE(fs::is_regular_file(dataHome + "/kestrel/Cl powde.OUT"));
  EXPECT_TRUE(fs::is_regular_file(dataHome + "/kestrel/Cl powde.CDS"));
  EXPECT_FALSE(fs::exists(dir_.file("Cl powde.ndx")));
  if (saved) ::setenv("XDG_DATA_HOME", previous.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(TreorWindow, BuiltInRunShowsTheFullReportInTheEditor) {
  Peaks(9);
  Item("mnuFile", 0)->trigger();
  Item("mnuIndex", 1)->trigger();
  const std::string full = dir_.file("Cl powde.OUT");
  EXPECT_EQ(window_->FullReportName, full);
  EXPECT_EQ(window_->CondensedName, dir_.file("Cl powde.CDS"));
  EXPECT_TRUE(fs::exists(full));
  EXPECT_TRUE(fs::exists(dir_.file("Cl powde.CDS")));
  EXPECT_EQ(Editor().Caption(), "Text Editor " + full);
  EXPECT_NE(Text(Editor().txtEdit).find("STOP LIMITS"), std::string::npos);
  EXPECT_NE(Text(window_->txtEdit).find("TREOR90"), std::string::npos);
  EXPECT_NE(Text(window_->txtEdit).find("CUBIC TEST"), std::string::npos);
  // Progress lines wider than the box are shown from their first column.
  window_->resize(300, 200);
  QApplication::processEvents();
  Item("mnuIndex", 1)->trigger();
  ASSERT_GT(window_->txtEdit->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(window_->txtEdit->horizontalScrollBar()->value(), 0);
}

TEST_F(TreorWindow, AcceptedCellAppearsInTheLatticeWindow) {
  Peaks(9);  // rock salt, a = 5.640 A
  Item("mnuFile", 0)->trigger();
  Item("mnuIndex", 1)->trigger();
  EXPECT_NE(Text(window_->txtEdit).find(" ***** YOU HAVE GOT AN INTERESTING RESULT !!"), std::string::npos);
  auto* lattice = qobject_cast<lattice::frmDhklr*>(FindOpenWindow("frmDhklr"));
  ASSERT_NE(lattice, nullptr);
  EXPECT_TRUE(lattice->isVisible());
  EXPECT_EQ(lattice->CmbClass->currentText(), "Cubic");
  const double a = lattice->Txta->text().toDouble();
  EXPECT_NEAR(a, 5.640, 0.003);
  EXPECT_EQ(lattice->Txtb->text(), lattice->Txta->text());
  EXPECT_EQ(lattice->TxtGama->text(), "90.000000");
  EXPECT_EQ(lattice->txtName->text(), "NaCl powder");
  EXPECT_EQ(lattice->SampleName, "NaCl powder");
}

TEST_F(TreorWindow, OpenOldDataFileSetsTheInput) {
  const std::string old = dir_.file("old.ndx");
  WriteFile(old, "T\r\n0.01\r\n\r\nEND*\r\n");
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{old, 3});
  Item("mnuFile", 1)->trigger();
  ASSERT_EQ(seams_.fileDialogs.size(), 1u);
  EXPECT_EQ(seams_.fileDialogs[0].filterIndex, 3);
  EXPECT_EQ(window_->InputName, old);
  EXPECT_EQ(S().CurrentFileName, old);
  Item("mnuFile", 1)->trigger();  // cancelled: nothing changes
  EXPECT_EQ(window_->InputName, old);
  EXPECT_EQ(S().CurrentFileName, old);
}

// Start runs the program's current file, whichever command made it current last: the window's
// own File entries, or the editor's Open and Save As.
TEST_F(TreorWindow, StartRunsTheCurrentFile) {
  const std::string old = dir_.file("old.ndx");
  WriteFile(old, Job("OLD"));
  const std::string other = dir_.file("other.ndx");
  WriteFile(other, Job("OTHER"));
  const std::string typed = dir_.file("typed.ndx");
  const struct {
    const char* name;
    std::function<void()> choose;
    std::string runs, title;
  } steps[] = {
      {"Open Old Data File",
       [&] {
         seams_.fileAnswers.push_back(platform::FileDialogAnswer{old, 3});
         Item("mnuFile", 1)->trigger();
       },
       old, "OLD"},
      {"the editor's Open",
       [&] {
         seams_.fileAnswers.push_back(platform::FileDialogAnswer{other, 3});
         Editor().MnuFileItem_Click(1);
       },
       other, "OTHER"},
      {"Manual Input saved with the editor's Save As",
       [&] {
         Item("mnuFile", 2)->trigger();
         Editor().SetText(Job("TYPED"));
         seams_.fileAnswers.push_back(platform::FileDialogAnswer{typed, 1});
         Editor().MnuFileItem_Click(2);
       },
       typed, "TYPED"},
  };
  for (const auto& step : steps) {
    step.choose();
    Item("mnuIndex", 1)->trigger();
    EXPECT_EQ(window_->InputName, step.runs) << step.name;
    const std::string full = step.runs.substr(0, step.runs.size() - 3) + "OUT";
    EXPECT_EQ(window_->FullReportName, full) << step.name;
    const auto report = platform::ReadFileBytes(full);
    ASSERT_TRUE(report) << step.name;
    EXPECT_NE(report->find("\r\n    " + step.title + "\r\n"), std::string::npos) << step.name;
  }
}

// A folder whose name is not plain ASCII is shown as the file system spells it, in the
// editor's caption after opening the input and after the run.
TEST_F(TreorWindow, CaptionsShowAFolderNameOutsideAscii) {
  const std::string folder = dir_.file("Pr\xC3\xBC" "f.v2");  // "Prüf.v2" in UTF-8
  fs::create_directory(folder);
  const std::string input = folder + "/job.ndx";
  WriteFile(input, Job("NACL"));
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{input, 3});
  Item("mnuFile", 1)->trigger();
  EXPECT_EQ(Editor().windowTitle().toStdString(), "Text Editor: " + input);
  Item("mnuIndex", 1)->trigger();
  const std::string full = folder + "/job.OUT";
  ASSERT_TRUE(fs::exists(full));
  EXPECT_EQ(Editor().windowTitle().toStdString(), "Text Editor " + full);
}

// Changes typed into the editor's copy of the input file are not lost when a run starts: the
// user saves them first, runs the file as it is on disk, or cancels the run.
TEST_F(TreorWindow, EditedInputInTheEditorIsSavedOrKeptBeforeARun) {
  struct Case {
    int answer;
    bool saved;  // the file holds the edit
    bool ran;    // the reports were written
  };
  for (const Case& c : {Case{platform::vbYes, true, true}, Case{platform::vbNo, false, true},
                        Case{platform::vbCancel, false, false}}) {
    SCOPED_TRACE(c.answer);
    for (const char* name : {"Cl powde.ndx", "Cl powde.OUT"}) fs::remove(dir_.file(name));
    Peaks(9);
    Item("mnuFile", 0)->trigger();
    const std::string input = window_->InputName;
    const std::string before = *platform::ReadFileBytes(input);
    seams_.messages.clear();
    QTextCursor cursor(Editor().txtEdit->document());
    cursor.insertText(QStringLiteral("Edited "));  // typed at the start of the title line
    seams_.messageAnswers.push_back(c.answer);
    Item("mnuIndex", 1)->trigger();
    ASSERT_FALSE(seams_.prompts().empty());
    EXPECT_EQ(seams_.prompts().front(), kUnsavedEdits);
    const std::string after = *platform::ReadFileBytes(input);
    EXPECT_EQ(after.rfind("Edited NaCl powder\r\n", 0) == 0, c.saved);
    if (!c.saved) {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(fs::exists(dir_.file("Cl powde.OUT")), c.ran);
    if (c.saved) {
      EXPECT_NE(Text(Editor().txtEdit).find("Edited NaCl powder"), std::string::npos);  // the report
    }
    if (!c.ran) {
      EXPECT_EQ(Text(Editor().txtEdit).rfind("Edited NaCl powder\n", 0), 0u);  // still the edit
    }
  }
  // A file read into the box afresh has no changes: the run starts at once.
  const std::string copy = dir_.file("copy.ndx");
  fs::copy_file(dir_.file("Cl powde.ndx"), copy);
  seams_.messageAnswers.push_back(platform::vbNo);  // the cancelled edit is given up
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{copy, 3});
  Item("mnuFile", 1)->trigger();
  ASSERT_EQ(window_->InputName, copy);
  seams_.messages.clear();
  Item("mnuIndex", 1)->trigger();
  EXPECT_TRUE(seams_.messages.empty());
  EXPECT_TRUE(fs::exists(dir_.file("copy.OUT")));
}

// An input typed into the editor over another text (Manual Input) and not saved: Start asks
// the editor's question first; Yes saves it through Save As and runs the file just saved, No
// runs the current file as before, Cancel runs nothing.
TEST_F(TreorWindow, StartAsksBeforeRunningAnotherFileThanTheTypedInput) {
  struct Case {
    int answer;
    const char* runs;  // the input that ran, nullptr for none
  };
  const std::string typed = dir_.file("typed.ndx");
  for (const Case& c : {Case{platform::vbYes, "typed.ndx"}, Case{platform::vbNo, "Cl powde.ndx"},
                        Case{platform::vbCancel, nullptr}}) {
    SCOPED_TRACE(c.answer);
    Peaks(9);
    Item("mnuFile", 0)->trigger();
    Item("mnuIndex", 1)->trigger();  // the editor now shows the report
    for (const char* name : {"Cl powde.OUT", "typed.ndx", "typed.OUT"}) fs::remove(dir_.file(name));
    Item("mnuFile", 2)->trigger();
    QTextCursor all(Editor().txtEdit->document());
    all.select(QTextCursor::Document);
    all.insertText(QString::fromLatin1(Job("TYPED")).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    seams_.messages.clear();
    seams_.messageAnswers = {c.answer};
    seams_.fileAnswers.push_back(platform::FileDialogAnswer{typed, 1});  // Save As, on Yes

    Item("mnuIndex", 1)->trigger();

    ASSERT_FALSE(seams_.prompts().empty());
    EXPECT_EQ(seams_.prompts().front(), kUnsavedEdits);
    EXPECT_EQ(fs::exists(typed), c.answer == platform::vbYes);
    if (c.runs) {
      const std::string input = dir_.file(c.runs);
      EXPECT_EQ(window_->InputName, input);
      const auto report = platform::ReadFileBytes(input.substr(0, input.size() - 3) + "OUT");
      ASSERT_TRUE(report);
      EXPECT_NE(report->find(c.answer == platform::vbYes ? "\r\n    TYPED\r\n" : "\r\n    NaCl powder\r\n"),
                std::string::npos);
    } else {
      EXPECT_FALSE(fs::exists(dir_.file("Cl powde.OUT")));
      EXPECT_EQ(Text(Editor().txtEdit).rfind("TYPED\n", 0), 0u);  // still the typed input
    }
    seams_.fileAnswers.clear();
    delete LoadedEditor();
  }
}

// A Save As that fails (its folder is a file) keeps the edited text unsaved under the name it
// had, says which file and why, and Start still offers to save the edit before it runs.
TEST_F(TreorWindow, FailedSaveKeepsTheEditUnsavedUnderItsName) {
  const std::string zn = dir_.file("Zn.ndx");
  WriteFile(zn, Job("ZN"));
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{zn, 3});
  Item("mnuFile", 1)->trigger();
  QTextCursor(Editor().txtEdit->document()).insertText(QStringLiteral("Edited "));
  const std::string target = zn + "/copy.ndx";
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{target, 1});
  seams_.messages.clear();
  Editor().MnuFileItem_Click(2);  // Save As
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Error occurred while trying to close file, please retry.\r" +
                                                       target + ": Not a directory"});
  EXPECT_EQ(Editor().Caption(), "Text Editor: " + zn);
  EXPECT_EQ(S().CurrentFileName, zn);
  EXPECT_TRUE(Editor().ShowsChangedFile(zn));

  seams_.messages.clear();
  seams_.messageAnswers = {platform::vbCancel};
  Item("mnuIndex", 1)->trigger();
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{kUnsavedEdits});
  EXPECT_FALSE(fs::exists(dir_.file("Zn.OUT")));
  EXPECT_EQ(Text(Editor().txtEdit).rfind("Edited ZN\n", 0), 0u);
  EXPECT_EQ(*platform::ReadFileBytes(zn), Job("ZN"));
}

// The editor holds only the first 32768 bytes of a longer input file: writing the box back
// would cut the file, so a Yes saves the text through Save As, which names another file, and
// the file stays whole.
TEST_F(TreorWindow, InputLongerThanTheEditorHoldsIsNotWrittenBack) {
  const std::string input = dir_.file("long.ndx");
  std::string job = "LONG\r\n";
  while (job.size() < 40000) job += "          27.368        100\r\n";
  job += "\r\nEND*\r\n";
  WriteFile(input, job);
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{input, 3});
  Item("mnuFile", 1)->trigger();
  ASSERT_EQ(window_->InputName, input);
  QTextCursor(Editor().txtEdit->document()).insertText(QStringLiteral("Edited "));
  seams_.messages.clear();
  seams_.fileDialogs.clear();
  seams_.messageAnswers = {platform::vbYes};
  Item("mnuIndex", 1)->trigger();  // the Save As is cancelled: nothing runs
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{kUnsavedEdits});
  EXPECT_EQ(seams_.fileDialogs.size(), 1u) << "Save As, not a write-back";
  const std::string after = *platform::ReadFileBytes(input);
  EXPECT_TRUE(after == job) << after.size() << " bytes instead of " << job.size();
}

TEST_F(TreorWindow, ReportOverTheInputIsRefused) {
  const std::string input = dir_.file("job.OUT");
  WriteFile(input, "T\r\n0.01\r\n\r\nEND*\r\n");
  window_->InputName = input;
  S().CurrentFileName = input;
  Item("mnuIndex", 1)->trigger();
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Report would overwrite the input file!"});
  EXPECT_EQ(*platform::ReadFileBytes(input), "T\r\n0.01\r\n\r\nEND*\r\n");
}

class ExternalProgram : public TreorWindow {
 protected:
  void SetUp() override {
    TreorWindow::SetUp();
    fs::create_directory(dir_.file("data"));
    input_ = dir_.file("data/quartz.ndx");
    WriteFile(input_, "QUARTZ\r\n20.86\r\n\r\nEND*\r\n");
    window_->InputName = input_;
    S().CurrentFileName = input_;
  }
  std::string input_;
};

TEST_F(ExternalProgram, MissingProgram) {
  Item("mnuIndex", 2)->trigger();
  EXPECT_EQ(seams_.prompts(), std::vector<std::string>{"Treor90.exe is not in the application directory!"});
  EXPECT_TRUE(programsStarted.empty());
}

TEST_F(ExternalProgram, CopiesTheInputFileAndStartsTheProgram) {
  WriteFile(dir_.file("treor90.exe"), "");
  Editor().SetText("only what the editor shows");
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{dir_.file("quartz.ndx"), 1});
  Item("mnuIndex", 2)->trigger();
  ASSERT_EQ(seams_.fileDialogs.size(), 1u);
  EXPECT_EQ(seams_.fileDialogs[0].initDir, dir_.path());
  EXPECT_EQ(seams_.fileDialogs[0].fileName, dir_.file("quartz.ndx"));
  // The copy holds the file on disk, not the editor's text.
  EXPECT_EQ(*platform::ReadFileBytes(dir_.file("quartz.ndx")), "QUARTZ\r\n20.86\r\n\r\nEND*\r\n");
  ASSERT_EQ(programsStarted.size(), 1u);
  EXPECT_EQ(programsStarted[0].first, dir_.file("treor90.exe"));
  EXPECT_EQ(programsStarted[0].second, dir_.path());
  EXPECT_EQ(Text(window_->txtEdit),
            "   Input File Name= quartz.ndx\n   Output File Name= quartz.OUT\n"
            "   Condensed File Name= quartz.CDS\n");
  EXPECT_EQ(seams_.prompts().back(), "Open " + dir_.file("quartz.OUT") +
                                         " or .CDS file to check the index result when Treor90(F) finish!");
  EXPECT_EQ(window_->InputName, input_);
}

TEST_F(ExternalProgram, DeclinedOverwriteOrFailedStart) {
  WriteFile(dir_.file("treor90.exe"), "");
  WriteFile(dir_.file("quartz.ndx"), "older");
  seams_.fileAnswers.push_back(platform::FileDialogAnswer{dir_.file("quartz.ndx"), 1});
  seams_.messageAnswers.push_back(platform::vbNo);
  Item("mnuIndex", 2)->trigger();
  EXPECT_EQ(seams_.prompts().back(), "Input file not written: indexing not started.");
  EXPECT_TRUE(programsStarted.empty());
  EXPECT_EQ(*platform::ReadFileBytes(dir_.file("quartz.ndx")), "older");

  programStarts = false;
  S().CurrentFileName = dir_.file("quartz.ndx");  // already in the program's folder: no copy
  Item("mnuIndex", 2)->trigger();
  EXPECT_EQ(seams_.prompts().back(), "Cannot start treor90.exe!");
  EXPECT_EQ(programsStarted.size(), 1u);
}

}  // namespace
}  // namespace kestrel::indexing
