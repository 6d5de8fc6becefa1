// Format masks of the calculator listings: edit descriptors, number editing, list-directed lines.
//
// A mask such as "(/,' JOB',I5,3P,F9.2,0P,2A4)" turns a list of items into listing records.
// Descriptors: 'text' (or "text"), nX, /, Iw, Fw.d, kP, Aw (A alone: the whole text), with a
// repeat count before a descriptor, a text or a parenthesised group. Writing stops at the
// first data descriptor that finds no item (after the texts, blanks and slashes before it);
// when items remain at the end of the mask the record ends and the mask starts again from its
// beginning. Numbers are edited as gfortran edits them: the exact binary value is rounded to
// nearest with ties to even, "0." is written before the point where the width allows, a
// negative value that rounds to zero keeps its minus sign, and a value that does not fit
// fills its field with asterisks.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculator/seqfile.h"

namespace kestrel::calc {

// A mask that cannot be parsed, or an item that does not suit its descriptor: a fault of the
// calling code (masks are constants), never of the input data.
class FormatError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// One item of a write statement.
class FItem {
 public:
  enum class Kind { Integer, Single, Double, Text };
  FItem(int value) : kind_(Kind::Integer), integer_(value) {}                 // NOLINT
  FItem(float value) : kind_(Kind::Single), real_(value) {}                   // NOLINT
  FItem(double value) : kind_(Kind::Double), real_(value) {}                  // NOLINT
  FItem(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}    // NOLINT
  FItem(const char* value) : kind_(Kind::Text), text_(value) {}               // NOLINT
  Kind kind() const { return kind_; }
  std::int32_t integer() const { return integer_; }
  double real() const { return real_; }
  const std::string& text() const { return text_; }

 private:
  Kind kind_;
  std::int32_t integer_ = 0;
  double real_ = 0.0;
  std::string text_;
};

// Fw.d editing of a value after scaling by 10^scale (kP); width 0 gives the shortest form.
std::string EditF(double value, int width, int decimals, int scale = 0);
// The same editing by the plain method: the exact decimal expansion as text, the point moved by
// the scale factor, rounded half to even digit by digit. EditF takes it for values that are not
// finite and for scale factors or decimals beyond its buffer, and gives its text for every value.
std::string EditFByStrings(double value, int width, int decimals, int scale);
// Iw editing; width 0 gives the shortest form.
std::string EditI(std::int32_t value, int width);
// Aw editing of a text: its first w characters, or w - length blanks and the text; width 0
// (plain A) gives the whole text.
std::string EditA(const std::string& text, int width);

// A parsed mask.
class FormatMask {
 public:
  explicit FormatMask(const std::string& mask);
  // Applies the mask to the items and returns the records written.
  std::vector<std::string> Apply(const std::vector<FItem>& items) const;
  // The same records written into records[0 .. used - 1], reusing the strings already there.
  void Fill(std::vector<std::string>& records, std::size_t& used, const std::vector<FItem>& items) const;

  struct Step {
    enum class Op { Text, Blanks, Slash, Scale, Integer, Real, Alpha };
    Op op = Op::Text;
    int width = 0;
    int decimals = 0;
    std::string text;
  };

 private:
  std::vector<Step> steps_;  // groups and repeat counts expanded
  bool hasData_ = false;
};

// Writes the records of one formatted write statement to a sink. A mask given as text is parsed
// on its first use and kept.
void WriteFormatted(ListingSink& out, const std::string& mask, const std::vector<FItem>& items);
void WriteFormatted(ListingSink& out, const char* mask, const std::vector<FItem>& items);
void WriteFormatted(ListingSink& out, const FormatMask& mask, const std::vector<FItem>& items);

// One list-directed record (gfortran's layout): a leading blank, texts as they stand, integers
// right-aligned in 12 columns, single-precision reals in 1 + 16 columns (9 significant digits,
// fixed form for 0.1 <= |x| < 1E9, else exponent form), double-precision reals in 1 + 25.
std::string ListDirected(const std::vector<FItem>& items);

}  // namespace kestrel::calc
