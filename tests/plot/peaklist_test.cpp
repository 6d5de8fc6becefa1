// Peak list hand edits: insertion in order, deletion, whole records, limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "plot/peaklist.h"
#include "support/scripted_seams.h"
#include "store/state.h"

using kestrel::AddPeaks;
using kestrel::RemovePeaks;
using kestrel::S;

namespace {

// Peak mirrors one slot of the parallel peak arrays. The defaulted == compares every field, so
// moving only part of a record would fail the checks.
struct Peak {
  float pos, height, area, fwhm;
  int16_t index, matched;
  std::string label;
  bool operator==(const Peak&) const = default;
};

class PeakList : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel::ResetState();
    // Pattern 10.00 .. 19.99 in steps of 0.01 for the nearest-point index.
    S().Npts = 1000;
    // With XX(i) = 10 + 0.01 (i - 1), the nearest point to x is (x - 10) / 0.01 + 1. For example,
    // 13.004 gives 301.4, which becomes index 301.
    for (long i = 1; i <= 1000; ++i) S().XX(i) = 10.0f + 0.01f * float(i - 1);
  }
  void TearDown() override { kestrel::ResetState(); }

  // Writes the peaks into slots 1 to size and sets PeakCount; slots beyond the count keep whatever
  // they held.
  static void Put(const std::vector<Peak>& peaks) {
    long i = 0;
    for (const Peak& p : peaks) {
      ++i;
      S().PeakPos(i) = p.pos;
      S().PeakHeight(i) = p.height;
      S().PeakArea(i) = p.area;
      S().PeakFWHM(i) = p.fwhm;
      S().PeakIndex(i) = p.index;
      S().PeakMatched(i) = p.matched;
      S().PeakLabel(i) = p.label;
    }
    S().PeakCount = static_cast<int16_t>(peaks.size());
  }
  // Reads back only slots 1 to PeakCount, so stale slots past the count are ignored.
  static std::vector<Peak> Get() {
    std::vector<Peak> out;
    for (long i = 1; i <= S().PeakCount; ++i)
      out.push_back({S().PeakPos(i), S().PeakHeight(i), S().PeakArea(i), S().PeakFWHM(i), S().PeakIndex(i),
                     S().PeakMatched(i), S().PeakLabel(i)});
    return out;
  }

  kestrel::testing::ScriptedSeams seams;
};

const Peak kA{12.0f, 100, 50, 0.10f, 201, 1, "111"};
const Peak kB{14.0f, 400, 80, 0.20f, 401, 1, "200"};

}  // namespace

TEST_F(PeakList, AddPlacesAWholeNewRecord) {
  struct Case {
    const char* name;
    std::vector<Peak> before;
    float x, height;
    std::vector<Peak> after;
  };
  // Nearest point of x: (x - 10) / 0.01 + 1. Interior area: left area * height / left height.
  const Case cases[] = {
      {"into an empty list", {}, 13.004f, 70, {{13.004f, 70, 0, 0, 301, 0, "*"}}},
      {"in front of the first", {kA, kB}, 11.0f, 70, {{11.0f, 70, 0, 0, 101, 0, "*"}, kA, kB}},
      {"behind the last", {kA, kB}, 15.0f, 70, {kA, kB, {15.0f, 70, 0, 0, 501, 0, "*"}}},
      {"between two: area scaled by height, width the mean", {kA, kB}, 13.0f, 300,
       {kA, {13.0f, 300, 150, 0.15f, 301, 0, "*"}, kB}},
      {"at the position of an existing peak: in front of it", {kA, kB}, 14.0f, 200,
       {kA, {14.0f, 200, 100, 0.15f, 401, 0, "*"}, kB}},
  };
  // Worked numbers for the middle case: area 50 * 300 / 100 = 150 and FWHM (0.1 + 0.2) / 2 = 0.15.
  // At the equal position 14.0, height 200 gives 50 * 200 / 100 = 100, and the new peak goes in
  // front of kB. Records added at either end get area 0 and width 0; every new record gets matched
  // 0 and label "*".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.before);
    EXPECT_TRUE(AddPeaks(c.x, c.height));
    EXPECT_EQ(Get(), c.after);
  }
}

TEST_F(PeakList, ZeroHeightNeighbourGivesAFiniteArea) {
  const Peak flatLeft{12.0f, 0, 50, 0.1f, 201, 0, "*"};
  Put({flatLeft, kB});
  ASSERT_TRUE(AddPeaks(13.0f, 200));
  // The left neighbour's height is 0, so the right one is used: 80 * 200 / 400 = 40. With both
  // heights 0 the area stays 0.
  EXPECT_FLOAT_EQ(S().PeakArea(2), 40) << "the right neighbour's area scaled by 200/400";
  const Peak flatRight{14.0f, 0, 80, 0.2f, 401, 0, "*"};
  Put({flatLeft, flatRight});
  ASSERT_TRUE(AddPeaks(13.0f, 200));
  EXPECT_EQ(S().PeakArea(2), 0);
}

