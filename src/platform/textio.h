// Sequential text input in the manner of the instrument readers: whole lines, free-format
// fields and fixed columns; and a bounds-checked cursor over the bytes of a binary file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::platform {

// Reads a whole file as bytes. nullopt when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Sequential reader over the bytes of a text file.
// Line ends are CR, LF or CR LF. Reading past the end throws VbError(62).
class TextReader {
 public:
  explicit TextReader(std::string bytes);
  bool Eof() const;
  // Line Input: the rest of the current line, without its line end.
  std::string LineInput();
  // Input of a text field: skips leading blanks and tabs; runs to the next comma or line end
  // (blanks and tabs do not end it), or from a leading double quote to the next one.
  std::string InputText();
  // Input of a numeric field: skips leading blanks and tabs; runs to the next blank, tab,
  // comma or line end; number value by Val. A field that is not a number throws VbError(13).
  double InputNumber();
  std::size_t Position() const { return pos_; }

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

// Columns first..last (1-based, inclusive) of a line; "" beyond its end.
std::string Mid(std::string_view line, int first, int last);

// Bounds-checked reads from a byte buffer at byte offsets (counted from 0). Every read reports
// a short read by returning false (or nullopt) and leaves the output untouched.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size(); }
  std::optional<uint8_t> u8(std::size_t offset) const;
  std::optional<int16_t> i16le(std::size_t offset) const;
  std::optional<uint16_t> u16le(std::size_t offset) const;
  std::optional<int32_t> i32le(std::size_t offset) const;
  std::optional<uint32_t> u32le(std::size_t offset) const;
  std::optional<int16_t> i16be(std::size_t offset) const;
  std::optional<int32_t> i32be(std::size_t offset) const;
  std::optional<float> f32le(std::size_t offset) const;
  std::optional<double> f64le(std::size_t offset) const;
  std::optional<std::string> text(std::size_t offset, std::size_t length) const;

 private:
  std::string_view bytes_;
};

}  // namespace kestrel::platform
