// The calculator front-end dialog: the deck in the editor, both stages run from the libraries
// in the program's folder, the listing in the editor, and the messages of what is missing.
#include "korvex/windows.h"
#include "lattice/dialogs/frmzerk.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/textio.h"  // ReadFileBytes
#include "support/file_size_limit.h"
#include "support/scripted_seams.h"
#include "workspace/frmeditor.h"
#include "workspace/openers.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel::lattice {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::ScriptedSeams;
using testing::TempDir;

// Rock salt from its space-group symbol, Cu radiation, theta 5 to 60 degrees (cards in the
// deck's fixed columns).
const std::string kNaClDeck =
    "TI    NACL FROM ITS SPACE GROUP\r\n"
    "CE             5.6402\r\n"
    "SP    F M 3 M\r\n"
    "CO        CU             5   60   1    \r\n"
    "AT     NA  N1       0       0       0   100     \r\n"
    "AT     CL  C1     1/2     1/2     1/2    80     \r\n"
    "EN\r\n"
    "FI\r\n";

const std::string kBuiltLibraries = KESTREL_BINARY_DIR "/bin/";

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A temporary folder that is both the program's folder and the current directory.
class CalculatorDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetState();
    ResetWindowState();
    previous_ = fs::current_path();
    seams_.programFolder = dir_.path();
    fs::current_path(dir_.path());
    dialog_ = std::make_unique<frmZERK>();
  }
  void TearDown() override {
    dialog_.reset();
    delete LoadedEditor();
    fs::current_path(previous_);
  }
  void LinkLibrary(const std::string& linkName, const std::string& builtName) {
    fs::create_symlink(kBuiltLibraries + builtName, dir_.file(linkName));
  }
  void LinkBothLibraries() {
    LinkLibrary(kStage1Library, kStage1Library);
    LinkLibrary(kStage2Library, kStage2Library);
  }
  std::string EditorText() { return Editor().txtEdit->toPlainText().toLatin1().toStdString(); }

  ScriptedSeams seams_;
  TempDir dir_;
  fs::path previous_;
  std::unique_ptr<frmZERK> dialog_;
};

