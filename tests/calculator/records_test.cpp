// Unformatted records: block framing byte for byte, empty records, round trip, damage.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_test_support.h"
#include "calculator/records.h"

namespace kestrel::calc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte i is i*7+1 modulo 256, so neighbouring bytes always differ and a dropped or shifted byte
// shows up in the comparison.
Bytes Data(std::size_t n) {
  Bytes data(n);
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return data;
}

// The length bytes of the blocks of a framed record, checking each block's trailer on the way.
std::vector<int> BlockMarkers(const Bytes& framed) {
  std::vector<int> markers;
  std::size_t at = 0;
  while (at < framed.size()) {
    const int marker = framed[at];
    // A marker of 129 is read as a full block of 128 bytes; any other marker is the block's own
    // byte count. Each block is its marker, its bytes and a trailer equal to the marker, hence the
    // step of count + 2.
    const std::size_t count = marker == 129 ? 128 : static_cast<std::size_t>(marker);
    // at() throws when the trailer would lie past the end, so a short framing fails instead of
    // reading outside the vector.
    EXPECT_EQ(framed.at(at + count + 1), marker) << "trailer of block at " << at;
    markers.push_back(marker);
    at += count + 2;
  }
  return markers;
}

// E.g. 260 bytes frame as two full blocks marked 129, then the last 4 bytes in a block marked 4.
// Exactly 128 bytes is one block marked 128, and an empty record still gets a block marked 0.
TEST(RecordFraming, BlocksOfRecordSizes) {
  // Block lengths as the intermediate-file layout gives them.
  struct Case {
    const char* name;
    std::size_t bytes;
    std::vector<int> markers;
  };
  const Case cases[] = {
      {"empty record", 0, {0}},
      {"one item", 4, {4}},
      {"exactly one block", 128, {128}},
      {"one byte over a block", 129, {129, 1}},
      {"header record R1, 65 items", 260, {129, 129, 4}},
      {"24 operators, 288 reals", 1152, {129, 129, 129, 129, 129, 129, 129, 129, 128}},
      {"50 atoms, 400 items", 1600, {129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 129, 64}},
  };
  for (const Case& c : cases) {
    const Bytes framed = FrameRecord(Data(c.bytes));
    EXPECT_EQ(BlockMarkers(framed), c.markers) << c.name;
    // Two framing bytes per block: 260 bytes in three blocks give 266.
    EXPECT_EQ(framed.size(), c.bytes + 2 * c.markers.size()) << c.name;
  }
}

// Expected bytes: 75 before the first record, one block marked 4 holding the integer 0 with
// trailer 4, and 130 after it once Close has run.
TEST(RecordFraming, FileWithOnlyTheJobCountIsByteExact) {
  testing::ScratchDir dir;
  UnformattedOutput out;
  ASSERT_TRUE(out.Open(kUnitIntermediate, "TRMX.DAT"));
  ASSERT_TRUE(out.WriteRecord(RecordBuilder().Integer(0)));
  ASSERT_TRUE(out.Close());
  EXPECT_EQ(testing::ReadBytes(dir.path() / "TRMX.DAT"), (Bytes{75, 4, 0, 0, 0, 0, 4, 130}));
  // Open and Close must leave exactly this one file in the folder.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"TRMX.DAT"});
}

TEST(RecordFraming, ItemsAreLittleEndian) {
  // Integers and reals take four little-endian bytes each. Words take four characters,
  // blank-padded when short and cut when long, so "CUA1X" keeps "CUA1".
  const Bytes bytes = RecordBuilder().Integer(-2).Real(1.0f).Word("CU").Word("CUA1X").bytes();
  EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 'C', 'U', ' ', ' ', 'C', 'U', 'A', '1'}));
}

