// Unformatted sequential records of the intermediate file: 128-byte blocks with length bytes.
//
// Layout of a file:
//   byte 75                      file start
//   per record, one or more blocks, each:
//     L  data  L                 L = 129 for a full block of 128 bytes that the next block
//                                continues, else 1 .. 128 bytes of the record's last block
//                                (an empty record is one block with L = 0 and no data)
//   byte 130                     file end, written when the file is closed
// Items are 4 bytes little-endian: 32-bit integers, IEEE single reals, 4-character words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calculator/seqfile.h"

namespace kestrel::calc {

constexpr std::uint8_t kFileStartByte = 75;
constexpr std::uint8_t kFileEndByte = 130;
constexpr std::uint8_t kContinuedBlock = 129;
constexpr std::size_t kBlockBytes = 128;

// Builds the data bytes of one record item by item.
class RecordBuilder {
 public:
  RecordBuilder& Integer(std::int32_t value);
  RecordBuilder& Real(float value);
  // A word: the first 4 characters of the text, padded with blanks.
  RecordBuilder& Word(const std::string& text);
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads the items of one record in order; reading past its end sets short() and gives 0.
class RecordCursor {
 public:
  explicit RecordCursor(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::int32_t Integer();
  float Real();
  std::string Word();
  bool isShort() const { return short_; }
  std::size_t remaining() const { return bytes_.size() - offset_; }

 private:
  bool Take(std::uint8_t out[4]);
  const std::vector<std::uint8_t>& bytes_;
  std::size_t offset_ = 0;
  bool short_ = false;
};

// The framed bytes of one record (blocks only, no file start or end byte).
std::vector<std::uint8_t> FrameRecord(const std::vector<std::uint8_t>& data);

// Unformatted sequential output, status unknown: written under a temporary name and renamed
// over the target at Close, which also writes the end byte.
class UnformattedOutput {
 public:
  bool Open(int unit, const std::string& name);
  bool IsOpen() const { return file_.IsOpen(); }
  bool WriteRecord(const std::vector<std::uint8_t>& data);
  bool WriteRecord(const RecordBuilder& record) { return WriteRecord(record.bytes()); }
  // Writes the end byte and puts the file in place; false when anything failed.
  bool Close();
  // Drops the file being written; an earlier file of that name is untouched.
  void Abandon() { file_.Abandon(); }
  int unit() const { return unit_; }
  const std::string& message() const { return file_.message(); }

 private:
  int unit_ = 0;
  AtomicOutputFile file_;
};

// Unformatted sequential input, status old.
class UnformattedInput {
 public:
  enum class Status {
    Ok,         // a record was read
    EndOfFile,  // the end byte was reached (or the file ended after a complete record)
    Damaged,    // bad start byte, a block whose trailing length byte differs, a cut block
  };
  // False when the file does not exist or cannot be read; message() then says why.
  bool Open(int unit, const std::string& name);
  // Takes the bytes from memory.
  void OpenBytes(int unit, std::vector<std::uint8_t> bytes);
  bool IsOpen() const { return open_; }
  Status ReadRecord(std::vector<std::uint8_t>& data);
  void Rewind();
  void Close();
  int unit() const { return unit_; }
  // True when the file ended with its end byte (a file cut short has none).
  bool sawEndByte() const { return sawEnd_; }
  const std::string& message() const { return message_; }

 private:
  int unit_ = 0;
  bool open_ = false;
  bool sawEnd_ = false;
  std::vector<std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  std::string message_;
};

}  // namespace kestrel::calc
