// Unformatted sequential records of the intermediate file: 128-byte blocks with length bytes.
#include "calculator/records.h"

#include <cstring>

namespace kestrel::calc {

namespace {

// Writes the lowest byte first, so the file layout does not depend on the host's byte order:
// 0x01020304 becomes 04 03 02 01.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t bits) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFFu));
}

}  // namespace

// The cast keeps the two's-complement bit pattern, so -1 is written as FF FF FF FF and
// RecordCursor::Integer turns it back into -1.
RecordBuilder& RecordBuilder::Integer(std::int32_t value) {
  PutLittleEndian(bytes_, static_cast<std::uint32_t>(value));
  return *this;
}

RecordBuilder& RecordBuilder::Real(float value) {
  std::uint32_t bits = 0;
  // memcpy copies the float's bit pattern into an integer without breaking aliasing rules; those
  // bits are then written in the same little-endian order as an integer.
  std::memcpy(&bits, &value, sizeof bits);
  PutLittleEndian(bytes_, bits);
  return *this;
}

// Longer text is cut to its first 4 characters and shorter text is padded with blanks, so "CU"
// becomes C, U, blank, blank and each word takes exactly 4 bytes.
RecordBuilder& RecordBuilder::Word(const std::string& text) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes_.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
  }
  return *this;
}

// On a short read the offset jumps to the end, so every later read also fails and remaining()
// gives 0. The output is zero-filled, so callers that ignore the result still read 0.
bool RecordCursor::Take(std::uint8_t out[4]) {
  if (bytes_.size() - offset_ < 4) {
    short_ = true;
    offset_ = bytes_.size();
    std::memset(out, 0, 4);
    return false;
  }
  std::memcpy(out, bytes_.data() + offset_, 4);
  offset_ += 4;
  return true;
}

