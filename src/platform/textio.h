// Sequential text input in the manner of the instrument readers: whole lines, free-format
// fields, character reads and fixed columns; and a bounds-checked cursor over the bytes of a
// binary file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::platform {

// Reads a whole file as bytes. nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Sequential reader over the bytes of a text file.
// Line ends are CR, LF or CR LF. Reading past the end throws VbError(62).
class TextReader {
 public:
  explicit TextReader(std::string bytes);
  // True when every byte has been read.
  bool Eof() const;
  // True when nothing but blanks, tabs and line ends remains: no further numeric field can
  // be read. Loops that read numbers "to the end of the file" test this.
  bool AtEndOfFields() const;
  // Line Input: the rest of the current line, without its line end.
  std::string LineInput();
  // Input of a text field: skips leading blanks and tabs; runs to the next comma or line end
  // (blanks and tabs do not end it; trailing ones are dropped), or from a leading double
  // quote to the next one on the line (the quotes are dropped; anything after the closing
  // quote up to the separator is passed over). The comma or line end that ends the field is
  // consumed. A line end met at once gives an empty field.
  std::string InputText();
  // Input of a numeric field: skips leading blanks, tabs and line ends (a blank line is only
  // a separator); runs to the next blank, tab, comma or line end; then blanks and tabs are
  // passed over and one comma or one line end after them is consumed. An empty field between
  // commas gives 0. A field that is not a number throws VbError(13).
  double InputNumber();
  // Character read: exactly n characters, line ends included.
  std::string InputChars(std::size_t n);
  std::size_t Position() const { return pos_; }

 private:
  void consumeLineEnd();
  std::string data_;
  std::size_t pos_ = 0;
};

// A text written so that TextReader::InputText reads it back whole: a text holding a comma or a
// double quote is put in double quotes, each double quote inside becoming a single quote.
std::string TextField(std::string_view text);

// Columns first..last (1-based, inclusive) of a line; fewer where the line is shorter, ""
// beyond its end. A first column below 1 counts as 1.
std::string Mid(std::string_view line, int first, int last);

// Bounds-checked reads from a byte buffer at byte offsets (counted from 0). Every read reports
// a short read by returning nullopt. The buffer must outlive the cursor.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  // True when `length` bytes are available at `offset`.
  bool has(std::size_t offset, std::size_t length) const;
  std::optional<uint8_t> u8(std::size_t offset) const;
  std::optional<int16_t> i16le(std::size_t offset) const;
  std::optional<uint16_t> u16le(std::size_t offset) const;
  std::optional<int32_t> i32le(std::size_t offset) const;
  std::optional<uint32_t> u32le(std::size_t offset) const;
  std::optional<int16_t> i16be(std::size_t offset) const;
  std::optional<int32_t> i32be(std::size_t offset) const;
  std::optional<uint32_t> u32be(std::size_t offset) const;
  std::optional<float> f32le(std::size_t offset) const;
  std::optional<double> f64le(std::size_t offset) const;
  std::optional<std::string> text(std::size_t offset, std::size_t length) const;

 private:
  std::string_view bytes_;
};

}  // namespace kestrel::platform
