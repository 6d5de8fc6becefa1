// Report lines of the indexing run: column placement, print zones and the CR LF line end.
#pragma once

#include <string>
#include <string_view>

namespace kestrel::indexing {

// One report file being written: text is added to the current line, fields are placed at
// columns, and every line ends with carriage return and line feed.
class ReportText {
 public:
  // Appends text to the current line.
  ReportText& put(std::string_view s);
  // Places the next field at column n (columns count from 1): blanks up to column n - 1, or,
  // when the line is already past that point, a new line indented to column n.
  ReportText& col(int n);
  // Moves to the start of the next 14-column print zone.
  ReportText& zone();
  // Ends the current line.
  ReportText& end();
  // A whole line: the text, then the line end.
  ReportText& line(std::string_view s) { return put(s).end(); }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::size_t lineLength_ = 0;
};

// A number through a digit mask ("##0.000"): the system's one formatter; a value that is not
// finite is written as "*" so that no NaN or infinity reaches a report.
std::string Mask(double v, std::string_view mask);

}  // namespace kestrel::indexing
