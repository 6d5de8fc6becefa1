// Philips UDF text pattern reader (.udf): keyed comma-separated header, then the counts.
//
// Layout:
//   SampleIdent,Quartz standard ,/        title between the first comma and the last two
//   Anode,Cu,/                            lines 2-15: "Anode" gives the anode (columns 7-8)
//   ...
//   DataAngleRange,  10.0000,  80.0000,/  key, start, stop, "/"
//   ScanStepSize,    0.020,/              key, step, "/"
//   ScanType,CONTINUOUS,/                 three lines, not used
//   LabelText,...,/
//   RawScan
//   123,  130,  128, ...,  131/           the counts, comma-separated; "/" ends the last
// Points = (stop - start) / step + 1, rounded.
#include "readers/udf.h"

#include <algorithm>

#include "platform/textio.h"
#include "platform/vbtext.h"

namespace kestrel::readers {

namespace {

constexpr int kHeaderLines = 15;

// A header value read as a text field; it must begin with a number ("80.0000").
float NumberField(platform::TextReader& in) { return RequireSingle(RequireNumber(in.InputText())); }

// The counts after the header: fields separated by commas, blanks, tabs or line ends (a line
// end after a comma is only a separator; an empty field between two commas is 0). A field
// must begin with a number; what follows it ("/" after the last count) is passed over.
class CountFields {
 public:
  CountFields(std::string_view bytes, std::size_t from) : bytes_(bytes), pos_(std::min(from, bytes.size())) {}
  float Next() {
    while (pos_ < bytes_.size() && Separates(bytes_[pos_])) ++pos_;
    if (pos_ >= bytes_.size()) Fail(kErrPastEnd);
    if (bytes_[pos_] == ',') {
      ++pos_;
      return 0.0f;
    }
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && !Separates(bytes_[pos_]) && bytes_[pos_] != ',') ++pos_;
    const std::string_view field = bytes_.substr(start, pos_ - start);
    while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == ',') ++pos_;
    return RequireSingle(RequireNumber(field));
  }

 private:
  static bool Separates(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  std::string_view bytes_;
  std::size_t pos_;
};

void Parse(std::string_view bytes, ReadPattern& p) {
  platform::TextReader in{std::string(bytes)};
  const std::string first = in.LineInput();
  const std::size_t comma = first.find(',');
  const std::size_t from = comma == std::string::npos ? 0 : comma + 1;
  const std::size_t end = first.size() >= 2 ? first.size() - 2 : 0;
  p.PatternTitle = platform::Trim(from < end ? std::string_view(first).substr(from, end - from) : "");
  for (int k = 2; k <= kHeaderLines; ++k) {
    const std::string line = in.LineInput();
    if (line.compare(0, 5, "Anode") == 0) p.Anode = platform::Mid(line, 7, 8);
  }
  in.InputText();  // key
  const float start = NumberField(in);
  const float stop = NumberField(in);
  in.InputText();
  in.InputText();  // key
  const float step = NumberField(in);
  in.InputText();
  for (int k = 0; k < 3; ++k) in.LineInput();
  if (step == 0) Fail(kErrOverflow);  // division by zero
  const long n = RequireCount((stop - start) / step + 1.0f, kMaxPoints);
  CountFields counts(bytes, in.Position());
  for (long i = 1; i <= n; ++i) StoreCount(p, i, counts.Next());
  for (long i = 1; i <= n; ++i) p.XX(i) = RequireSingle(XAt(start, step, i));
  p.Npts = n;
  p.StepSize = step;
}

}  // namespace

ReadOutcome ParseUdfData(std::string_view bytes, ReadPattern& pattern) {
  return ParseWith(bytes, pattern, Parse, FailureReport::Message, kMessageA);
}

ReadOutcome ReadUdfData(const std::string& FileName, ReadPattern& pattern) {
  return ReadFileWith(FileName, pattern, Parse, FailureReport::Message, kMessageA);
}

}  // namespace kestrel::readers
