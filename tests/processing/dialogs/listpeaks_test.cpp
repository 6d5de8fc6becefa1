// The peak listing command: the proposed peak file name, and the listing in the editor and on
// disk.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>

#include "processing/dialogs/listpeaks.h"
#include "processing/listpeaks.h"
#include "processing/listpeaks_support.h"
#include "store/state.h"
#include "support/scripted_seams.h"
#include "workspace/frmeditor.h"
#include "workspace/windowstate.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScriptedSeams;
using testing::SetPeaks;
using testing::TempDir;

// Each test runs on fresh state with no editor loaded, and the program folder points at a
// temporary directory. TearDown deletes the editor, runs deferred deletions and restores the
// working directory, ignoring any error.
class ListPeaksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCwd_ = fs::current_path();
    ResetState();
    ResetWindowState();
    delete LoadedEditor();
    seams.programFolder = dir.path();
  }
  void TearDown() override {
    delete LoadedEditor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::error_code ec;
    fs::current_path(savedCwd_, ec);
  }

  ScriptedSeams seams;
  TempDir dir;

 private:
  fs::path savedCwd_;
};

// ---- the command ------------------------------------------------------------------------

TEST_F(ListPeaksTest, ProposesTheDataFileNameWithTxtAndPeakFilesPreselected) {
  struct Case {
    const char* name;
    std::string dialogName;
    std::string proposed;
  };
  // Only the file name's last extension is replaced with txt; a dot in a folder name is left
  // alone. A name with no dot proposes "txt" by itself.
  const Case cases[] = {
      {"no dot", "quartz", "txt"},
      {"normal name", "/scan/quartz.raw", "/scan/quartz.txt"},
      {"dotted folder", "/my.data/quartz.raw", "/my.data/quartz.txt"},
      {"dotted folder, drive letter", "C:\\my.data\\quartz.raw", "C:\\my.data\\quartz.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seams.fileDialogs.clear();
    S().PeaksValid = true;
    W().CDialog1.FileName = c.dialogName;
    ListPeaks();
    ASSERT_EQ(seams.fileDialogs.size(), 1u);
    EXPECT_TRUE(seams.fileDialogs[0].save);
    EXPECT_EQ(seams.fileDialogs[0].fileName, c.proposed);
    EXPECT_EQ(seams.fileDialogs[0].filter, kPeakFileFilter);
    // The save dialog opens with filter index 3 selected.
    EXPECT_EQ(seams.fileDialogs[0].filterIndex, 3);
  }
}

TEST_F(ListPeaksTest, ChosenNameCaptionsTheEditorAndReceivesTheListing) {
  S().PeaksValid = true;
  S().WaveLength = 1.540598;
  SetPeaks({{26.640f, 1234.5f, 5678.25f, 0.1f}});
  const std::string file = dir.file("quartz.pek");
  seams.fileAnswers.push_back(platform::FileDialogAnswer{file, 3});

  ListPeaks();
  EXPECT_EQ(Editor().Caption(), file);
  EXPECT_EQ(Editor().Text(), PeakListing());
  EXPECT_TRUE(Editor().isVisible());
  // The file has CRLF line ends and a trailing blank line. The area 5678.25 prints as 5678.3, and
  // d = 1.540598 / (2 sin 13.32 degrees) = 3.34347.
  EXPECT_EQ(ReadBytes(file),
            "    2Theta     d (A)    Height      Area     FWHM\r\n"
            "    26.640   3.34347    1234.5    5678.3    0.1000          \r\n"
            "\r\n");
}

TEST_F(ListPeaksTest, EmptyValidListGivesTheHeaderAlone) {
  S().PeaksValid = true;
  S().PeakCount = 0;
  const std::string file = dir.file("empty.txt");
  seams.fileAnswers.push_back(platform::FileDialogAnswer{file, 2});
  ListPeaks();
  // A valid empty list writes the header and the blank line alone.
  EXPECT_EQ(ReadBytes(file), "    2Theta     d (A)    Height      Area     FWHM\r\n\r\n");
}

TEST_F(ListPeaksTest, ExistingPeakFileIsOverwrittenOnlyOnYes) {
  S().PeaksValid = true;
  SetPeaks({{26.640f, 1, 1, 0.1f}});
  const std::string file = dir.file("quartz.txt");
  std::ofstream(file, std::ios::binary) << "older list";
  // The overwrite prompt is answered with its default, No, so the older file is kept, yet the
  // editor is still shown.
  seams.fileAnswers.push_back(platform::FileDialogAnswer{file, 3});  // Enter answers No
  ListPeaks();
  EXPECT_EQ(ReadBytes(file), "older list");
  EXPECT_EQ(seams.prompts(), std::vector<std::string>{"Overwrite existing file?"});
  EXPECT_TRUE(Editor().isVisible());
}

TEST_F(ListPeaksTest, CancelledSaveShowsTheListingButWritesNothing) {
  S().PeaksValid = true;
  S().WaveLength = 1.540598;
  SetPeaks({{26.640f, 1, 1, 0.1f}});
  W().CDialog1.FileName = dir.file("quartz.raw");
  ShowInEditor("old", "Old caption");
  Editor().hide();

  ListPeaks();  // no scripted answer: the save dialog is cancelled
  EXPECT_EQ(Editor().Text(), PeakListing());
  // Without a file, the editor takes the fixed listing caption in place of the old one.
  EXPECT_EQ(Editor().Caption(), kPeakListingCaption);  // no file holds it
  EXPECT_TRUE(Editor().isVisible());
  // An empty temporary directory shows that no file was written.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_TRUE(seams.messages.empty());
}

TEST_F(ListPeaksTest, InvalidPeakListShowsTheEditorUnchanged) {
  S().PeaksValid = false;
  SetPeaks({{26.640f, 1, 1, 0.1f}});
  ShowInEditor("previous listing", "Previous caption");
  Editor().hide();

  ListPeaks();
  // An invalid peak list asks for no file and only shows the editor, with its earlier text and
  // caption.
  EXPECT_TRUE(seams.fileDialogs.empty());
  EXPECT_EQ(Editor().Text(), "previous listing");
  EXPECT_EQ(Editor().Caption(), "Previous caption");
  EXPECT_TRUE(Editor().isVisible());
}

}  // namespace
}  // namespace kestrel
