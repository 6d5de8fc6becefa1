// Peak listing with d-spacings: header and fixed-width lines, d from the wavelength or the
// detector angle, the proposed peak file name, and the listing in the editor and on disk.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "processing/listpeaks.h"
#include "support/scripted_seams.h"
#include "workspace/frmeditor.h"
#include "workspace/state.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedSeams;
using testing::TempDir;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The data lines of a listing, without the header and without their CR LF.
std::vector<std::string> DataLines(const std::string& listing) {
  std::vector<std::string> lines;
  std::size_t start = listing.find("\r\n") + 2;
  for (std::size_t end; (end = listing.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(listing.substr(start, end - start));
  return lines;
}

struct Peak {
  float pos, height, area, fwhm;
};

void SetPeaks(std::initializer_list<Peak> peaks) {
  State& s = S();
  long i = 0;
  for (const Peak& p : peaks) {
    ++i;
    s.PeakPos(i) = p.pos;
    s.PeakHeight(i) = p.height;
    s.PeakArea(i) = p.area;
    s.PeakFWHM(i) = p.fwhm;
  }
  s.PeakCount = static_cast<int16_t>(i);
}

class ListPeaksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCwd_ = fs::current_path();
    ResetState();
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

// ---- the listing text -------------------------------------------------------------------

TEST_F(ListPeaksTest, HeaderIsChosenByTheKindOfData) {
  struct Case {
    const char* name;
    bool energy;
    std::string header;
  };
  const Case cases[] = {
      {"angle-dispersive", false, "    2Theta     d (A)    Height      Area     FWHM\r\n"},
      {"energy-dispersive", true, "    E(KeV)     d (A)    Height      Area     FWHM\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().EnergyDispersive = c.energy;
    S().PeakCount = 0;
    EXPECT_EQ(PeakListing(), c.header);
    EXPECT_EQ(c.header.size(), 49u + 2u);
  }
}

TEST_F(ListPeaksTest, DSpacingFromWavelengthOrDetectorAngle) {
  struct Case {
    const char* name;
    bool energy;
    double waveLength, detectorAngle;
    float pos;
    std::string dField;
  };
  const Case cases[] = {
      // Bragg's law: 1.540598 / (2 sin 13.32 deg) = 3.343465 (worked by hand).
      {"Cu K-alpha1 at 26.640", false, 1.540598, 0, 26.640f, "   3.34347"},
      // 6.19927 / (20 sin 2.5 deg) = 7.106095 (worked by hand).
      {"20 keV at a 5 degree detector", true, 0, 5.0, 20.0f, "   7.10609"},
      {"peak at 0 degrees", false, 1.540598, 0, 0.0f, "   0.00000"},
      {"peak at 0 keV", true, 0, 5.0, 0.0f, "   0.00000"},
      {"detector angle 0", true, 0, 0.0, 20.0f, "   0.00000"},
      {"no wavelength known", false, 0, 0, 26.640f, "   0.00000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().EnergyDispersive = c.energy;
    S().WaveLength = c.waveLength;
    S().DetectorAngle = c.detectorAngle;
    SetPeaks({{c.pos, 100, 200, 0.1f}});
    const auto lines = DataLines(PeakListing());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(10, 10), c.dField);
  }
}

TEST_F(ListPeaksTest, PeakLineIsSixFieldsOfTenCharacters) {
  S().WaveLength = 1.540598;
  SetPeaks({{26.640f, 1234.5f, 5678.25f, 0.1f}});
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 1u);
  // Masks "##0.000", "##0.00000", "#####0.0", "#####0.0", "0.0000", then ten blanks.
  EXPECT_EQ(lines[0],
            "    26.640   3.34347    1234.5    5678.3    0.1000          ");
}

TEST_F(ListPeaksTest, EnergyPositionHasFourDecimals) {
  S().EnergyDispersive = true;
  S().DetectorAngle = 5.0;
  SetPeaks({{20.0f, 10, 20, 0.05f}});
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 10), "   20.0000");
}