std::int32_t RecordCursor::Integer() {
  std::uint8_t b[4];
  // The result of Take is not checked, because a short read leaves four zero bytes and the value
  // comes out as 0.
  Take(b);
  const std::uint32_t bits = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                             (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(bits);
}

float RecordCursor::Real() {
  // Goes through Integer so that both use the same byte order, and a short read gives the bit
  // pattern 0, which is 0.0f.
  const std::int32_t bits = Integer();
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string RecordCursor::Word() {
  std::uint8_t b[4];
  // A short read gives four blanks rather than zero bytes, which matches how RecordBuilder::Word
  // pads.
  if (!Take(b)) return "    ";
  return std::string(reinterpret_cast<const char*>(b), 4);
}

std::vector<std::uint8_t> FrameRecord(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> framed;
  std::size_t offset = 0;
  // Because this is a do-while loop, an empty record still gets one block with L = 0, framed as
  // the two bytes 0 0. A record of exactly 128 bytes is a single block with L = 128. A 300-byte
  // record becomes blocks of 128 (L = 129), 128 (L = 129) and 44 (L = 44), which is 306 bytes in
  // all.
  do {
    const std::size_t left = data.size() - offset;
    const bool continued = left > kBlockBytes;
    const std::size_t count = continued ? kBlockBytes : left;
    const auto marker = static_cast<std::uint8_t>(continued ? kContinuedBlock : count);
    framed.push_back(marker);
    framed.insert(framed.end(), data.begin() + static_cast<long>(offset),
                  data.begin() + static_cast<long>(offset + count));
    framed.push_back(marker);
    offset += count;
  } while (offset < data.size());
  return framed;
}

// ---------------------------------------------------------------------------------------------

bool UnformattedOutput::Open(int unit, const std::string& name) {
  unit_ = unit;
  if (!file_.Open(name)) return false;
  // The start byte comes before any record; UnformattedInput::ReadRecord rejects a file without
  // it.
  return file_.Write(&kFileStartByte, 1);
}

bool UnformattedOutput::WriteRecord(const std::vector<std::uint8_t>& data) {
  // Each record is framed in memory and written in one call. After a failed write,
  // AtomicOutputFile refuses every later write, so Close then fails too.
  const std::vector<std::uint8_t> framed = FrameRecord(data);
  return file_.Write(framed.data(), framed.size());
}

bool UnformattedOutput::Close() {
  if (!file_.IsOpen()) return false;
  // If the end byte cannot be written, the temporary file is dropped, so an earlier file under the
  // target name stays as it was.
  if (!file_.Write(&kFileEndByte, 1)) {
    file_.Abandon();
    return false;
  }
  return file_.Commit();
}

// ---------------------------------------------------------------------------------------------

bool UnformattedInput::Open(int unit, const std::string& name) {
  // Closes first, so a failed Open leaves the unit closed, with message_ holding the reason.
  Close();
  unit_ = unit;
  const std::optional<std::string> bytes = ReadInputFile(name, message_);
  if (!bytes) return false;
  OpenBytes(unit, std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
  return true;
}

void UnformattedInput::OpenBytes(int unit, std::vector<std::uint8_t> bytes) {
  unit_ = unit;
  bytes_ = std::move(bytes);
  message_.clear();
  open_ = true;
  // The offset goes back to 0, so the next ReadRecord checks the start byte again.
  Rewind();
}

void UnformattedInput::Rewind() {
  offset_ = 0;
  sawEnd_ = false;
}

void UnformattedInput::Close() {
  open_ = false;
  bytes_.clear();
  offset_ = 0;
  sawEnd_ = false;
}

// Reads one record by walking its blocks. On damage, offset_ is not moved, so calling again
// reports the same fault. Example: for the bytes 75, 3, a, b, c, 3, 130, the first call gives
// "abc" and the second finds the byte 130 and reports EndOfFile.
UnformattedInput::Status UnformattedInput::ReadRecord(std::vector<std::uint8_t>& data) {
  if (!open_) {
    message_ = "unit not open";
    return Status::Damaged;
  }
  // The start byte is checked lazily, on the first read after opening or rewinding, and is then
  // skipped.
  if (offset_ == 0) {
    if (bytes_.empty() || bytes_[0] != kFileStartByte) {
      message_ = "file does not start with the unformatted-file mark";
      return Status::Damaged;
    }
    offset_ = 1;
  }
  // Once the end byte has been seen, every later read gives EndOfFile until the unit is rewound.
  if (sawEnd_) return Status::EndOfFile;
  if (offset_ >= bytes_.size()) return Status::EndOfFile;  // cut after a complete record
  if (bytes_[offset_] == kFileEndByte) {
    sawEnd_ = true;
    return Status::EndOfFile;
  }
  std::vector<std::uint8_t> record;
  std::size_t at = offset_;
  for (;;) {
    if (at >= bytes_.size()) {
      message_ = "record cut short at byte " + std::to_string(at);
      return Status::Damaged;
    }
    const std::uint8_t marker = bytes_[at];
    // The end byte is recognised only where a record starts; inside a record, any length byte
    // above 129 counts as damage.
    if (marker > kContinuedBlock) {
      message_ = "bad block length byte " + std::to_string(marker) + " at byte " + std::to_string(at);
      return Status::Damaged;
    }
    const std::size_t count = marker == kContinuedBlock ? kBlockBytes : marker;
    // A block needs its length byte, count data bytes and its trailer. Writing the test as size
    // minus at avoids overflow, because at is always below size here.
    if (bytes_.size() - at < count + 2) {
      message_ = "record cut short at byte " + std::to_string(at);
      return Status::Damaged;
    }
    if (bytes_[at + count + 1] != marker) {
      message_ = "block trailer " + std::to_string(bytes_[at + count + 1]) + " differs from its length byte " +
                 std::to_string(marker) + " at byte " + std::to_string(at + count + 1);
      return Status::Damaged;
    }
    record.insert(record.end(), bytes_.begin() + static_cast<long>(at + 1),
                  bytes_.begin() + static_cast<long>(at + 1 + count));
    at += count + 2;
    // Only a block marked 129 continues, so the loop ends after the first block with a length from
    // 0 to 128.
    if (marker != kContinuedBlock) break;
  }
  offset_ = at;
  data = std::move(record);
  return Status::Ok;
}

}  // namespace kestrel::calc