TEST_F(PeakList, RemoveClosesTheGapWithWholeRecords) {
  struct Case {
    const char* name;
    std::vector<Peak> before;
    int index;
    bool removed;
    std::vector<Peak> after;
  };
  const Peak kC{16.0f, 90, 20, 0.3f, 601, 1, "220"};
  const Case cases[] = {
      {"the first of three", {kA, kB, kC}, 1, true, {kB, kC}},
      {"the last only lowers the count", {kA, kB, kC}, 3, true, {kA, kB}},
      {"the one entry of a list", {kA}, 1, true, {}},
      {"index 0", {kA, kB}, 0, false, {kA, kB}},
      {"index beyond the count", {kA, kB}, 3, false, {kA, kB}},
      {"from an empty list", {}, 1, false, {}},
  };
  // Valid indices run 1 to PeakCount. Index 0, an index past the count, or an empty list must
  // return false and leave the list unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.before);
    EXPECT_EQ(RemovePeaks(c.index), c.removed);
    EXPECT_EQ(Get(), c.after);
  }
}

TEST_F(PeakList, A2001stPeakIsRefusedWithAMessage) {
  // The list is filled to kMaxPeaks. One more add must return false, keep the count and the first
  // slot, and prompt exactly once with kPeakListFull.
  for (long i = 1; i <= kestrel::kMaxPeaks; ++i) {
    S().PeakPos(i) = float(i);
    S().PeakLabel(i) = "*";
  }
  S().PeakCount = static_cast<int16_t>(kestrel::kMaxPeaks);
  EXPECT_FALSE(AddPeaks(0.5f, 10));
  EXPECT_EQ(S().PeakCount, kestrel::kMaxPeaks);
  EXPECT_EQ(S().PeakPos(1), 1.0f);
  EXPECT_EQ(seams.prompts(), std::vector<std::string>{kestrel::kPeakListFull});
}

TEST_F(PeakList, NonFinitePositionIsRefused) {
  Put({kA});
  // A NaN position must be refused with the one-peak list left as it was.
  EXPECT_FALSE(AddPeaks(std::numeric_limits<float>::quiet_NaN(), 10));
  EXPECT_EQ(Get(), std::vector<Peak>{kA});
}

// Random adds and removes against a model list: ordered, counted, labels with their peaks.
TEST_F(PeakList, RandomEditsKeepOrderCountAndLabels) {
  // A fixed seed makes every run repeat the same sequence of edits.
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<float> position(10.0f, 20.0f);
  std::uniform_int_distribution<int> coin(0, 2);
  struct Model {
    float pos;
    std::string label;
  };
  std::vector<Model> model;
  int serial = 0;
  for (int step = 0; step < 3000; ++step) {
    // When the list is not empty, two of the three coin values add a peak, so the list tends to
    // grow.
    if (model.empty() || coin(rng) != 0) {
      // Positions on a coarse grid so that equal positions occur.
      const float x = std::round(position(rng) * 20.0f) / 20.0f;
      ASSERT_TRUE(AddPeaks(x, x * 10));
      // lower_bound finds the first model entry not below x, so a new peak goes in front of equal
      // positions, matching the "in front of it" case; k is its one-based slot.
      const auto at = std::lower_bound(model.begin(), model.end(), x,
                                       [](const Model& m, float v) { return m.pos < v; });
      const long k = (at - model.begin()) + 1;
      ASSERT_EQ(S().PeakPos(k), x);
      const std::string label = "p" + std::to_string(++serial);
      // Each add gets a unique label so that shifts caused by later inserts and removals can be
      // traced.
      S().PeakLabel(k) = label;  // as a line match would label it
      model.insert(at, Model{x, label});
    } else {
      std::uniform_int_distribution<int> pick(1, static_cast<int>(model.size()));
      const int i = pick(rng);
      ASSERT_TRUE(RemovePeaks(i));
      model.erase(model.begin() + (i - 1));
    }
    ASSERT_EQ(S().PeakCount, static_cast<int16_t>(model.size()));
  }
  for (long i = 1; i <= S().PeakCount; ++i) {
    SCOPED_TRACE(i);
    if (i > 1) {
      EXPECT_LE(S().PeakPos(i - 1), S().PeakPos(i));
    }
    EXPECT_EQ(S().PeakPos(i), model[std::size_t(i - 1)].pos);
    EXPECT_EQ(S().PeakLabel(i), model[std::size_t(i - 1)].label);
    // Each height was set to ten times its position when added, so a mismatch would show a height
    // left behind by a shift.
    EXPECT_EQ(S().PeakHeight(i), S().PeakPos(i) * 10) << "height travels with its peak";
  }
}