TEST_F(ListPeaksTest, EveryDataLineHasItsFixedLength) {
  S().WaveLength = 1.5405981;
  SetPeaks({{5.0f, 1, 0, 0},
            {26.640f, 99999.9f, 999999.9f, 0.25f},
            {150.0f, 9999999.0f, 9999999.0f, 9.9999f},
            {-1.5f, -3, -4, -0.1f}});
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.size(), 60u);
    EXPECT_EQ(line.substr(50), std::string(10, ' '));
  }
}

TEST_F(ListPeaksTest, WideValuesAreWrittenInFull) {
  struct Case {
    const char* name;
    Peak peak;
    std::size_t field;  // 0-based field number
    std::string text;   // the field as written
    std::size_t lineLength;
  };
  const Case cases[] = {
      {"position wider than its mask", {1234.5f, 1, 1, 0.1f}, 0, "  1234.500", 60},
      {"height of ten characters", {30, 12345678.0f, 1, 0.1f}, 2, "12345678.0", 60},
      {"height over ten characters", {30, 123456792.0f, 1, 0.1f}, 2, "123456792.0", 61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    S().WaveLength = 1.540598;
    SetPeaks({c.peak});
    const auto lines = DataLines(PeakListing());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), c.lineLength);
    EXPECT_EQ(lines[0].substr(c.field * 10, c.text.size()), c.text);
  }
}

TEST_F(ListPeaksTest, ListsPeaksInListOrderUpToPeakCount) {
  S().WaveLength = 1.540598;
  SetPeaks({{30, 1, 1, 0.1f}, {20, 2, 2, 0.1f}, {40, 3, 3, 0.1f}});
  S().PeakCount = 2;
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 10), "    30.000");
  EXPECT_EQ(lines[1].substr(0, 10), "    20.000");
}

// ---- the command ------------------------------------------------------------------------

TEST_F(ListPeaksTest, ProposesTheDataFileNameWithTxtAndPeakFilesPreselected) {
  struct Case {
    const char* name;
    std::string dialogName;
    std::string proposed;
  };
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
    S().CDialog1.FileName = c.dialogName;
    ListPeaks();
    ASSERT_EQ(seams.fileDialogs.size(), 1u);
    EXPECT_TRUE(seams.fileDialogs[0].save);
    EXPECT_EQ(seams.fileDialogs[0].fileName, c.proposed);
    EXPECT_EQ(seams.fileDialogs[0].filter, kPeakFileFilter);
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
  EXPECT_EQ(ReadBytes(file), "    2Theta     d (A)    Height      Area     FWHM\r\n\r\n");
}

TEST_F(ListPeaksTest, ExistingPeakFileIsOverwrittenOnlyOnYes) {
  S().PeaksValid = true;
  SetPeaks({{26.640f, 1, 1, 0.1f}});
  const std::string file = dir.file("quartz.txt");
  std::ofstream(file, std::ios::binary) << "older list";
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
  S().CDialog1.FileName = dir.file("quartz.raw");
  ShowInEditor("old", "Old caption");
  Editor().hide();

  ListPeaks();  // no scripted answer: the save dialog is cancelled
  EXPECT_EQ(Editor().Text(), PeakListing());
  EXPECT_EQ(Editor().Caption(), "Old caption");
  EXPECT_TRUE(Editor().isVisible());
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_TRUE(seams.messages.empty());
}

TEST_F(ListPeaksTest, InvalidPeakListShowsTheEditorUnchanged) {
  S().PeaksValid = false;
  SetPeaks({{26.640f, 1, 1, 0.1f}});
  ShowInEditor("previous listing", "Previous caption");
  Editor().hide();

  ListPeaks();
  EXPECT_TRUE(seams.fileDialogs.empty());
  EXPECT_EQ(Editor().Text(), "previous listing");
  EXPECT_EQ(Editor().Caption(), "Previous caption");
  EXPECT_TRUE(Editor().isVisible());
}

}  // namespace
}  // namespace kestrel