// The sizes cover an empty record, exactly one block, and several multi-block records, so each
// framing case is read back.
TEST(RecordFraming, RoundTripThroughAFile) {
  testing::ScratchDir dir;
  const std::vector<Bytes> records = {RecordBuilder().Integer(3).bytes(), Data(260), Bytes{}, Data(1152),
                                      Data(128), Data(1600)};
  UnformattedOutput out;
  ASSERT_TRUE(out.Open(kUnitIntermediate, "TRMX.DAT"));
  for (const Bytes& r : records) ASSERT_TRUE(out.WriteRecord(r));
  ASSERT_TRUE(out.Close());

  UnformattedInput in;
  ASSERT_TRUE(in.Open(kUnitDeck, "trmx.dat"));  // any letter case finds it
  for (const Bytes& expected : records) {
    Bytes got;
    ASSERT_EQ(in.ReadRecord(got), UnformattedInput::Status::Ok);
    EXPECT_EQ(got, expected);
  }
  Bytes after;
  // After the last record the reader reports EndOfFile and has seen the end byte. Rewind then
  // returns to the first record, whose integer 3 reads again.
  EXPECT_EQ(in.ReadRecord(after), UnformattedInput::Status::EndOfFile);
  EXPECT_TRUE(in.sawEndByte());
  in.Rewind();
  ASSERT_EQ(in.ReadRecord(after), UnformattedInput::Status::Ok);
  EXPECT_EQ(RecordCursor(after).Integer(), 3);
}

TEST(RecordFraming, DamageIsDetected) {
  // A one-record file built by hand: byte 75, a framed 260-byte record, then byte 130. Each case
  // below damages its own copy.
  Bytes good = {75};
  const Bytes framed = FrameRecord(Data(260));
  good.insert(good.end(), framed.begin(), framed.end());
  good.push_back(130);

  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes badTrailer = good;
  // Index 1 + 129 skips byte 75, the first marker and 128 data bytes, landing on the first
  // trailer.
  badTrailer[1 + 129] = 4;  // trailer of the first block
  Bytes badStart = good;
  badStart[0] = 76;
  Bytes cut = good;
  cut.resize(200);
  Bytes badLength = good;
  // 200 lies above 129, the largest marker BlockMarkers accepts as a length.
  badLength[1] = 200;
  const Case cases[] = {{"damaged block trailer", badTrailer},
                        {"wrong start byte", badStart},
                        {"file cut inside a record", cut},
                        {"length byte out of range", badLength},
                        {"empty file", {}}};
  // Every case must give Damaged on the first read with a non-empty message. This includes the
  // empty file, which is not taken as a plain EndOfFile.
  for (const Case& c : cases) {
    UnformattedInput in;
    in.OpenBytes(kUnitDeck, c.bytes);
    Bytes record;
    EXPECT_EQ(in.ReadRecord(record), UnformattedInput::Status::Damaged) << c.name;
    EXPECT_FALSE(in.message().empty()) << c.name;
  }
}

TEST(RecordFraming, FileWithoutEndByteEndsAfterItsLastRecord) {
  // A complete record with no 130 after it is still returned, followed by EndOfFile. sawEndByte
  // stays false, which ReadIntermediate reports as a problem.
  Bytes bytes = {75, 4, 1, 0, 0, 0, 4};
  UnformattedInput in;
  in.OpenBytes(kUnitDeck, bytes);
  Bytes record;
  ASSERT_EQ(in.ReadRecord(record), UnformattedInput::Status::Ok);
  EXPECT_EQ(in.ReadRecord(record), UnformattedInput::Status::EndOfFile);
  EXPECT_FALSE(in.sawEndByte());
}

// Reading past the last item gives 0 and sets isShort instead of failing, and isShort stays false
// while reads stay inside the record.
TEST(RecordCursor, ReadingPastTheRecordIsReported) {
  const Bytes bytes = RecordBuilder().Integer(5).Real(2.5f).Word("FE").bytes();
  RecordCursor cursor(bytes);
  EXPECT_EQ(cursor.Integer(), 5);
  EXPECT_EQ(cursor.Real(), 2.5f);
  EXPECT_EQ(cursor.Word(), "FE  ");
  EXPECT_FALSE(cursor.isShort());
  EXPECT_EQ(cursor.Integer(), 0);
  EXPECT_TRUE(cursor.isShort());
}

}  // namespace
}  // namespace kestrel::calc