TEST_F(CalculatorDialog, LoadsWithStartDisabledEvenWhenTheDeckExists) {
  WriteFile(dir_.file("Zerk.dat"), kNaClDeck);
  frmZERK dialog;
  EXPECT_EQ(dialog.windowTitle(), "ZERK");
  EXPECT_EQ(dialog.objectName(), "frmZERK");
  ASSERT_NE(dialog.findChild<QPushButton*>("CmdEditZerk"), nullptr);
  ASSERT_NE(dialog.findChild<QPushButton*>("CmdZerk"), nullptr);
  EXPECT_EQ(dialog.CmdEditZerk->text(), "Edit Zerk.dat");
  EXPECT_EQ(dialog.CmdZerk->text(), "Start Zerk");
  EXPECT_TRUE(dialog.CmdEditZerk->isEnabled());
  EXPECT_FALSE(dialog.CmdZerk->isEnabled());
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(CalculatorDialog, EditShowsTheDeckUnderAnySpellingOfItsName) {
  struct Case {
    const char* name;
    const char* fileName;
    std::string content;
    std::string shown;
  };
  const Case cases[] = {
      {"program's spelling", "Zerk.dat", "TI    ONE\r\nFI\r\n", "TI    ONE\nFI\n"},
      {"stages' upper-case spelling", "ZERK.DAT", "TI    TWO\r\nFI\r\n", "TI    TWO\nFI\n"},
      {"lower-case spelling", "zerk.dat", "TI    THREE\nFI", "TI    THREE\nFI"},
      {"empty deck", "Zerk.dat", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
    WriteFile(dir_.file(c.fileName), c.content);
    if (LoadedEditor()) Editor().SetText("previous text");
    frmZERK dialog;
    dialog.CmdEditZerk->click();
    EXPECT_TRUE(seams_.prompts().empty());
    EXPECT_EQ(EditorText(), c.shown);
    EXPECT_EQ(Editor().Caption(), "Zerk.dat");
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_TRUE(dialog.CmdZerk->isEnabled());
    EXPECT_EQ(Editor().CMDialog1.InitDir, dir_.path()) << "Save As starts in the calculator's folder";
  }
}

// Without a deck the example deck is copied in and shown, and the message says where the dialog
// looked and what it copied; a folder named like the deck is no deck.
TEST_F(CalculatorDialog, EditWithoutDeckCopiesTheExampleAndSaysWhere) {
  fs::create_directory(dir_.file("zerk.dat"));
  Editor().SetText("kept text");
  dialog_->CmdEditZerk->click();
  ASSERT_EQ(seams_.messages.size(), 1u);
  EXPECT_EQ(seams_.messages[0].prompt,
            "there is no zerk.dat file! \r(looked in " + dir_.path() + ")\rAn example deck (rock salt, NaCl) has been copied to " +
                dir_.file("ZERK.DAT") + ".");
  EXPECT_EQ(seams_.messages[0].buttons, platform::vbOKOnly);
  ASSERT_TRUE(fs::is_regular_file(dir_.file("ZERK.DAT")));
  EXPECT_NE(EditorText().find("TI    SODIUM CHLORIDE, ROCK SALT"), std::string::npos) << EditorText();
  EXPECT_EQ(Editor().Caption(), "Zerk.dat");
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_TRUE(dialog_->CmdZerk->isEnabled());
}

// When the example cannot be copied either, the editor keeps its text.
TEST_F(CalculatorDialog, EditWithoutDeckThatCannotBeCopiedKeepsTheEditorText) {
  fs::create_directory(dir_.file("ZERK.DAT"));
  Editor().SetText("kept text");
  dialog_->CmdEditZerk->click();
  ASSERT_EQ(seams_.messages.size(), 1u);
  EXPECT_EQ(seams_.messages[0].prompt, "there is no zerk.dat file! \r(looked in " + dir_.path() + ")");
  EXPECT_EQ(EditorText(), "kept text");
  EXPECT_TRUE(dialog_->CmdZerk->isEnabled());
}

// A program folder where no file can be made sends the calculator to the user's data folder,
// made on first use and shown by the dialog; Save As of the deck starts there.
TEST_F(CalculatorDialog, UnwritableProgramFolderUsesTheUserDataFolder) {
  const std::string dataHome = dir_.file("data");
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string previous = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  seams_.programFolder = dir_.file("no-such-program-folder");
  frmZERK dialog;
  const std::string folder = dataHome + "/kestrel";
  EXPECT_EQ(dialog.LblFolder->text().toStdString(), "Folder: " + folder);
  EXPECT_FALSE(fs::exists(folder)) << "made on first use, not on opening";
  dialog.CmdEditZerk->click();
  EXPECT_TRUE(fs::is_regular_file(folder + "/ZERK.DAT"));
  EXPECT_EQ(Editor().CMDialog1.InitDir, folder);
  EXPECT_EQ(Editor().CMDialog1.FileName, folder + "/ZERK.DAT");
  if (saved) ::setenv("XDG_DATA_HOME", previous.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(CalculatorDialog, StartRunsBothStagesAndShowsTheListingEachTime) {
  LinkBothLibraries();
  WriteFile(dir_.file("Zerk.dat"), kNaClDeck);
  S().CurrentFileName = "pattern.raw";
  dialog_->CmdEditZerk->click();
  // Text changed in the editor but not saved does not reach the stages.
  Editor().SetText("TI    NOT SAVED\r\nFI\r\n");
  dialog_->CmdZerk->click();
  ASSERT_TRUE(seams_.prompts().empty()) << seams_.prompts().front();
  const std::string first = EditorText();
  EXPECT_NE(first.find("START  T E R R A M I X"), std::string::npos) << first;
  EXPECT_LT(first.find("START  Z E R K"), first.find("START  T E R R A M I X")) << "stage 1's listing first";
  EXPECT_NE(first.find("NACL FROM ITS SPACE GROUP"), std::string::npos);
  EXPECT_EQ(first.find("NOT SAVED"), std::string::npos);
  EXPECT_NE(first.find("B Y E  B Y E  Z E R K  T E R R A M I X"), std::string::npos);
  EXPECT_EQ(Editor().Caption(), "Zerk.out");
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_EQ(S().CurrentFileName, "pattern.raw");
  EXPECT_TRUE(fs::exists(dir_.file("TRMX.DAT")));
  EXPECT_TRUE(fs::exists(dir_.file("FIN")));

  // The second run reads the deck afresh: a new title reaches the second listing.
  std::string renamed = kNaClDeck;
  renamed.replace(renamed.find("NACL FROM ITS SPACE GROUP"), 25, "ROCK SALT SECOND RUN     ");
  WriteFile(dir_.file("Zerk.dat"), renamed);
  dialog_->CmdZerk->click();
  EXPECT_TRUE(seams_.prompts().empty());
  const std::string second = EditorText();
  EXPECT_NE(second.find("ROCK SALT SECOND RUN"), std::string::npos) << second;
  EXPECT_EQ(second.find("NACL FROM ITS SPACE GROUP"), std::string::npos);
  EXPECT_EQ(Editor().Caption(), "Zerk.out");
}

// A deck edited in the editor and not saved is not lost unseen when Start replaces the editor's
// text by the listing: the user saves it for this run, runs the deck as it is on disk, or cancels.
TEST_F(CalculatorDialog, EditedDeckIsSavedOrKeptBeforeARun) {
  LinkBothLibraries();
  struct Case {
    int answer;
    bool saved;  // the deck file holds the edit and the listing shows it
    bool ran;
  };
  for (const Case& c : {Case{platform::vbYes, true, true}, Case{platform::vbNo, false, true},
                        Case{platform::vbCancel, false, false}}) {
    SCOPED_TRACE(c.answer);
    WriteFile(dir_.file("Zerk.dat"), kNaClDeck);
    fs::remove(dir_.file("ZERK.OUT"));
    seams_.messages.clear();
    dialog_->CmdEditZerk->click();
    QTextCursor cursor(Editor().txtEdit->document());
    cursor.movePosition(QTextCursor::EndOfLine);
    cursor.insertText(QStringLiteral(" EDITED"));  // typed at the end of the title card
    seams_.messageAnswers.push_back(c.answer);
    dialog_->CmdZerk->click();
    ASSERT_EQ(seams_.prompts().size(), 1u);
    EXPECT_EQ(seams_.prompts()[0], kUnsavedEdits);
    const std::string deck = *platform::ReadFileBytes(dir_.file("Zerk.dat"));
    EXPECT_EQ(deck.rfind("TI    NACL FROM ITS SPACE GROUP EDITED\r\n", 0) == 0, c.saved);
    if (!c.saved) {
      EXPECT_EQ(deck, kNaClDeck);
    }
    EXPECT_EQ(fs::exists(dir_.file("ZERK.OUT")), c.ran);
    const std::string text = EditorText();
    EXPECT_EQ(text.find("START  T E R R A M I X") != std::string::npos, c.ran);
    EXPECT_EQ(text.find("EDITED") != std::string::npos, c.saved || !c.ran) << text;
  }
}

// Stage 1's messages reach the user: ahead of stage 2's listing when a job failed, alone when
// stage 1 could not run the deck at all.
TEST_F(CalculatorDialog, StageOneListingComesFirstOrAlone) {
  LinkBothLibraries();
  std::string noCell = kNaClDeck;
  noCell.erase(noCell.find("CE "), noCell.find("SP ") - noCell.find("CE "));
  std::string noFi = kNaClDeck.substr(0, kNaClDeck.find("FI\r\n"));
  struct Case {
    const char* name;
    std::string deck;
    const char* stage1Line;
    bool stage2Shown;
  };
  const Case cases[] = {
      {"job without a cell card", noCell, " NO CELL CARD WAS FOUND", true},
      {"deck without FI card", noFi, " END OF CARD DECK BEFORE THE FI CARD", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_.file("Zerk.dat"), c.deck);
    seams_.messages.clear();
    dialog_->CmdZerk->setEnabled(true);
    dialog_->CmdZerk->click();
    EXPECT_TRUE(seams_.prompts().empty());
    const std::string text = EditorText();
    const std::size_t cause = text.find(c.stage1Line);
    ASSERT_NE(cause, std::string::npos) << text;
    const std::size_t bad = text.find(" JOB    1 IS BAD DUE TO ERROR IN PREVIOUS PROGRAM");
    if (c.stage2Shown) {
      ASSERT_NE(bad, std::string::npos) << text;
      EXPECT_LT(cause, bad);
    } else {
      EXPECT_EQ(text.find("T E R R A M I X"), std::string::npos) << text;
    }
    EXPECT_EQ(Editor().Caption(), "Zerk.out");
  }
}

// A run whose listing could not be written (here: a file-size limit, as a full disk) says so
// and never shows the listing of an earlier run.
TEST_F(CalculatorDialog, UnwrittenListingIsReportedNotReplacedByTheOldOne) {
  LinkBothLibraries();
  WriteFile(dir_.file("Zerk.dat"), kNaClDeck);
  WriteFile(dir_.file("Zerk.out"), "OLD LISTING OF AN EARLIER RUN\r\n");
  Editor().SetText("before");
  dialog_->CmdZerk->setEnabled(true);
  {
    FileSizeLimit limit(8192);  // stage 1's listing and file fit, stage 2's listing does not
    dialog_->CmdZerk->click();
  }
  ASSERT_EQ(seams_.messages.size(), 1u);
  EXPECT_NE(seams_.messages[0].prompt.find(dir_.file("Zerk.out")), std::string::npos) << seams_.messages[0].prompt;
  const std::string text = EditorText();
  EXPECT_EQ(text.find("OLD LISTING"), std::string::npos) << text;
  EXPECT_NE(text.find("START  Z E R K"), std::string::npos) << "this run's stage-1 listing is shown";
}

// With two spellings of the deck on disk, the deck shown is the deck computed.
TEST_F(CalculatorDialog, TwoSpellingsOfTheDeckShowAndComputeTheSameOne) {
  LinkBothLibraries();
  std::string other = kNaClDeck;
  other.replace(other.find("NACL FROM ITS SPACE GROUP"), 25, "DECK UNDER ANOTHER NAME  ");
  WriteFile(dir_.file("Zerk.dat"), other);
  WriteFile(dir_.file("ZERK.DAT"), kNaClDeck);
  dialog_->CmdEditZerk->click();
  const std::string shown = EditorText();
  const bool showsUpper = shown.find("NACL FROM ITS SPACE GROUP") != std::string::npos;
  dialog_->CmdZerk->click();
  const std::string listing = EditorText();
  EXPECT_EQ(listing.find("NACL FROM ITS SPACE GROUP") != std::string::npos, showsUpper);
  EXPECT_EQ(listing.find("DECK UNDER ANOTHER NAME") != std::string::npos, !showsUpper);
}

TEST_F(CalculatorDialog, MissingLibraryOrEntryEndsTheClickWithAMessage) {
  struct Case {
    const char* name;
    const char* stage1Link;  // built library linked under the stage-1 name, "" for none
    const char* stage2Link;
    const char* expected;  // text the message must hold
  };
  const Case cases[] = {
      {"no libraries", "", "", kStage1Library},
      {"stage 2 missing", kStage1Library, "", kStage2Library},
      {"stage 2 without its entry", kStage1Library, kStage1Library, kStage2Entry},
  };
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh program folder per case: bindings are kept per library path for the whole run.
    const std::string program = dir_.file("program" + std::to_string(++folder));
    fs::create_directory(program);
    seams_.programFolder = program;
    if (*c.stage1Link) fs::create_symlink(kBuiltLibraries + c.stage1Link, program + "/" + kStage1Library);
    if (*c.stage2Link) fs::create_symlink(kBuiltLibraries + c.stage2Link, program + "/" + kStage2Library);
    WriteFile(dir_.file("Zerk.dat"), kNaClDeck);
    seams_.messages.clear();
    Editor().SetText("before");
    Editor().SetCaption("Zerk.dat");
    dialog_->CmdZerk->setEnabled(true);
    dialog_->CmdZerk->click();
    ASSERT_EQ(seams_.messages.size(), 1u);
    EXPECT_NE(seams_.messages[0].prompt.find(c.expected), std::string::npos) << seams_.messages[0].prompt;
    // Neither stage ran, and the editor and dialog are as they were.
    EXPECT_FALSE(fs::exists(dir_.file("TRMX.DAT")));
    EXPECT_FALSE(fs::exists(dir_.file("Zerk.out")));
    EXPECT_EQ(EditorText(), "before");
    EXPECT_EQ(Editor().Caption(), "Zerk.dat");
    EXPECT_TRUE(dialog_->CmdZerk->isEnabled());
  }
}

TEST_F(CalculatorDialog, MenuOpensOneDialogAndBringsItForwardUnchanged) {
  dialog_.reset();  // the fixture's dialog would be found as the open one
  RegisterWindows();
  QWidget* first = ShowWindow("frmZERK");
  auto* dialog = qobject_cast<frmZERK*>(first);
  ASSERT_NE(dialog, nullptr);
  dialog->CmdEditZerk->click();  // no deck: message, then Start is enabled
  EXPECT_EQ(ShowWindow("frmZERK"), first);
  EXPECT_TRUE(dialog->CmdZerk->isEnabled());
  delete first;
}

}  // namespace
}  // namespace kestrel::lattice
