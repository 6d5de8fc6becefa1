// Truncated instrument files: every sample is cut at many lengths and imported; each cut
// gives either a whole pattern or the reader's message with the previous pattern intact.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/textio.h"
#include "support/scripted_seams.h"
#include "workspace/import.h"
#include "readers/reader_common.h"
#include "support/readers_support.h"
#include "store/state.h"

namespace kestrel {
namespace {

using testing::ManifestRow;

// Every length up to 80 bytes, about 120 lengths spread over the rest, and the last 16.
std::set<std::size_t> CutLengths(std::size_t size) {
  std::set<std::size_t> cuts;
  for (std::size_t n = 0; n <= std::min<std::size_t>(size, 80); ++n) cuts.insert(n);
  const std::size_t stride = std::max<std::size_t>(1, size / 120);
  for (std::size_t n = 0; n < size; n += stride) cuts.insert(n);
  for (std::size_t back = 1; back <= 16 && back <= size; ++back) cuts.insert(size - back);
  return cuts;
}

class Truncation : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(Truncation, EveryCutGivesAPatternOrTheMessageWithThePreviousPatternKept) {
  const ManifestRow& row = GetParam();
  const auto whole = platform::ReadFileBytes(row.path());
  ASSERT_TRUE(whole.has_value());
  const int index = ImportIndexOfReader(row.reader);
  ASSERT_GE(index, 0);
  const std::set<std::string> messages{readers::kMessageA, readers::kMessageU, readers::kMessageM,
                                       readers::kUnknownFormat};
  testing::TempDir dir;
  const std::string path = dir.file("cut");
  ResetState();
  for (std::size_t length : CutLengths(whole->size())) {
    SCOPED_TRACE("cut at " + std::to_string(length) + " of " + std::to_string(whole->size()));
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole->data(), static_cast<std::streamsize>(length));
    testing::SetPreviousPattern();
    testing::ScriptedSeams seams;
    if (row.answer != "-") seams.inputAnswers.push_back(row.answer);
    if (ImportFile(index, path)) {
      EXPECT_TRUE(seams.messages.empty());
      EXPECT_GE(S().Npts, 1);
      EXPECT_LE(S().Npts, kMaxPoints);
      EXPECT_EQ(S().CurrentFileName, path);
    } else {
      ASSERT_EQ(seams.messages.size(), 1u);
      const std::string& prompt = seams.messages[0].prompt;
      EXPECT_TRUE(messages.count(prompt) == 1 || prompt.rfind("Error # ", 0) == 0) << prompt;
      testing::ExpectPreviousPattern();
    }
  }
}

// One case for each file and answer that reads well when whole.
std::vector<ManifestRow> WholeSamples() {
  std::vector<ManifestRow> out;
  for (const auto& row : testing::LoadManifests())
    if (row.expect == "ok") out.push_back(row);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Samples, Truncation, ::testing::ValuesIn(WholeSamples()),
                         [](const ::testing::TestParamInfo<ManifestRow>& info) {
                           return info.param.name() + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace kestrel
