// Line, field and character reads of text files; fixed columns; byte cursor over binary files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/textio.h"
#include "platform/vbtext.h"
#include "support/scripted_seams.h"

namespace kestrel::platform {
namespace {

// Runs f and returns the number of the VbError it throws, or 0 when it returns normally. Any other
// exception passes through.
int errorNumberOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

TEST(TextReaderLines, AcceptsCrLfCrAndLfLineEnds) {
  // CR LF, a lone CR and a lone LF each end one line, and CR LF counts as a single line end.
  TextReader r("one\r\ntwo\rthree\nfour");
  EXPECT_EQ(r.LineInput(), "one");
  EXPECT_EQ(r.LineInput(), "two");
  EXPECT_EQ(r.LineInput(), "three");
  EXPECT_FALSE(r.Eof());
  EXPECT_EQ(r.LineInput(), "four");  // last line without a line end
  EXPECT_TRUE(r.Eof());
  // Reading past the end raises error 62 instead of returning an empty line.
  EXPECT_EQ(errorNumberOf([&] { r.LineInput(); }), 62);
}

TEST(TextReaderLines, EmptyLinesAreLines) {
  // Each CR LF ends a line even when nothing comes before it, so two empty lines come first. The
  // final CR LF adds no extra line.
  TextReader r("\r\n\r\nx\r\n");
  EXPECT_EQ(r.LineInput(), "");
  EXPECT_EQ(r.LineInput(), "");
  EXPECT_EQ(r.LineInput(), "x");
  EXPECT_TRUE(r.Eof());
}

TEST(TextReaderFields, QuotedTitleKeepsItsCommaAndNumbersFollow) {
  // An x-y file: title, point count, pairs by comma, blanks or tabs, one or two to a line.
  TextReader r("\"Quartz, fine grain\",3\r\n10.00 5\r\n10.02,\t6\r\n10.04\t\t7 ,\r\n");
  // The quotes are removed, and the comma inside them stays in the title.
  EXPECT_EQ(r.InputText(), "Quartz, fine grain");
  const double expected[] = {3, 10.00, 5, 10.02, 6, 10.04, 7};
  // Blanks, tabs and commas all separate numbers, and the trailing blank and comma after 7 still
  // leave no field to read.
  for (double e : expected) EXPECT_DOUBLE_EQ(r.InputNumber(), e);
  EXPECT_TRUE(r.AtEndOfFields());
}

TEST(TextReaderFields, TextFieldRunsOverBlanksToCommaOrLineEnd) {
  // A CPI header: one field a line, texts with blanks inside.
  TextReader r("SIETRONICS XRD SCAN\r\n  10.00\r\nCu  Ka  \r\nfirst, second\r\n\r\nSCANDATA\r\n");
  EXPECT_EQ(r.InputText(), "SIETRONICS XRD SCAN");
  EXPECT_DOUBLE_EQ(r.InputNumber(), 10.0);
  EXPECT_EQ(r.InputText(), "Cu  Ka");  // trailing blanks dropped
  // An unquoted comma ends a text field, so this one line gives two fields.
  EXPECT_EQ(r.InputText(), "first");
  EXPECT_EQ(r.InputText(), "second");
  EXPECT_EQ(r.InputText(), "");  // an empty line is an empty text field
  EXPECT_EQ(r.InputText(), "SCANDATA");
  EXPECT_EQ(errorNumberOf([&] { r.InputText(); }), 62);
}

TEST(TextReaderFields, NumericSeparatorsTable) {
  // An empty field between two commas reads as 0, while blank lines only separate numbers and
  // produce none.
  const struct { const char* name; const char* text; std::vector<double> values; } cases[] = {
      {"tabs between numbers", "1\t2\t\t3", {1, 2, 3}},
      {"blanks before a comma", "1   , 2", {1, 2}},
      {"empty field between commas", "1,,2", {1, 0, 2}},
      {"blank lines are separators", "1\r\n\r\n\r\n2\n", {1, 2}},
      {"exponent forms", "1.5E2 2D-1 -3e0", {150, 0.2, -3}},
      {"comma then line end", "4,\r\n5", {4, 5}},
  };
  for (const auto& c : cases) {
    TextReader r(c.text);
    for (double v : c.values) EXPECT_DOUBLE_EQ(r.InputNumber(), v) << c.name;
    EXPECT_TRUE(r.AtEndOfFields()) << c.name;
  }
}

TEST(TextReaderFields, ErrorsOfNumericFields) {
  // An unreadable number raises error 13 but still consumes its field, so the next read gets 4.
  TextReader notNumber("12abc 4");
  EXPECT_EQ(errorNumberOf([&] { notNumber.InputNumber(); }), 13);
  EXPECT_DOUBLE_EQ(notNumber.InputNumber(), 4.0);  // the bad field was consumed
  TextReader trailingBlanks("7 \r\n  \r\n");
  EXPECT_DOUBLE_EQ(trailingBlanks.InputNumber(), 7.0);
  // Blank lines remain, so the file is not at its end, yet no field is left: AtEndOfFields is true
  // and another number read raises error 62.
  EXPECT_FALSE(trailingBlanks.Eof());
  EXPECT_TRUE(trailingBlanks.AtEndOfFields());
  EXPECT_EQ(errorNumberOf([&] { trailingBlanks.InputNumber(); }), 62);
}

TEST(TextReaderChars, ReadsExactCountsIncludingLineEnds) {
  TextReader r("12345\r\nrest");
  // InputChars counts CR and LF as characters, so 7 takes the five digits plus the line end.
  EXPECT_EQ(r.InputChars(7), "12345\r\n");
  EXPECT_EQ(r.LineInput(), "rest");
  TextReader shortFile("abc");
  // Asking for more characters than remain raises error 62 instead of returning the three that are
  // there.
  EXPECT_EQ(errorNumberOf([&] { shortFile.InputChars(4); }), 62);
}

TEST(Mid, ColumnsCountFromOne) {
  const struct { const char* name; int first, last; const char* expected; } cases[] = {
      {"inside", 2, 4, "bcd"},
      {"cut at the line end", 5, 12, "ef"},
      {"beyond the line", 7, 9, ""},
      {"reversed", 4, 3, ""},
      {"first below one", 0, 2, "ab"},
  };
  // first and last are inclusive one-based columns. A last beyond the text is cut, and a first
  // below one counts as one. A start past the end, or a last before the first, gives an empty
  // result.
  for (const auto& c : cases) EXPECT_EQ(Mid("abcdef", c.first, c.last), c.expected) << c.name;
}

TEST(ReadFileBytes, ReadsBinaryExactlyAndReportsMissingFiles) {
  testing::TempDir dir;
  // The explicit length keeps the embedded NUL, and the CR LF and 0x1a bytes have to come back
  // unchanged too.
  const std::string bytes("a\r\n\0\x1a z", 7);
  {
    std::ofstream out(dir.file("f.bin"), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  auto read = ReadFileBytes(dir.file("f.bin"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, bytes);
  // A missing file gives an empty optional, not an exception.
  EXPECT_FALSE(ReadFileBytes(dir.file("missing.bin")).has_value());
}

TEST(ByteCursor, LittleAndBigEndianValuesAtOffsets) {
  std::string b;
  b += std::string("\x01\x02", 2);          // 0: 0x0201 le
  b += std::string("\xff\xff", 2);          // 2: -1 as i16
  b += std::string("\x00\x01\x00\x02", 4);  // 4: 65538 big-endian (MAC Science count)
  float f = 12.5f;
  double d = -0.02;
  char fb[4], db[8];
  std::memcpy(fb, &f, 4);  // the build host is little-endian
  std::memcpy(db, &d, 8);
  b.append(fb, 4);         // 8
  b.append(db, 8);         // 12
  b += "Cu";               // 20
  ByteCursor c(b);
  // Offsets count from the start of the buffer, and the same bytes read in either byte order:
  // i16be(0) gives 0x0102, and i32le(0) joins the first four bytes as 0xffff0201.
  EXPECT_EQ(c.u16le(0), 0x0201);
  EXPECT_EQ(c.i16le(2), -1);
  EXPECT_EQ(c.u16le(2), 0xffff);
  EXPECT_EQ(c.u32be(4), 65538u);
  EXPECT_EQ(c.i32be(4), 65538);
  EXPECT_EQ(c.i16be(0), 0x0102);
  EXPECT_EQ(c.i32le(0), static_cast<int32_t>(0xffff0201u));
  EXPECT_EQ(c.f32le(8), 12.5f);
  EXPECT_EQ(c.f64le(12), -0.02);
  EXPECT_EQ(c.text(20, 2), "Cu");
  // u8 returns a single byte; offset 21 is the second letter of "Cu".
  EXPECT_EQ(c.u8(21), 'u');
}

TEST(ByteCursor, ShortReadsAreReported) {
  const std::string b("\x01\x02\x03", 3);
  ByteCursor c(b);
  // Each accessor returns an empty optional when the bytes it needs run past the end. A 32-bit
  // read at 0 needs 4 bytes of the 3, and a 16-bit read at 2 needs bytes 2 and 3.
  EXPECT_FALSE(c.i32le(0).has_value());
  EXPECT_FALSE(c.i16le(2).has_value());
  EXPECT_FALSE(c.u8(3).has_value());
  EXPECT_FALSE(c.f64le(0).has_value());
  EXPECT_FALSE(c.text(1, 5).has_value());
  // An offset near the size_t maximum is also refused; adding the length to it would otherwise
  // wrap around below the buffer size.
  EXPECT_FALSE(c.u8(static_cast<std::size_t>(-1)).has_value());  // offset far beyond the end
  EXPECT_FALSE(c.text(static_cast<std::size_t>(-1), 2).has_value());
  // Bytes 1 and 2 are the last two, so this 16-bit read fits exactly.
  EXPECT_TRUE(c.i16le(1).has_value());
}

}  // namespace
}  // namespace kestrel::platform
