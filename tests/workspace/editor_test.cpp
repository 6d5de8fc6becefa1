// Text editor window: loading and saving text files byte for byte, its File and Edit menus,
// and its loading and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "support/scripted_seams.h"
#include "workspace/frmabout.h"
#include "workspace/frmeditor.h"
#include "store/state.h"
#include "workspace/windowstate.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedSeams;
using testing::TempDir;

// Binary mode writes the bytes with no line-end translation, and trunc replaces whatever the file
// held before.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file as bytes through the stream buffer, so CR, LF and high bytes come back as
// written.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A text of the given length without line ends: what the box shows is then what the file holds.
std::string PlainBytes(std::size_t length) {
  // The letters cycle a to z, so length 28 gives "abcdefghijklmnopqrstuvwxyzab"; with no line
  // ends, no CRLF conversion can change what the box shows.
  std::string s(length, ' ');
  for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

platform::FileDialogAnswer Chosen(const std::string& name) { return {name, 1}; }

class EditorTest : public ::testing::Test {
 protected:
  // The working directory is saved because loading the editor makes the program folder current;
  // any editor left loaded is deleted so each test gets a fresh window, and programFolder points
  // at the test's own folder.
  void SetUp() override {
    savedCwd_ = fs::current_path();
    ResetState();
    ResetWindowState();
    delete LoadedEditor();
    seams.programFolder = dir.path();
  }
  void TearDown() override {
    delete LoadedEditor();
    // Windows closed with deferred deletion are destroyed here, before the next test's SetUp looks
    // for a loaded editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed windows
    std::error_code ec;
    // Restores the working directory without throwing, so later tests and the removal of dir do
    // not run inside the deleted folder.
    fs::current_path(savedCwd_, ec);
  }

  ScriptedSeams seams;
  TempDir dir;

 private:
  fs::path savedCwd_;
};

// ---- LoadTextFile -----------------------------------------------------------------------

struct LimitCase {
  const char* name;
  std::size_t fileBytes;
  // How many leading bytes of the file the box is expected to show.
  std::size_t shownBytes;
  // Whether the one "Only part of the data is shown" message is expected.
  bool partMessage;
};

// The cases sit on the 32768-byte limit: a file of exactly 32768 bytes shows whole and silently,
// while 32769 bytes show the first 32768 with one message.
TEST_F(EditorTest, LoadShowsAtMost32768BytesAndSaysSo) {
  const LimitCase cases[] = {
      {"short file", 100, 100, false},
      {"exactly the limit", 32768, 32768, false},
      {"one byte over", 32769, 32768, true},
      {"far over", 100000, 32768, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seams.messages.clear();
    const std::string file = dir.file(std::string(c.name) + ".txt");
    const std::string bytes = PlainBytes(c.fileBytes);
    WriteBytes(file, bytes);

    EXPECT_TRUE(LoadTextFile(file));
    EXPECT_EQ(Editor().Text(), bytes.substr(0, c.shownBytes));
    EXPECT_EQ(Editor().Caption(), "Text Editor: " + file);
    if (c.partMessage) {
      ASSERT_EQ(seams.messages.size(), 1u);
      EXPECT_EQ(seams.messages[0].prompt, "Only part of the data is shown in text!");
      EXPECT_EQ(seams.messages[0].buttons, platform::vbOKOnly);
      EXPECT_EQ(seams.messages[0].title, platform::kProgramTitle);
    } else {
      EXPECT_TRUE(seams.messages.empty());
    }
  }
}

// Item 3 is disabled first so that the test can see loading enable it; loading alone does not show
// the window.
TEST_F(EditorTest, LoadEnablesPrintAndLeavesCurrentFileNameAndVisibilityAlone) {
  const std::string file = dir.file("a.txt");
  WriteBytes(file, "abc");
  S().CurrentFileName = "scan.raw";
  Editor().mnuFileItem[3]->setEnabled(false);

  ASSERT_TRUE(LoadTextFile(file));
  EXPECT_TRUE(Editor().mnuFileItem[3]->isEnabled());
  EXPECT_EQ(S().CurrentFileName, "scan.raw");
  EXPECT_FALSE(Editor().isVisible());
}

TEST_F(EditorTest, LoadFailureKeepsTextAndCaptionAndSaysSo) {
  ShowInEditor("old text", "Old caption");
  // A missing file and a folder both fail to open and must give the same message with the box
  // unchanged.
  const std::string cases[] = {dir.file("missing.txt"), dir.path()};
  for (const auto& name : cases) {
    SCOPED_TRACE(name);
    seams.messages.clear();
    EXPECT_FALSE(LoadTextFile(name));
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].prompt, "Error encountered while trying to open file, please check!");
    EXPECT_EQ(seams.messages[0].buttons, platform::vbExclamation);
    EXPECT_EQ(seams.messages[0].title, "Text Editor");
    EXPECT_EQ(Editor().Text(), "old text");
    EXPECT_EQ(Editor().Caption(), "Old caption");
  }
}

