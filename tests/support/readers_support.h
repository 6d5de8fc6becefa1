// Helpers of the reader tests: a byte builder for binary fixtures, the sample manifests, and a
// previous pattern that a failed import must leave untouched.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace kestrel::testing {

// Builds a binary file: values are written little-endian at byte offsets, growing the file.
class ByteBuilder {
 public:
  explicit ByteBuilder(std::size_t size = 0) : bytes_(size, '\0') {}
  template <typename T>
  ByteBuilder& at(std::size_t offset, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    return text(offset, std::string(raw, sizeof(T)));
  }
  ByteBuilder& text(std::size_t offset, const std::string& chars) {
    if (bytes_.size() < offset + chars.size()) bytes_.resize(offset + chars.size(), '\0');
    bytes_.replace(offset, chars.size(), chars);
    return *this;
  }
  ByteBuilder& append(const std::string& chars) { return text(bytes_.size(), chars); }
  template <typename T>
  ByteBuilder& append(T value) { return at(bytes_.size(), value); }
  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// One line of a sample manifest (see tests/data/samples/make_fixtures.py for the columns).
struct ManifestRow {
  std::string folder;
  std::string file;
  std::string reader;
  std::string answer;  // "-": no range question expected
  std::string expect;  // "ok" or the message text
  std::vector<std::string> values;  // npts, first_x, last_x, step, max_count, sum_counts,
                                    // title, anode, energy_dispersive
  std::string path() const { return folder + "/" + file; }
  std::string name() const;  // a test name made of the file and the answer
};

// How a row shows in test output: its path and answer.
void PrintTo(const ManifestRow& row, std::ostream* os);

// Every row of every manifest found by SampleFolders().
std::vector<ManifestRow> LoadManifests();

// A pattern that stands in the program before an import, and the check that it is intact.
void SetPreviousPattern();
void ExpectPreviousPattern();

}  // namespace kestrel::testing
