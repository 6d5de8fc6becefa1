// Peak listing with d-spacings: header and fixed-width lines, d from the wavelength or the
// detector angle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/listpeaks.h"
#include "processing/listpeaks_support.h"
#include "store/state.h"

namespace kestrel {
namespace {

using testing::Peak;
using testing::SetPeaks;

// The data lines of a listing, without the header and without their CR LF.
std::vector<std::string> DataLines(const std::string& listing) {
  std::vector<std::string> lines;
  // The search starts just past the first CR LF, so the header line is skipped.
  std::size_t start = listing.find("\r\n") + 2;
  // Each pass takes the text up to the next CR LF. Text after the last CR LF is never returned, so
  // a data line is counted only if it ends in CR LF.
  for (std::size_t end; (end = listing.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(listing.substr(start, end - start));
  return lines;
}

class PeakListingTest : public ::testing::Test {
 protected:
  // The cases set fields of S() directly, so the shared state is reset before each test.
  void SetUp() override { ResetState(); }
};

// ---- the listing text -------------------------------------------------------------------

TEST_F(PeakListingTest, HeaderIsChosenByTheKindOfData) {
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
    // With no peaks the listing is the header alone: 49 characters plus CR LF.
    S().PeakCount = 0;
    EXPECT_EQ(PeakListing(), c.header);
    EXPECT_EQ(c.header.size(), 49u + 2u);
  }
}

TEST_F(PeakListingTest, DSpacingFromWavelengthOrDetectorAngle) {
  struct Case {
    const char* name;
    bool energy;
    double waveLength, detectorAngle;
    float pos;
    std::string dField;
  };
  // The last four cases expect 0.00000 wherever d would need a zero sine, a zero energy, a zero
  // detector angle or a zero wavelength.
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
    // Only the second ten-character field, d, is checked, so the height, area and FWHM values play
    // no part here.
    SetPeaks({{c.pos, 100, 200, 0.1f}});
    const auto lines = DataLines(PeakListing());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(10, 10), c.dField);
  }
}

TEST_F(PeakListingTest, PeakLineIsSixFieldsOfTenCharacters) {
  S().WaveLength = 1.540598;
  // The area of 5678.25 is expected as 5678.3 under the one-decimal mask, and the FWHM of 0.1 as
  // 0.1000.
  SetPeaks({{26.640f, 1234.5f, 5678.25f, 0.1f}});
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 1u);
  // Masks "##0.000", "##0.00000", "#####0.0", "#####0.0", "0.0000", then ten blanks.
  EXPECT_EQ(lines[0],
            "    26.640   3.34347    1234.5    5678.3    0.1000          ");
}

TEST_F(PeakListingTest, EnergyPositionHasFourDecimals) {
  S().EnergyDispersive = true;
  S().DetectorAngle = 5.0;
  SetPeaks({{20.0f, 10, 20, 0.05f}});
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 1u);
  // An energy position takes four decimals where an angle takes three, so 20 keV is written as
  // 20.0000.
  EXPECT_EQ(lines[0].substr(0, 10), "   20.0000");
}

TEST_F(PeakListingTest, EveryDataLineHasItsFixedLength) {
  S().WaveLength = 1.5405981;
  // The peaks reach from negative values to seven-digit heights, so that fixed length is checked
  // at both extremes.
  SetPeaks({{5.0f, 1, 0, 0},
            {26.640f, 99999.9f, 999999.9f, 0.25f},
            {150.0f, 9999999.0f, 9999999.0f, 9.9999f},
            {-1.5f, -3, -4, -0.1f}});
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    // Each line is six ten-character fields, with the last field always blank.
    EXPECT_EQ(line.size(), 60u);
    EXPECT_EQ(line.substr(50), std::string(10, ' '));
  }
}

TEST_F(PeakListingTest, WideValuesAreWrittenInFull) {
  struct Case {
    const char* name;
    Peak peak;
    std::size_t field;  // 0-based field number
    std::string text;   // the field as written
    std::size_t lineLength;
  };
  // A value wider than its field is written in full rather than cut. An eleven-character height
  // pushes the line to 61 characters instead of 60.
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
    // The field's start is field * 10 only because the earlier fields of these lines keep their
    // ten characters.
    EXPECT_EQ(lines[0].substr(c.field * 10, c.text.size()), c.text);
  }
}

TEST_F(PeakListingTest, ListsPeaksInListOrderUpToPeakCount) {
  S().WaveLength = 1.540598;
  SetPeaks({{30, 1, 1, 0.1f}, {20, 2, 2, 0.1f}, {40, 3, 3, 0.1f}});
  // PeakCount is lowered after three peaks are filled. The third peak stays in the list but is not
  // written, and the lines follow list order, 30 then 20, not position order.
  S().PeakCount = 2;
  const auto lines = DataLines(PeakListing());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 10), "    30.000");
  EXPECT_EQ(lines[1].substr(0, 10), "    20.000");
}

}  // namespace
}  // namespace kestrel