// An empty name returns false before any message or change.
TEST_F(EditorTest, LoadWithAnEmptyNameChangesNothing) {
  ShowInEditor("old text", "Old caption");
  EXPECT_FALSE(LoadTextFile(""));
  EXPECT_TRUE(seams.messages.empty());
  EXPECT_EQ(Editor().Text(), "old text");
  EXPECT_EQ(Editor().Caption(), "Old caption");
}

// A second load of the same unchanged file returns true but does not read it again, so the hand
// edit survives.
TEST_F(EditorTest, LoadSkipsAnUnchangedFileAlreadyShown) {
  const std::string file = dir.file("report.out");
  WriteBytes(file, "first run");
  ASSERT_TRUE(LoadTextFile(file));
  // The user edits the box; the same unchanged file is not read over the edit.
  Editor().txtEdit->setPlainText("edited by hand");
  EXPECT_TRUE(LoadTextFile(file));
  EXPECT_EQ(Editor().Text(), "edited by hand");
}

TEST_F(EditorTest, LoadRereadsAFileChangedOnDiskSinceItWasShown) {
  const std::string file = dir.file("report.out");
  WriteBytes(file, "first run");
  ASSERT_TRUE(LoadTextFile(file));

  // A new run rewrites the listing with another length.
  WriteBytes(file, "second run, longer");
  ASSERT_TRUE(LoadTextFile(file));
  EXPECT_EQ(Editor().Text(), "second run, longer");

  // Same length, later modification time.
  WriteBytes(file, "third run, longer!");
  // Both texts are 18 bytes long, so only the modification time, pushed five seconds later, can
  // mark the file as changed.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  ASSERT_TRUE(LoadTextFile(file));
  EXPECT_EQ(Editor().Text(), "third run, longer!");
}

// New empties the box and forgets which file it showed, so the next load of the same unchanged
// file reads it again.
TEST_F(EditorTest, LoadRereadsAfterNewEvenWhenTheFileIsUnchanged) {
  const std::string file = dir.file("a.txt");
  WriteBytes(file, "content");
  ASSERT_TRUE(LoadTextFile(file));
  Editor().MnuFileItem_Click(0);  // New
  EXPECT_EQ(Editor().Text(), "");
  ASSERT_TRUE(LoadTextFile(file));
  EXPECT_EQ(Editor().Text(), "content");
}

// ---- text as bytes ----------------------------------------------------------------------

TEST_F(EditorTest, LineEndsAndHighBytesRoundTripThroughLoadAndSave) {
  // The original holds every byte from 0x80 to 0xFF plus tab, form feed and no-break space;
  // loading must show all of them unchanged and saving must add only one CRLF.
  std::string original = "first line\r\n";
  for (int b = 0x80; b <= 0xFF; ++b) original.push_back(static_cast<char>(b));
  original += "\r\n\tTab, form feed \x0c and no-break space \xA0 kept\r\n\r\nlast";
  const std::string source = dir.file("bytes.dat");
  const std::string target = dir.file("copy.dat");
  WriteBytes(source, original);

  ASSERT_TRUE(LoadTextFile(source));
  EXPECT_EQ(Editor().Text(), original);
  ASSERT_EQ(SaveTextFile(target), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(target), original + "\r\n");
}

TEST_F(EditorTest, LoadAcceptsEveryLineEndAndSaveWritesCrLf) {
  struct Case {
    const char* name;
    std::string file;
    std::string shown;
  };
  // Each LF, lone CR or CRLF counts as one line end and becomes CRLF; "a\n\r\n\rb" has three line
  // ends, so two blank lines stay between a and b.
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"LF", "a\nb\n", "a\r\nb\r\n"},
      {"CR", "a\rb\r", "a\r\nb\r\n"},
      {"mixed, blank lines kept", "a\n\r\n\rb", "a\r\n\r\n\r\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file(std::string(c.name) + ".txt");
    WriteBytes(file, c.file);
    ASSERT_TRUE(LoadTextFile(file));
    EXPECT_EQ(Editor().Text(), c.shown);
  }
}

