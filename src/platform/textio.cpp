// Sequential reading of instrument text files (lines, free-format fields, characters, columns)
// and little/big-endian reads from the bytes of binary files.
#include "platform/textio.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "platform/vbtext.h"

namespace kestrel::platform {

// Opens in binary mode so CR LF pairs reach TextReader unchanged. Reaching the end sets eof and
// fail but not bad, so only a real read error gives nullopt. An empty file gives "".
std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

namespace {
// Only space and tab count as blanks. Line ends are tested separately, because InputText stops at
// them while InputNumber skips them.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

TextReader::TextReader(std::string bytes) : data_(std::move(bytes)) {}

bool TextReader::Eof() const { return pos_ >= data_.size(); }

// Scans ahead from the current position without moving it, so a caller can test before each
// InputNumber.
bool TextReader::AtEndOfFields() const {
  for (std::size_t i = pos_; i < data_.size(); ++i)
    if (!isBlank(data_[i]) && !isLineEnd(data_[i])) return false;
  return true;
}

// Consumes exactly one line end: CR LF as a pair, or a lone CR or LF. For "a\r\n\nb", the first
// LineInput gives "a" and eats CR LF, and the next gives "" and eats the LF. Anything else, or the
// end of the data, is left alone.
void TextReader::consumeLineEnd() {
  if (pos_ < data_.size() && data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  } else if (pos_ < data_.size() && data_[pos_] == '\n') {
    ++pos_;
  }
}

// Throws only when already at the end. A last line with no line end is still returned whole.
std::string TextReader::LineInput() {
  if (Eof()) throwVbError(62);
  const std::size_t start = pos_;
  while (pos_ < data_.size() && !isLineEnd(data_[pos_])) ++pos_;
  std::string line = data_.substr(start, pos_ - start);
  consumeLineEnd();
  return line;
}

std::string TextReader::InputText() {
  while (pos_ < data_.size() && isBlank(data_[pos_])) ++pos_;
  if (Eof()) throwVbError(62);
  std::string field;
  // A quoted field also stops at a line end, so an unclosed quote ends with its line. For `"a,b"
  // x,c` the field is "a,b"; " x" is skipped and the comma consumed.
  if (data_[pos_] == '"') {
    ++pos_;
    const std::size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != '"' && !isLineEnd(data_[pos_])) ++pos_;
    field = data_.substr(start, pos_ - start);
    if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
    // Pass over anything up to the separator.
    while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
  } else {
    const std::size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
    field = data_.substr(start, pos_ - start);
    while (!field.empty() && isBlank(field.back())) field.pop_back();
  }
  // Only one separator is taken, and a comma wins over a line end. After "1,\n" the line end is
  // left, so the next InputText meets it at once and gives "".
  if (pos_ < data_.size() && data_[pos_] == ',') ++pos_;
  else consumeLineEnd();
  return field;
}

double TextReader::InputNumber() {
  while (pos_ < data_.size() && (isBlank(data_[pos_]) || isLineEnd(data_[pos_]))) ++pos_;
  if (Eof()) throwVbError(62);
  // Between commas the comma itself is the field end; it is consumed so the next read starts after
  // it.
  if (data_[pos_] == ',') {  // empty field between commas
    ++pos_;
    return 0.0;
  }
  const std::size_t start = pos_;
  while (pos_ < data_.size() && !isBlank(data_[pos_]) && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
  // The view stays valid because data_ is never modified while reading.
  const std::string_view field(data_.data() + start, pos_ - start);
  while (pos_ < data_.size() && isBlank(data_[pos_])) ++pos_;
  if (pos_ < data_.size() && data_[pos_] == ',') ++pos_;
  else consumeLineEnd();
  // The separator is consumed before the check, so a bad field has already been passed over when
  // VbError(13) is thrown.
  if (!IsNumberText(field)) throwVbError(13);
  return Val(field);
}

std::string TextReader::InputChars(std::size_t n) {
  // pos_ never exceeds the size, so the subtraction cannot wrap. A short read moves to the end
  // before throwing, so Eof holds afterwards.
  if (data_.size() - pos_ < n) {
    pos_ = data_.size();
    throwVbError(62);
  }
  std::string out = data_.substr(pos_, n);
  pos_ += n;
  return out;
}

// Inner double quotes become single quotes because InputText ends a quoted field at the next
// double quote and has no escape.
std::string TextField(std::string_view text) {
  if (text.find_first_of(",\"") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) out += c == '"' ? '\'' : c;
  out += '"';
  return out;
}

// For Mid("abcdef", 3, 10): from = 2 and count = 8, which substr clamps, giving "cdef". A first
// column past the end, or last < first, gives "".
std::string Mid(std::string_view line, int first, int last) {
  if (first < 1) first = 1;
  if (last < first || static_cast<std::size_t>(first) > line.size()) return std::string();
  const std::size_t from = static_cast<std::size_t>(first - 1);
  const std::size_t count = static_cast<std::size_t>(last - first + 1);
  return std::string(line.substr(from, count));
}

// Written as a subtraction rather than offset + length, so huge values cannot wrap and pass the
// test.
bool ByteCursor::has(std::size_t offset, std::size_t length) const {
  return offset <= bytes_.size() && bytes_.size() - offset >= length;
}

namespace {
// Integers and floats are both assembled through an unsigned integer of the same size, then
// bit_cast, so the host's byte order plays no part. Bytes 01 02 read as 16 bits give 0x0201 = 513.
template <typename T>
T loadLe(std::string_view b, std::size_t offset) {
  using U = std::make_unsigned_t<std::conditional_t<std::is_integral_v<T>, T, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
  U u = 0;
  for (std::size_t k = 0; k < sizeof(T); ++k)
    u |= static_cast<U>(static_cast<U>(static_cast<uint8_t>(b[offset + k])) << (8 * k));
  return std::bit_cast<T>(u);
}
// Only integer types are usable, since make_unsigned_t needs one. Bytes 01 02 give 0x0102 = 258.
// Bytes FF FE give 0xFFFE, which bit_cast to int16_t makes -2.
template <typename T>
T loadBe(std::string_view b, std::size_t offset) {
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (std::size_t k = 0; k < sizeof(T); ++k)
    u = static_cast<U>((u << 8) | static_cast<uint8_t>(b[offset + k]));
  return std::bit_cast<T>(u);
}
}  // namespace

// Each reader checks the bounds first; the loaders index without checking.
std::optional<uint8_t> ByteCursor::u8(std::size_t offset) const {
  if (!has(offset, 1)) return std::nullopt;
  return static_cast<uint8_t>(bytes_[offset]);
}
std::optional<int16_t> ByteCursor::i16le(std::size_t offset) const {
  if (!has(offset, 2)) return std::nullopt;
  return loadLe<int16_t>(bytes_, offset);
}
std::optional<uint16_t> ByteCursor::u16le(std::size_t offset) const {
  if (!has(offset, 2)) return std::nullopt;
  return loadLe<uint16_t>(bytes_, offset);
}
std::optional<int32_t> ByteCursor::i32le(std::size_t offset) const {
  if (!has(offset, 4)) return std::nullopt;
  return loadLe<int32_t>(bytes_, offset);
}
std::optional<uint32_t> ByteCursor::u32le(std::size_t offset) const {
  if (!has(offset, 4)) return std::nullopt;
  return loadLe<uint32_t>(bytes_, offset);
}
std::optional<int16_t> ByteCursor::i16be(std::size_t offset) const {
  if (!has(offset, 2)) return std::nullopt;
  return loadBe<int16_t>(bytes_, offset);
}
std::optional<int32_t> ByteCursor::i32be(std::size_t offset) const {
  if (!has(offset, 4)) return std::nullopt;
  return loadBe<int32_t>(bytes_, offset);
}
std::optional<uint32_t> ByteCursor::u32be(std::size_t offset) const {
  if (!has(offset, 4)) return std::nullopt;
  return loadBe<uint32_t>(bytes_, offset);
}
std::optional<float> ByteCursor::f32le(std::size_t offset) const {
  if (!has(offset, 4)) return std::nullopt;
  return loadLe<float>(bytes_, offset);
}
std::optional<double> ByteCursor::f64le(std::size_t offset) const {
  if (!has(offset, 8)) return std::nullopt;
  return loadLe<double>(bytes_, offset);
}
// Copies the bytes, so the result outlives the buffer.
std::optional<std::string> ByteCursor::text(std::size_t offset, std::size_t length) const {
  if (!has(offset, length)) return std::nullopt;
  return std::string(bytes_.substr(offset, length));
}

}  // namespace kestrel::platform
