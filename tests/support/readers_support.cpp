// Helpers of the reader tests: sample manifests and the previous pattern.
#include "support/readers_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "support/scripted_seams.h"
#include "store/state.h"

namespace kestrel::testing {

namespace {

// std::getline with '\t' yields no field after a final tab, so a line ending in a tab gets one
// more empty field here; "a\tb\t" gives "a", "b" and "", which keeps the column count right.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  if (!line.empty() && line.back() == '\t') out.emplace_back();
  return out;
}

// "\r" in a manifest message stands for a carriage return.
std::string Unescape(std::string text) {
  // Searching again from at + 1 starts just past the one-byte carriage return that replaced the
  // two characters, so the text written in is never scanned again; "x\ry" with a literal backslash
  // becomes x, CR, y.
  for (std::size_t at = text.find("\\r"); at != std::string::npos; at = text.find("\\r", at + 1))
    text.replace(at, 2, "\r");
  return text;
}

}  // namespace

std::string ManifestRow::name() const {
  std::string out;
  // Any character that is not a letter or digit becomes '_', so file "a.xy" with answer "2" gives
  // "a_xy_answer_2", a name gtest accepts for a parameter.
  for (char c : file + (answer == "-" ? "" : "_answer_" + answer))
    out += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return out;
}

void PrintTo(const ManifestRow& row, std::ostream* os) {
  *os << row.path() << (row.answer == "-" ? "" : " answering " + row.answer);
}

std::vector<ManifestRow> LoadManifests() {
  std::vector<ManifestRow> rows;
  for (const std::string& folder : SampleFolders()) {
    std::ifstream in(folder + "/manifest.tsv", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Dropping a trailing CR lets a manifest saved with CRLF line ends parse as one saved with
      // LF ends.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      const auto fields = SplitTabs(line);
      // A row needs at least the file, reader, answer and expect columns; shorter rows are skipped
      // without a word.
      if (fields.size() < 4) continue;
      ManifestRow row{folder, fields[0], fields[1], fields[2], Unescape(fields[3]), {}};
      row.values.assign(fields.begin() + 4, fields.end());
      // Padding to nine values with "-" lets callers index v[0] to v[8] freely, and "-" means "not
      // checked"; columns past the ninth are dropped.
      row.values.resize(9, "-");
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// Writes distinctive values into the shared State S(), so that ExpectPreviousPattern can tell
// whether a failed import changed any of them.
void SetPreviousPattern() {
  State& s = S();
  s.Npts = 3;
  for (int i = 1; i <= 3; ++i) {
    s.XX(i) = static_cast<float>(i);
    s.Yint(i) = static_cast<float>(10 * i);
  }
  s.XX(4) = 99;  // beyond Npts: no reader may commit over it unless it reads that far
  s.StepSize = 1;
  s.YMax = 30;
  s.PatternTitle = "previous title";
  s.Anode = "Ag";
  s.EnergyDispersive = true;
  s.DetectorAngle = 7.5;
  s.CurrentFileName = "previous.xrd";
  s.PlotTag = "TS";
  s.SmoothedExists = true;
  s.PeaksValid = true;
  s.WaveLength = 1.54;
}

// Compares only some of the points SetPreviousPattern wrote: XX(2), Yint(1) and Yint(2) are not
// checked.
void ExpectPreviousPattern() {
  const State& s = S();
  EXPECT_EQ(s.Npts, 3);
  EXPECT_EQ(s.XX(1), 1.0f);
  EXPECT_EQ(s.XX(3), 3.0f);
  EXPECT_EQ(s.XX(4), 99.0f);
  EXPECT_EQ(s.Yint(3), 30.0f);
  EXPECT_EQ(s.StepSize, 1.0f);
  EXPECT_EQ(s.YMax, 30.0f);
  EXPECT_EQ(s.PatternTitle, "previous title");
  EXPECT_EQ(s.Anode, "Ag");
  EXPECT_TRUE(s.EnergyDispersive);
  EXPECT_EQ(s.DetectorAngle, 7.5);
  EXPECT_EQ(s.CurrentFileName, "previous.xrd");
  EXPECT_EQ(s.PlotTag, "TS");
  EXPECT_TRUE(s.SmoothedExists);
  EXPECT_TRUE(s.PeaksValid);
  EXPECT_EQ(s.WaveLength, 1.54);
}

}  // namespace kestrel::testing