TEST_F(EditorTest, TypedCharactersOutsideLatin1AreWrittenAsQuestionMarks) {
  // é and ÿ exist in Latin-1 and come back as the single bytes 0xE9 and 0xFF; the euro sign and
  // the emoji have no Latin-1 byte and each becomes one '?'.
  Editor().txtEdit->setPlainText(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC3\xBF"));
  EXPECT_EQ(Editor().Text(), "caf\xE9 ? ? \xFF");
}

// ---- SaveTextFile -----------------------------------------------------------------------

TEST_F(EditorTest, SaveWritesTheTextAndOneCrLf) {
  struct Case {
    const char* name;
    std::string text;
    std::string file;
  };
  // Saving always adds exactly one CRLF, even to an empty text or to a text that already ends in
  // one, which then ends in two.
  const Case cases[] = {
      {"empty text", "", "\r\n"},
      {"no line end", "abc", "abc\r\n"},
      {"ends in a line end", "abc\r\n", "abc\r\n\r\n"},
      {"LF lines", "a\nb", "a\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file(std::string(c.name) + ".txt");
    Editor().SetText(c.text);
    EXPECT_EQ(SaveTextFile(file), SaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(file), c.file);
  }
  EXPECT_TRUE(seams.messages.empty());
}

TEST_F(EditorTest, SaveAsksBeforeOverwritingWithNoAsDefault) {
  struct Case {
    const char* name;
    std::optional<int> answer;  // nullopt: the default button (Enter at once)
    SaveOutcome outcome;
    std::string fileAfter;
  };
  // An unqueued answer leaves the box to the scripted default; with vbDefaultButton2 in the
  // buttons that default is vbNo, so Enter keeps the old file.
  const Case cases[] = {
      {"No keeps the old file", platform::vbNo, SaveOutcome::Declined, "old bytes \xFF\r\n"},
      {"Enter answers No", std::nullopt, SaveOutcome::Declined, "old bytes \xFF\r\n"},
      {"Yes replaces it", platform::vbYes, SaveOutcome::Saved, "new text\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seams.messages.clear();
    seams.messageAnswers.clear();
    if (c.answer) seams.messageAnswers.push_back(*c.answer);
    const std::string file = dir.file("target.txt");
    WriteBytes(file, "old bytes \xFF\r\n");
    Editor().SetText("new text");

    EXPECT_EQ(SaveTextFile(file), c.outcome);
    EXPECT_EQ(ReadBytes(file), c.fileAfter);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].prompt, "Overwrite existing file?");
    // The question offers Yes and No with a question icon and No as the default button.
    EXPECT_EQ(seams.messages[0].buttons,
              platform::vbYesNo + platform::vbQuestion + platform::vbDefaultButton2);
  }
}

TEST_F(EditorTest, SaveWithAnEmptyNameWritesNothingAndSaysNothing) {
  Editor().SetText("text");
  // An empty name gives NoName, not Failed: no message is shown and the folder stays empty.
  EXPECT_EQ(SaveTextFile(""), SaveOutcome::NoName);
  EXPECT_TRUE(seams.messages.empty());
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(EditorTest, SaveIntoAMissingFolderReportsTheFailure) {
  Editor().SetText("text");
  // The folder does not exist, so the write fails; the prompt joins the message, a carriage
  // return, the path and the system's error text.
  EXPECT_EQ(SaveTextFile(dir.file("no such folder/a.txt")), SaveOutcome::Failed);
  ASSERT_EQ(seams.messages.size(), 1u);
  EXPECT_EQ(seams.messages[0].prompt, "Error occurred while trying to close file, please retry.\r" +
                                          dir.file("no such folder/a.txt") + ": No such file or directory");
  EXPECT_EQ(seams.messages[0].buttons, platform::vbExclamation);
}

TEST_F(EditorTest, SaveLeavesCurrentFileNameAlone) {
  S().CurrentFileName = "scan.raw";
  Editor().SetText("text");
  ASSERT_EQ(SaveTextFile(dir.file("a.txt")), SaveOutcome::Saved);
  EXPECT_EQ(S().CurrentFileName, "scan.raw");
}

// ---- File menu --------------------------------------------------------------------------

TEST_F(EditorTest, NewEmptiesTheTextAndNamesItUntitled) {
  ShowInEditor("listing", "Peak list");
  S().CurrentFileName = "scan.raw";
  // Item 0 is New: it also sets CurrentFileName to "Untitled".
  Editor().MnuFileItem_Click(0);
  EXPECT_EQ(Editor().Text(), "");
  EXPECT_EQ(S().CurrentFileName, "Untitled");
  EXPECT_EQ(Editor().Caption(), "Text Editor: Untitled");
}

TEST_F(EditorTest, OpenLoadsTheChosenFileWithDataFilesPreselected) {
  const std::string file = dir.file("cell.dat");
  WriteBytes(file, "a b c");
  seams.fileAnswers.push_back(Chosen(file));

  // Item 1 is Open: it asks through an open dialog with kEditorFileFilter and filterIndex 3, then
  // loads the chosen file and takes its name.
  Editor().MnuFileItem_Click(1);
  ASSERT_EQ(seams.fileDialogs.size(), 1u);
  EXPECT_FALSE(seams.fileDialogs[0].save);
  EXPECT_EQ(seams.fileDialogs[0].filter, kEditorFileFilter);
  EXPECT_EQ(seams.fileDialogs[0].filterIndex, 3);
  EXPECT_EQ(Editor().Text(), "a b c");
  EXPECT_EQ(S().CurrentFileName, file);
  EXPECT_EQ(Editor().Caption(), "Text Editor: " + file);
}

// The chosen name is taken even though the file cannot be read; since the box does not hold that
// file, a later load reads it instead of skipping it as unchanged.
TEST_F(EditorTest, OpenOfAnUnreadableFileKeepsTheTextButTakesTheName) {
  ShowInEditor("old text", "Old caption");
  const std::string file = dir.file("missing.dat");
  seams.fileAnswers.push_back(Chosen(file));
  Editor().MnuFileItem_Click(1);
  EXPECT_EQ(Editor().Text(), "old text");
  EXPECT_EQ(S().CurrentFileName, file);
  EXPECT_EQ(Editor().Caption(), "Text Editor: " + file);
  // The box does not show that file: once it exists, it is read.
  WriteBytes(file, "now here");
  ASSERT_TRUE(LoadTextFile(file));
  EXPECT_EQ(Editor().Text(), "now here");
}

TEST_F(EditorTest, SaveAsWritesTheChosenFileWithAllFilesPreselected) {
  const std::string file = dir.file("out.txt");
  Editor().SetText("line 1\r\nline 2");
  seams.fileAnswers.push_back(Chosen(file));

  // Item 2 is Save As: a save dialog with filterIndex 1, after which the file gets the text plus
  // one CRLF and the caption and CurrentFileName take its name.
  Editor().MnuFileItem_Click(2);
  ASSERT_EQ(seams.fileDialogs.size(), 1u);
  EXPECT_TRUE(seams.fileDialogs[0].save);
  EXPECT_EQ(seams.fileDialogs[0].filter, kEditorFileFilter);
  EXPECT_EQ(seams.fileDialogs[0].filterIndex, 1);
  EXPECT_EQ(ReadBytes(file), "line 1\r\nline 2\r\n");
  EXPECT_EQ(S().CurrentFileName, file);
  EXPECT_EQ(Editor().Caption(), "Text Editor: " + file);
}

// Declining the overwrite leaves the text unsaved: the caption and the name stay as they were.
TEST_F(EditorTest, SaveAsDeclinedKeepsCaptionAndCurrentFileName) {
  const std::string file = dir.file("kept.txt");
  WriteBytes(file, "old bytes\r\n");
  ShowInEditor("new text", "Text Editor: before.txt");
  S().CurrentFileName = "before.txt";
  seams.fileAnswers.push_back(Chosen(file));
  // vbNo answers the overwrite question, so the chosen file must keep its old bytes.
  seams.messageAnswers.push_back(platform::vbNo);
  Editor().MnuFileItem_Click(2);
  EXPECT_EQ(seams.prompts(), std::vector<std::string>{"Overwrite existing file?"});
  EXPECT_EQ(ReadBytes(file), "old bytes\r\n");
  EXPECT_EQ(Editor().Caption(), "Text Editor: before.txt");
  EXPECT_EQ(S().CurrentFileName, "before.txt");
}

// File names come in the file system's encoding (UTF-8) and are shown decoded, not as Latin-1.
TEST_F(EditorTest, CaptionShowsANonAsciiFileNameDecoded) {
  const std::string file = dir.file("Quarz-Pr\xC3\xB6" "be.txt");  // UTF-8 "Quarz-Pröbe.txt"
  WriteBytes(file, "text");
  ASSERT_TRUE(LoadTextFile(file));
  EXPECT_TRUE(Editor().windowTitle().endsWith(QString::fromUtf8("Quarz-Pr\xC3\xB6" "be.txt")));
  // Shown again unchanged: the caption still names the file, so it is not read twice.
  EXPECT_TRUE(Editor().ShowsUnchangedFile(file));
}

TEST_F(EditorTest, CancelledOpenOrSaveAsChangesNothing) {
  // With no scripted file answer the dialog returns nullopt, as a cancel does; nothing is written,
  // so the folder is still empty at the end.
  for (int item : {1, 2}) {
    SCOPED_TRACE(item == 1 ? "Open" : "Save As");
    ShowInEditor("old text", "Old caption");
    S().CurrentFileName = "scan.raw";
    Editor().MnuFileItem_Click(item);  // no scripted answer: the dialog is cancelled
    EXPECT_EQ(Editor().Text(), "old text");
    EXPECT_EQ(Editor().Caption(), "Old caption");
    EXPECT_EQ(S().CurrentFileName, "scan.raw");
    EXPECT_TRUE(seams.messages.empty());
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(EditorTest, CloseItemIsDisabled) {
  // Item 4 is Close.
  EXPECT_FALSE(Editor().mnuFileItem[4]->isEnabled());
}

// ---- Edit menu --------------------------------------------------------------------------

TEST_F(EditorTest, CutAndCopyAreEnabledOnlyWithASelection) {
  struct Case {
    const char* name;
    int selectFrom, selectTo;
    bool enabled;
  };
  // Positions 3 to 3 make an empty selection; 2 to 7 select five characters.
  const Case cases[] = {{"no selection", 3, 3, false}, {"a selection", 2, 7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmEditor& editor = Editor();
    editor.SetText("0123456789");
    QTextCursor cursor = editor.txtEdit->textCursor();
    cursor.setPosition(c.selectFrom);
    cursor.setPosition(c.selectTo, QTextCursor::KeepAnchor);
    editor.txtEdit->setTextCursor(cursor);
    // The enabled state is checked after aboutToShow, the signal the menu gives just before it
    // opens.
    emit editor.mnuEdit->aboutToShow();
    EXPECT_EQ(editor.mnuEditItem[0]->isEnabled(), c.enabled);
    EXPECT_EQ(editor.mnuEditItem[1]->isEnabled(), c.enabled);
    // Paste stays enabled with or without a selection.
    EXPECT_TRUE(editor.mnuEditItem[2]->isEnabled());
  }
}

TEST_F(EditorTest, CutCopyAndPasteGoThroughTheClipboard) {
  frmEditor& editor = Editor();
  editor.SetText("0123456789");
  QTextCursor cursor = editor.txtEdit->textCursor();
  // Selecting positions 2 to 5 takes "234"; cutting leaves "0156789", and pasting at position 0
  // gives "2340156789".
  cursor.setPosition(2);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  editor.txtEdit->setTextCursor(cursor);

  editor.mnuEditItem_Click(1);  // Copy
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "234");
  EXPECT_EQ(editor.Text(), "0123456789");

  editor.mnuEditItem_Click(0);  // Cut
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "234");
  EXPECT_EQ(editor.Text(), "0156789");

  cursor = editor.txtEdit->textCursor();
  cursor.setPosition(0);
  editor.txtEdit->setTextCursor(cursor);
  editor.mnuEditItem_Click(2);  // Paste
  EXPECT_EQ(editor.Text(), "2340156789");
}

// ---- Settings menu ----------------------------------------------------------------------

TEST_F(EditorTest, ChosenColoursGoToTheBoxAndACancelKeepsThem) {
  struct Case {
    const char* name;
    int item;  // 0 BackColor, 1 ForeColor
    QPalette::ColorRole role;
  };
  const Case cases[] = {{"BackColor", 0, QPalette::Base}, {"ForeColor", 1, QPalette::Text}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmEditor& editor = Editor();
    seams.colorAnswers.push_back(0x0000FFu);  // &H000000FF& is red
    editor.mnuColorsItem_Click(c.item);
    EXPECT_EQ(editor.txtEdit->palette().color(c.role), QColor(255, 0, 0));
    // The second click has no queued colour, so the dialog is cancelled and the colour chosen
    // before must stay.
    editor.mnuColorsItem_Click(c.item);  // no answer: cancelled
    EXPECT_EQ(editor.txtEdit->palette().color(c.role), QColor(255, 0, 0));
  }
}

TEST_F(EditorTest, ChosenFontGoesToTheBoxAndACancelKeepsIt) {
  frmEditor& editor = Editor();
  // The box starts bold at 10.5 points; the chosen font is not bold, so the test checks that the
  // choice replaces the bold setting rather than adding to it.
  EXPECT_TRUE(editor.txtEdit->font().bold());
  EXPECT_EQ(editor.txtEdit->font().pointSizeF(), 10.5);

  platform::FontChoice chosen;
  chosen.name = "Times New Roman";
  chosen.size = 14;
  chosen.italic = true;
  chosen.underline = true;
  seams.fontAnswers.push_back(chosen);
  editor.mnuSettingsItem_Click(1);
  ASSERT_EQ(seams.fontDialogs.size(), 1u);
  const QFont after = editor.txtEdit->font();
  EXPECT_EQ(after.pointSizeF(), 14);
  EXPECT_FALSE(after.bold());
  EXPECT_TRUE(after.italic());
  EXPECT_TRUE(after.underline());
  EXPECT_FALSE(after.strikeOut());

  editor.mnuSettingsItem_Click(1);  // no answer: cancelled
  EXPECT_EQ(editor.txtEdit->font(), after);
}

// ---- loading and closing ----------------------------------------------------------------

TEST_F(EditorTest, LoadingMakesTheProgramFolderCurrentEachTime) {
  // The first Editor() call loads the window, which makes programFolder (the test's folder, set in
  // SetUp) the current directory.
  frmEditor& first = Editor();
  EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
  EXPECT_EQ(first.Caption(), "Text Editor: Untitled");
  EXPECT_EQ(first.Text(), "");

  first.MnuFileItem_Click(6);  // Exit unloads the window
  EXPECT_EQ(LoadedEditor(), nullptr);
  // The current directory is moved away, so the second load must move it back to pass.
  fs::current_path(fs::temp_directory_path());
  Editor();
  EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
}

// Closing unloads the window, so the next Editor() call builds a new one, untitled and empty.
TEST_F(EditorTest, ClosedWindowLoadsAfreshOnItsNextUse) {
  ShowInEditor("listing", "Peak list");
  Editor().close();
  ASSERT_EQ(LoadedEditor(), nullptr);
  EXPECT_EQ(Editor().Caption(), "Text Editor: Untitled");
  EXPECT_EQ(Editor().Text(), "");
}

TEST_F(EditorTest, ClosingFromTheTitleBarAlsoClosesTheAboutBox) {
  struct Case {
    const char* name;
    bool fromTitleBar;
    bool aboutStaysOpen;
  };
  // A close from the title bar also closes the About box; File > Exit leaves it open.
  const Case cases[] = {{"title bar", true, false}, {"File > Exit", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPointer<frmAbout> about = new frmAbout();
    about->show();
    ShowInEditor("text", "caption");
    if (c.fromTitleBar) {
      Editor().close();  // a close our code did not start: the title bar's
    } else {
      Editor().MnuFileItem_Click(6);
    }
    EXPECT_EQ(LoadedEditor(), nullptr);
    ASSERT_FALSE(about.isNull());
    EXPECT_EQ(about->isVisible(), c.aboutStaysOpen);
    // The About box is closed and its deletion flushed so the next case starts without one.
    about->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(EditorTest, ExitShowsTheMainWindowOnceTheEditorIsGone) {
  // The widget is named FrmChart because the test expects exiting the editor to show the window of
  // that name.
  QWidget main;
  main.setObjectName("FrmChart");
  ShowInEditor("text", "caption");
  Editor().MnuFileItem_Click(6);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main.isVisible());
}

// ---- Typed changes before the window closes or its text is replaced ---------------------

void TypeAtEnd(frmEditor& editor, const char* text) {
  // Inserting through the cursor counts as typing, unlike ShowInEditor, SetText-based listings or
  // AppendLine, which the next tests show close without a question.
  QTextCursor cursor = editor.txtEdit->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QString::fromLatin1(text));
  editor.txtEdit->setTextCursor(cursor);
}

// The four ways of leaving a typed text: close from the title bar, Exit (item 6), New (item 0) and
// Open (item 1).
enum class Leave { TitleBar, Exit, New, Open };

void LeaveBy(Leave how) {
  switch (how) {
    case Leave::TitleBar: Editor().close(); break;
    case Leave::Exit: Editor().MnuFileItem_Click(6); break;
    case Leave::New: Editor().MnuFileItem_Click(0); break;
    case Leave::Open: Editor().MnuFileItem_Click(1); break;
  }
}

// What the box holds once the window has been left: nullopt when it was closed.
std::optional<std::string> TextAfterLeaving() {
  // LoadedEditor() returns null once the window has been closed and unloaded.
  frmEditor* editor = LoadedEditor();
  if (!editor) return std::nullopt;
  return editor->Text();
}

TEST_F(EditorTest, TypedChangesAreOfferedForSavingBeforeTheyWouldBeLost) {
  const std::string other = dir.file("other.txt");
  WriteBytes(other, "other file");
  struct Case {
    const char* name;
    Leave how;
    int answer;
    std::optional<std::string> textAfter;  // nullopt: the window is closed
  };
  // No drops the typed text and goes on, Cancel stays with the typed text, and Yes saves through
  // Save As and then goes on; after Open the box shows the other file.
  const Case cases[] = {
      {"title bar, no", Leave::TitleBar, platform::vbNo, std::nullopt},
      {"title bar, cancel", Leave::TitleBar, platform::vbCancel, "listing typed"},
      {"title bar, yes", Leave::TitleBar, platform::vbYes, std::nullopt},
      {"Exit, no", Leave::Exit, platform::vbNo, std::nullopt},
      {"Exit, cancel", Leave::Exit, platform::vbCancel, "listing typed"},
      {"Exit, yes", Leave::Exit, platform::vbYes, std::nullopt},
      {"New, no", Leave::New, platform::vbNo, ""},
      {"New, cancel", Leave::New, platform::vbCancel, "listing typed"},
      {"New, yes", Leave::New, platform::vbYes, ""},
      {"Open, no", Leave::Open, platform::vbNo, "other file"},
      {"Open, cancel", Leave::Open, platform::vbCancel, "listing typed"},
      {"Open, yes", Leave::Open, platform::vbYes, "other file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string saved = dir.file("saved.txt");
    fs::remove(saved);
    ShowInEditor("listing", "Peak list");
    TypeAtEnd(Editor(), " typed");
    seams.messages.clear();
    seams.fileDialogs.clear();
    seams.messageAnswers = {c.answer};
    // The shown listing comes from no file, so Yes leads to Save As and needs a file answer; it is
    // queued before the Open answer because Save As asks first.
    if (c.answer == platform::vbYes) seams.fileAnswers.push_back(Chosen(saved));
    if (c.how == Leave::Open) seams.fileAnswers.push_back(Chosen(other));

    LeaveBy(c.how);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Exactly one question is asked, whichever way the window is left.
    ASSERT_EQ(seams.prompts(), std::vector<std::string>{kUnsavedEdits});
    EXPECT_EQ(TextAfterLeaving(), c.textAfter);
    if (c.answer == platform::vbYes) {
      EXPECT_EQ(ReadBytes(saved), "listing typed\r\n");
    } else {
      EXPECT_FALSE(fs::exists(saved));
    }
    // Cancel must stop before any dialog, so neither Save As nor Open is asked.
    if (c.answer == platform::vbCancel) {
      EXPECT_TRUE(seams.fileDialogs.empty());
    }
    // The window is deleted so each case starts with a fresh one, and any file answer left unused
    // is dropped.
    delete LoadedEditor();
    seams.fileAnswers.clear();
  }
}

TEST_F(EditorTest, TextThatIsNotTypedOrIsSavedClosesWithoutAQuestion) {
  struct Case {
    const char* name;
    void (*fill)(const std::string& file);
  };
  const Case cases[] = {
      {"a listing", [](const std::string&) { ShowInEditor("listing", "Peak list"); }},
      {"a listing built line by line",
       [](const std::string&) {
         ShowInEditor("header", "Report");
         Editor().AppendLine("line 1");
       }},
      {"a file as read", [](const std::string& file) { LoadTextFile(file); }},
      {"typed, then saved",
       [](const std::string& file) {
         ShowInEditor("listing", "Peak list");
         TypeAtEnd(Editor(), " typed");
         SaveTextFile(file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("shown.txt");
    WriteBytes(file, "on disk");
    // The file exists, so only the typed-then-saved case asks to overwrite it and uses this Yes;
    // the other cases leave it unused.
    seams.messageAnswers = {platform::vbYes};  // the overwrite question of the saved case
    c.fill(file);
    // Messages from filling the box are cleared, so only questions asked by the close are counted.
    seams.messages.clear();
    Editor().close();
    EXPECT_TRUE(seams.messages.empty());
    EXPECT_EQ(LoadedEditor(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Yes to the question writes a text that came whole from a file back to that file; a text that
// no file holds whole (the start of a longer file, an input the file was not to be overwritten
// with) is saved through Save As, so that no file is cut or overwritten unasked.
TEST_F(EditorTest, YesSavesATypedFileBackAndAnyOtherTextUnderANewName) {
  // Ten bytes over kEditorTextLimit, so loading shows only the start of the file.
  const std::string longText = PlainBytes(static_cast<std::size_t>(kEditorTextLimit) + 10);
  struct Case {
    const char* name;
    std::string onDisk;
    void (*fill)(const std::string& file);
    bool savedBack;  // false: through Save As
  };
  const Case cases[] = {
      {"a file read whole", "on disk", [](const std::string& file) { LoadTextFile(file); }, true},
      {"a file saved from the box", "",
       [](const std::string& file) {
         ShowInEditor("listing", "Peak list");
         SaveTextFile(file);
       },
       true},
      {"the start of a longer file", longText, [](const std::string& file) { LoadTextFile(file); }, false},
      {"an input its file was not to be overwritten with", "on disk",
       [](const std::string& file) {
         ShowInEditor("new input", "Treor90");
         // The box is tied to the file by StandInFor without the file holding the text, so Yes
         // must not write over it.
         Editor().StandInFor(file);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("shown.txt"), other = dir.file("other.txt");
    fs::remove(file);
    fs::remove(other);
    // An empty onDisk leaves the file absent, and the saved case creates it through SaveTextFile.
    if (!c.onDisk.empty()) WriteBytes(file, c.onDisk);
    seams.messages.clear();
    c.fill(file);
    // The file's bytes before typing, to show that Save As left it as it was.
    const std::string before = ReadBytes(file);
    TypeAtEnd(Editor(), " typed");
    const std::string text = Editor().Text();
    seams.messages.clear();
    seams.fileDialogs.clear();
    seams.messageAnswers = {platform::vbYes};
    seams.fileAnswers = {Chosen(other)};
    Editor().MnuFileItem_Click(0);  // New
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{kUnsavedEdits});
    // A file dialog opens only when the text goes through Save As.
    EXPECT_EQ(seams.fileDialogs.empty(), c.savedBack);
    // Whichever file receives the text gets it plus one CRLF.
    EXPECT_EQ(ReadBytes(c.savedBack ? file : other), text + "\r\n");
    if (!c.savedBack) EXPECT_EQ(ReadBytes(file), before) << "the file is left as it was";
    EXPECT_EQ(Editor().Text(), "");
    delete LoadedEditor();
    seams.fileAnswers.clear();
    seams.messageAnswers.clear();
  }
}

TEST_F(EditorTest, ShowInEditorFillsTheBoxSetsTheCaptionAndShowsTheWindow) {
  ShowInEditor("DHKL\r\n  1  0  0", "DHKL Result");
  EXPECT_EQ(Editor().Text(), "DHKL\r\n  1  0  0");
  EXPECT_EQ(Editor().Caption(), "DHKL Result");
  EXPECT_TRUE(Editor().isVisible());
  // The window is shown modeless, so the rest of the program stays usable.
  EXPECT_FALSE(Editor().isModal());
}

// AppendLine puts a CRLF before each new line and none after the last.
TEST_F(EditorTest, AppendLineAddsALineAfterCrLf) {
  Editor().SetText("header");
  Editor().AppendLine("line 1");
  Editor().AppendLine("line 2");
  EXPECT_EQ(Editor().Text(), "header\r\nline 1\r\nline 2");
}

}  // namespace
}  // namespace kestrel
