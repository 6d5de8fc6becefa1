// Binary instrument readers: limits, layouts and the range question, on files built in code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/scripted_seams.h"
#include "readers/bd90.h"
#include "readers/chn.h"
#include "readers/mac_raw.h"
#include "readers/rd.h"
#include "readers/siemens_raw.h"
#include "support/readers_support.h"

namespace kestrel::readers {
namespace {

using testing::ByteBuilder;
using Parser = std::function<ReadOutcome(std::string_view, ReadPattern&)>;

// Keeps the pattern and the outcome together; holding the pattern by unique_ptr means returning a
// Parsed moves a pointer rather than the pattern.
struct Parsed {
  std::unique_ptr<ReadPattern> pattern = std::make_unique<ReadPattern>();
  ReadOutcome outcome;
};

Parsed ParseBytes(const Parser& parse, const std::string& bytes) {
  Parsed p;
  // A title set beforehand shows whether a reader replaces it: the RD reader sets "RD title", the
  // CHN reader keeps this one.
  p.pattern->PatternTitle = "earlier title";
  p.outcome = parse(bytes, *p.pattern);
  return p;
}

// Philips RD: header doubles, then `counts` 16-bit counts of value 1.
std::string RdFile(double start, double step, double stop, long counts) {
  // A 250-byte header with the title at 138 and the step, start and stop doubles at 214, 222 and
  // 230; the counts follow it.
  ByteBuilder b(250);
  b.text(138, "RD title").at(214, step).at(222, start).at(230, stop);
  for (long i = 0; i < counts; ++i) b.append(int16_t{1});
  return b.bytes();
}

// BD90: start 25 degrees, step 0.02, `points` declared and present.
std::string Bd90File(int16_t points) {
  ByteBuilder b(258);
  // The declared point count sits at offset 256, and that many 16-bit counts follow the 258-byte
  // header; cutting at 264 keeps 3 of 5 counts.
  b.text(0, "BD90 FILE ").at(48, uint8_t{2}).at(78, uint8_t{5}).at(79, uint8_t{2}).at(256, points);
  for (int16_t i = 0; i < points; ++i) b.append(int16_t{3});
  return b.bytes();
}

// ORTEC: `channels` declared; counts 1..n; calibration 1.0 keV + 0.01 keV a channel.
std::string ChnFile(int16_t channels, long present) {
  ByteBuilder b(32);
  b.at(0, int16_t{-1}).at(30, channels);
  // Counts 1..present as 32-bit values; with 8192 channels they end at 32 + 8192 * 4 = 32800.
  for (long i = 1; i <= present; ++i) b.append(int32_t(i));
  // The zero at 32800 and the two floats at 32804 and 32808 follow the counts; cutting 8 channels
  // at 68 bytes keeps the zero but no calibration.
  b.append(int32_t{0}).append(1.0f).append(0.01f);
  return b.bytes();
}

// MAC Science raw with the header texts and `records` 8-byte records of count 1.
std::string MacRawFile(const std::string& start, const std::string& stop, const std::string& step, long records) {
  ByteBuilder b(1028);
  // The start, stop and step are text fields in the 1028-byte header, so a non-numeric step such
  // as "    step" can be refused.
  b.text(355, start).text(370, stop).text(400, step);
  // Each 8-byte record holds its count in the first four bytes, the bytes CountsAreBigEndian
  // replaces at 1028 and 1044.
  for (long i = 0; i < records; ++i) b.append(std::string("\0\0\0\1\0\0\0\0", 8));
  return b.bytes();
}

// Siemens version 2 with three ranges of 3, 4 and 2 points.
std::string SiemensV2Three() {
  ByteBuilder b(256);
  // "RAW2", 3 ranges at offset 4, the title at 8 and the anode at 188.
  b.text(0, "RAW2").at(4, int16_t{3}).text(8, "Three ranges").text(188, "Cu");
  const struct { float start, step; int16_t n; } ranges[] = {{10, 0.05f, 3}, {20, 0.1f, 4}, {30, 0.02f, 2}};
  for (const auto& r : ranges) {
    const std::size_t block = b.size();
    // Each range block starts where the file ends so far: a block length of 40, the point count at
    // +2, the step at +12 and the start at +16.
    b.at(block, int16_t{40}).at(block + 2, r.n).at(block + 12, r.step).at(block + 16, r.start);
    // Writing one byte at +39 makes the block 40 bytes long, as its length field says, before its
    // counts are appended.
    b.text(block + 39, std::string(1, '\0'));
    // Counts start + 1, start + 2, …, so RangeAnswers expects Yint(1) to be the range start plus
    // 1.
    for (int16_t i = 1; i <= r.n; ++i) b.append(static_cast<float>(r.start + i));
  }
  return b.bytes();
}

// Siemens version 1.01 with one range of `steps` points declared and present.
std::string SiemensV101(int32_t ranges, int32_t steps, long present) {
  ByteBuilder b(712);
  // The range count is a 32-bit value at 12, the title sits at 325 and the anode at 608.
  b.text(0, "RAW1.01").at(12, ranges).text(325, "V101").text(608, "Cu");
  // The range block at 712 has length 304, the step count at 716, the start double at 728 and the
  // step double at 888.
  b.at(712, int32_t{304}).at(716, steps).at(728, 10.0).at(888, 0.01).at(968, int32_t{0});
  b.text(712 + 303, std::string(1, '\0'));
  for (long i = 0; i < present; ++i) b.append(2.0f);
  return b.bytes();
}

struct FailureCase {
  const char* name;
  Parser parse;
  std::string bytes;
  // The exact message expected in the outcome.
  std::string message;
};

// Runs one failing file per row of the table below.
class BinaryReaderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BinaryReaderFailure, ShowsTheReadersMessage) {
  const FailureCase& c = GetParam();
  testing::ScriptedSeams seams;  // the range question, where asked, is cancelled
  // The seams hold no scripted answer, so any range question the reader asks is cancelled.
  Parsed p = ParseBytes(c.parse, c.bytes);
  EXPECT_EQ(p.outcome.kind, ReadOutcome::Kind::Failed);
  EXPECT_EQ(p.outcome.message, c.message);
}

ByteBuilder OldestHeader(int32_t points) {
  ByteBuilder b(156);
  // A 156-byte header with "RAW ", a 32-bit point count at 4, the step float at 12 and the start
  // float at 24; returned unfinished so callers can append counts.
  b.text(0, "RAW ").at(4, points).at(12, 0.02f).at(24, 10.0f);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    BinaryFormats, BinaryReaderFailure,
    ::testing::Values(
        FailureCase{"rd_15000_counts_beyond_limit", ParseRdData, RdFile(0, 0.01, 200, 15000), kMessageA},
        FailureCase{"rd_more_counts_than_the_range", ParseRdData, RdFile(10, 0.5, 11, 4), kMessageA},
        FailureCase{"rd_zero_step", ParseRdData, RdFile(10, 0, 11, 4), kMessageA},
        FailureCase{"rd_no_counts", ParseRdData, RdFile(10, 0.5, 11, 0), kMessageA},
        FailureCase{"rd_header_cut", ParseRdData, RdFile(10, 0.5, 11, 0).substr(0, 228), kMessageA},
        FailureCase{"macraw_range_beyond_store", ParseMacRawData, MacRawFile("       0", "20000000", "    1000", 3), kMessageM},
        FailureCase{"macraw_step_not_a_number", ParseMacRawData, MacRawFile("  200000", "  200400", "    step", 3), kMessageM},
        FailureCase{"macraw_records_missing", ParseMacRawData, MacRawFile("  200000", "  200400", "     200", 2), kMessageM},
        FailureCase{"bd90_10001_points", ParseBD90Data, Bd90File(10001), kMessageA},
        FailureCase{"bd90_no_points", ParseBD90Data, Bd90File(0), kMessageA},
        FailureCase{"bd90_counts_missing", ParseBD90Data, Bd90File(5).substr(0, 264), kMessageA},
        FailureCase{"chn_16384_channels", ParseChnData, ChnFile(16384, 16384), kMessageA},
        FailureCase{"chn_calibration_missing", ParseChnData, ChnFile(8, 8).substr(0, 32 + 32 + 4), kMessageA},
        FailureCase{"siemens_v100", ParseSiemensRawData, ByteBuilder(800).text(0, "RAW1.00").bytes(), kUnknownFormat},
        FailureCase{"siemens_unknown_letter", ParseSiemensRawData, ByteBuilder(800).text(0, "RAWX").bytes(), kUnknownFormat},
        FailureCase{"siemens_v101_15000_steps", ParseSiemensRawData, SiemensV101(1, 15000, 15000), kMessageA},
        FailureCase{"siemens_v101_counts_missing", ParseSiemensRawData, SiemensV101(1, 10, 9), kMessageA},
        FailureCase{"siemens_v101_two_ranges_cancelled", ParseSiemensRawData, SiemensV101(2, 10, 10), kMessageA},
        FailureCase{"siemens_v2_cancelled", ParseSiemensRawData, SiemensV2Three(), kMessageA},
        FailureCase{"siemens_oldest_count_beyond_16_bits", ParseSiemensRawData,
                    OldestHeader(40000).append(std::string(160000, '\0')).bytes(), kMessageA},
        FailureCase{"siemens_oldest_counts_missing", ParseSiemensRawData, OldestHeader(3).append(1.0f).bytes(), kMessageA}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(ReadRdData, LastCountBelowTheLimitIsRead) {
  // One count below the limit that the first row refuses.
  Parsed p = ParseBytes(ParseRdData, RdFile(0, 0.01, 200, 14999));
  ASSERT_TRUE(p.outcome.read()) << p.outcome.message;
  EXPECT_EQ(p.pattern->Npts, 14999);
  // The x value of point i is start + (i - 1) * step: 0 + 14998 * 0.01.
  EXPECT_EQ(p.pattern->XX(14999), static_cast<float>(14998 * 0.01));
  EXPECT_EQ(p.pattern->PatternTitle, "RD title");
}

TEST(ReadBD90Data, TenThousandPointsStartOneStepAboveTheStartAngle) {
  Parsed p = ParseBytes(ParseBD90Data, Bd90File(10000));
  ASSERT_TRUE(p.outcome.read()) << p.outcome.message;
  EXPECT_EQ(p.pattern->Npts, 10000);
  EXPECT_EQ(p.pattern->XX(1), 25.02f);  // start bytes 5 and 2, step byte 2 (worked by hand)
  EXPECT_EQ(p.pattern->StepSize, 0.02f);
}

TEST(ReadChnData, EightThousandChannelsTakeTheCalibrationAfterTheCounts) {
  Parsed p = ParseBytes(ParseChnData, ChnFile(8192, 8192));
  ASSERT_TRUE(p.outcome.read()) << p.outcome.message;
  EXPECT_EQ(p.pattern->Npts, 8192);
  EXPECT_EQ(p.pattern->Yint(8192), 8192.0f);
  EXPECT_EQ(p.pattern->XX(1), 1.0f);  // the single at offset 32804
  EXPECT_EQ(p.pattern->StepSize, 0.01f);  // the single at offset 32808
  // The float step is widened to double before the multiply, and only the sum is rounded to float.
  EXPECT_EQ(p.pattern->XX(8192), static_cast<float>(1.0 + 8191 * static_cast<double>(0.01f)));
  EXPECT_TRUE(p.pattern->EnergyDispersive);
  EXPECT_EQ(p.pattern->PatternTitle, "earlier title");
}

TEST(ReadMacRawData, CountsAreBigEndian) {
  std::string file = MacRawFile("  200000", "  200200", "     100", 3);
  // The first record's count becomes 0x00010002, which reads as 65538 only when taken big-endian.
  file.replace(1028, 4, std::string("\x00\x01\x00\x02", 4));
  // The third record starts at 1028 + 2 * 8 = 1044; all bits set read as 4294967295, not -1.
  file.replace(1044, 4, std::string("\xff\xff\xff\xff", 4));
  Parsed p = ParseBytes(ParseMacRawData, file);
  ASSERT_TRUE(p.outcome.read()) << p.outcome.message;
  EXPECT_EQ(p.pattern->Yint(1), 65538.0f);
  EXPECT_EQ(p.pattern->Yint(3), 4294967295.0f);  // unsigned
}

// The range question of Siemens raw version 2: answer, what is read or shown.
TEST(ReadSiemensRawData, RangeAnswers) {
  // An answer of nullopt means the input box is cancelled.
  struct Row { const char* name; std::optional<std::string> answer; long npts; float first; std::string message; };
  // "2.5" selects range 2; a number outside 1..3 gives kUnknownFormat, while text or a cancel
  // gives kMessageA.
  const Row rows[] = {
      {"second", "2", 4, 20.0f, ""},
      {"third_with_blanks", " 3 ", 2, 30.0f, ""},
      {"two_and_a_half_rounds_to_even", "2.5", 4, 20.0f, ""},
      {"beyond_the_ranges", "4", 0, 0, kUnknownFormat},
      {"zero", "0", 0, 0, kUnknownFormat},
      {"not_a_number", "x", 0, 0, kMessageA},
      {"number_then_text", "2x", 0, 0, kMessageA},
      {"cancel", std::nullopt, 0, 0, kMessageA},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::ScriptedSeams seams;
    // One answer is queued, and exactly one question must be asked.
    seams.inputAnswers.push_back(row.answer);
    Parsed p = ParseBytes(ParseSiemensRawData, SiemensV2Three());
    ASSERT_EQ(seams.inputs.size(), 1u);
    EXPECT_EQ(seams.inputs[0].prompt, "Enter a value between 1 and 3");
    EXPECT_EQ(seams.inputs[0].title, "Input Range Number");
    EXPECT_EQ(seams.inputs[0].defaultText, "1");
    if (row.message.empty()) {
      ASSERT_TRUE(p.outcome.read()) << p.outcome.message;
      EXPECT_EQ(p.pattern->Npts, row.npts);
      EXPECT_EQ(p.pattern->XX(1), row.first);
      EXPECT_EQ(p.pattern->Yint(1), row.first + 1);
      EXPECT_EQ(p.pattern->PatternTitle, "Three ranges");
      EXPECT_EQ(p.pattern->Anode, "Cu");
    } else {
      EXPECT_EQ(p.outcome.message, row.message);
    }
  }
}

TEST(ReadSiemensRawData, Version101SingleRangeAsksNothingAndKeepsItsLimit) {
  testing::ScriptedSeams seams;
  // 14999 steps read where the 15000 in the failure table are refused, and a single range needs no
  // question.
  Parsed p = ParseBytes(ParseSiemensRawData, SiemensV101(1, 14999, 14999));
  ASSERT_TRUE(p.outcome.read()) << p.outcome.message;
  EXPECT_TRUE(seams.inputs.empty());
  EXPECT_EQ(p.pattern->Npts, 14999);
  EXPECT_EQ(p.pattern->XX(2), static_cast<float>(10.0 + static_cast<double>(0.01f)));
  EXPECT_EQ(p.pattern->PatternTitle, "V101");
  EXPECT_EQ(p.pattern->Anode, "Cu");
}

TEST(ReadSiemensRawData, OldestLayoutReadsItsDeclaredPoints) {
  Parsed p = ParseBytes(ParseSiemensRawData, OldestHeader(2).append(5.0f).append(6.0f).bytes());
  ASSERT_TRUE(p.outcome.read()) << p.outcome.message;
  EXPECT_EQ(p.pattern->Npts, 2);
  EXPECT_EQ(p.pattern->XX(2), static_cast<float>(10.0 + static_cast<double>(0.02f)));
  // YMax is the larger of the two counts, 5 and 6.
  EXPECT_EQ(p.pattern->YMax, 6.0f);
}

TEST(BinaryReaders, EmptyFileNameReadsNothing) {
  // The file-name readers, as distinct from the Parse functions that take bytes.
  const std::function<ReadOutcome(const std::string&, ReadPattern&)> readers[] = {
      ReadRdData, ReadMacRawData, ReadBD90Data, ReadSiemensRawData, ReadChnData};
  for (const auto& read : readers) {
    auto pattern = std::make_unique<ReadPattern>();
    // Each reader must report NoFile for an empty name rather than try to open it.
    EXPECT_EQ(read("", *pattern).kind, ReadOutcome::Kind::NoFile);
  }
}

}  // namespace
}  // namespace kestrel::readers
