// Sample manifest test: every listed instrument file is imported through the Import Data
// command, as from the menu, and the pattern or the message is checked against the manifest.
// The folders are read when the test runs, so a folder named only then ($KESTREL_SAMPLES) counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "support/scripted_seams.h"
#include "workspace/import.h"
#include "support/readers_support.h"
#include "store/state.h"

namespace kestrel {
namespace {

using testing::ManifestRow;

// Reals of the manifest agree to a relative 1e-5 (absolute near zero).
void ExpectReal(const std::string& expected, double actual, const char* what) {
  if (expected == "-") return;
  const double value = std::stod(expected);
  EXPECT_LE(std::fabs(actual - value), 1e-5 * std::max(1.0, std::fabs(value)))
      << what << ": expected " << expected << ", got " << actual;
}

void CheckRow(const ManifestRow& row) {
  ResetState();
  testing::SetPreviousPattern();
  testing::ScriptedSeams seams;
  seams.fileAnswers.push_back(platform::FileDialogAnswer{row.path(), 1});
  if (row.answer != "-") seams.inputAnswers.push_back(row.answer);

  const int index = ImportIndexOfReader(row.reader);
  ASSERT_GE(index, 0) << "unknown reader " << row.reader;
  const bool imported = ImportData(index);

  ASSERT_EQ(seams.fileDialogs.size(), 1u);
  EXPECT_EQ(seams.fileDialogs[0].filter, ImportFormats()[static_cast<std::size_t>(index)].filter);
  if (row.answer == "-") {
    EXPECT_TRUE(seams.inputs.empty()) << "no range question expected";
  } else {
    ASSERT_EQ(seams.inputs.size(), 1u);
    EXPECT_EQ(seams.inputs[0].title, "Input Range Number");
  }

  if (row.expect != "ok") {
    EXPECT_FALSE(imported);
    EXPECT_EQ(seams.prompts(), std::vector<std::string>{row.expect});
    testing::ExpectPreviousPattern();
    return;
  }
  EXPECT_TRUE(imported);
  EXPECT_TRUE(seams.messages.empty()) << seams.messages.front().prompt;
  const State& s = S();
  const auto& v = row.values;
  ASSERT_EQ(std::to_string(s.Npts), v[0]);
  ExpectReal(v[1], s.XX(1), "first x");
  ExpectReal(v[2], s.XX(s.Npts), "last x");
  ExpectReal(v[3], s.StepSize, "step");
  ExpectReal(v[4], s.YMax, "largest count");
  double sum = 0;
  for (long i = 1; i <= s.Npts; ++i) sum += s.Yint(i);
  ExpectReal(v[5], sum, "sum of counts");
  if (v[6] != "-") {
    EXPECT_EQ(s.PatternTitle, v[6]);
  }
  if (v[7] != "-") {
    EXPECT_EQ(s.Anode, v[7]);
  }
  if (v[8] != "-") {
    EXPECT_EQ(s.EnergyDispersive, v[8] == "1");
  }
  EXPECT_EQ(s.CurrentFileName, row.path());
  EXPECT_EQ(s.PlotTag, "Yint");
}

TEST(SampleManifest, EveryListedFileImportsAsListed) {
  const std::vector<ManifestRow> rows = testing::LoadManifests();
  if (rows.empty()) GTEST_SKIP() << "no sample manifest found";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].path() + " (answer " + rows[i].answer + ")");
    CheckRow(rows[i]);
  }
}

// A folder named in $KESTREL_SAMPLES after the test program was built and listed is read.
TEST(SampleManifest, FolderNamedWhenTheTestsRunIsRead) {
  testing::TempDir dir;
  std::ofstream(dir.file("manifest.tsv"), std::ios::binary)
      << "# file\treader\tanswer\texpect\n"
      << "own.xy\txy\t-\tok\t3\t10\t12\t1\t30\t60\n";
  const char* before = std::getenv("KESTREL_SAMPLES");
  const std::string saved = before ? before : "";
  setenv("KESTREL_SAMPLES", dir.path().c_str(), 1);
  const std::vector<ManifestRow> rows = testing::LoadManifests();
  if (before) setenv("KESTREL_SAMPLES", saved.c_str(), 1);
  else unsetenv("KESTREL_SAMPLES");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().folder, dir.path());
  EXPECT_EQ(rows.back().file, "own.xy");
}

}  // namespace
}  // namespace kestrel
