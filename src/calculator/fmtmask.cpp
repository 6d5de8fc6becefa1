// Format masks of the calculator listings: edit descriptors, number editing, list-directed lines.
#include "calculator/fmtmask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace kestrel::calc {

namespace {

std::string Stars(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

// Width 0 or below returns the text unchanged; otherwise text longer than the width becomes
// asterisks and shorter text is blank-padded on the left.
std::string FitRight(const std::string& text, int width) {
  if (width <= 0) return text;
  if (static_cast<int>(text.size()) > width) return Stars(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// The exact decimal expansion of a finite non-negative value: integer digits and fraction
// digits (no sign, no point; the integer part is "0" below 1).
void ExactDecimal(double magnitude, std::string& integerDigits, std::string& fractionDigits) {
  // A double with binary exponent e has no bits below 2^(e-53), and each binary fraction bit needs
  // one decimal digit, so 53 - e fraction digits give the exact value. The cap of 1150 covers the
  // smallest subnormals, and the buffer holds that plus the integer digits of the largest double.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  int precision = magnitude == 0.0 ? 0 : std::max(0, 53 - exponent);
  precision = std::min(precision, 1150);
  char buffer[1600];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::fixed, precision);
  const std::string text(buffer, result.ptr);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) {
    integerDigits = text;
    fractionDigits.clear();
  } else {
    integerDigits = text.substr(0, point);
    fractionDigits = text.substr(point + 1);
  }
}

// Exponent-form editing for list-directed output: 1PEw.(digits-1) with exponentDigits digits.
std::string EditE1P(double value, int width, int significant, int exponentDigits) {
  // to_chars in scientific form with significant - 1 fraction digits leaves one digit before the
  // point, which is the 1P layout. The exponent is zero-padded to exponentDigits; when it needs
  // more digits the letter E is dropped, so with 2 exponent digits 1E100 ends in "+100".
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, significant - 1);
  std::string text(buffer, result.ptr);  // d.ddddde+xx
  const std::size_t e = text.find('e');
  const std::string mantissa = text.substr(0, e);
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < exponentDigits) {
    digits = std::string(static_cast<std::size_t>(exponentDigits) - digits.size(), '0') + digits;
  }
  std::string exponentText;
  if (static_cast<int>(digits.size()) > exponentDigits) {
    exponentText = (exponent < 0 ? "-" : "+") + digits;  // the letter gives way to a digit
  } else {
    exponentText = std::string("E") + (exponent < 0 ? "-" : "+") + digits;
  }
  const std::string sign = std::signbit(value) ? "-" : "";
  return FitRight(sign + mantissa + exponentText, width);
}

// gfortran's list-directed real: Gw.d with 1P for the exponent form, trailing blanks in place
// of the exponent in the fixed form.
std::string ListReal(double value, int width, int significant, int exponentDigits) {
  // The fixed form leaves blanks where the exponent would stand: exponentDigits + 2 columns for
  // the letter, the sign and the digits.
  const int trailing = exponentDigits + 2;
  if (std::isnan(value) || std::isinf(value)) {
    return FitRight(EditF(value, width, 0), width);
  }
  // Zero has no decimal exponent, so it takes the fixed form with significant - 1 decimals.
  if (value == 0.0) {
    return EditF(value, width - trailing, significant - 1) +
           std::string(static_cast<std::size_t>(trailing), ' ');
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, significant - 1);
  const std::string text(buffer, result.ptr);
  // The decimal exponent is read from the value already rounded to `significant` digits, so
  // 99.9999999999 with 9 digits rounds to 1.00000000e+02 and is laid out as 100.000000.
  const int exponent = std::atoi(text.c_str() + text.find('e') + 1);
  // Exponents -1 to significant - 1 take the fixed form with significant - 1 - exponent decimals,
  // keeping the same count of significant digits. Example: 123.456 with width 16 and 9 digits has
  // exponent 2, so F12.6 gives "  123.456000" followed by 4 blanks.
  if (exponent >= -1 && exponent < significant) {
    return EditF(value, width - trailing, significant - 1 - exponent) +
           std::string(static_cast<std::size_t>(trailing), ' ');
  }
  return EditE1P(value, width, significant, exponentDigits);
}

}  // namespace

// Fw.d editing through strings: values that are not finite, and scale factors or decimals too
// large for AppendF's buffer.
std::string EditFByStrings(double value, int width, int decimals, int scale) {
  // NaN and infinities are written as text: width 0 gives the full word, and a field too narrow
  // for "Infinity" or "-Infinity" gets the short form, which still turns to asterisks when even
  // that does not fit.
  decimals = std::max(decimals, 0);
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return width == 0 ? "NaN" : FitRight("NaN", width);
  if (std::isinf(value)) {
    if (width == 0) return negative ? "-Infinity" : "Infinity";
    if (negative) return width >= 9 ? FitRight("-Infinity", width) : FitRight("-Inf", width);
    return width >= 8 ? FitRight("Infinity", width) : FitRight("Inf", width);
  }
  std::string integerDigits;
  std::string fractionDigits;
  ExactDecimal(std::fabs(value), integerDigits, fractionDigits);

  // Move the decimal point by the scale factor.
  std::string all = integerDigits + fractionDigits;
  // kP multiplies by 10^k by moving the point k digits right. Example: 1.5 with 3P gives digits
  // "15" and point 4, padded to "1500".
  long point = static_cast<long>(integerDigits.size()) + scale;
  // A point left of all digits adds leading zeros: 0.25 with -2P has digits "025" and point -1,
  // which become "0025" with point 0, read as .0025.
  if (point < 0) {
    all.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  if (point > static_cast<long>(all.size())) all.append(static_cast<std::size_t>(point) - all.size(), '0');
  const std::size_t keep = static_cast<std::size_t>(point) + static_cast<std::size_t>(decimals);
  if (all.size() < keep) all.append(keep - all.size(), '0');

  // Round the exact value to nearest, ties to even.
  std::string digits = all.substr(0, keep);
  const std::string rest = all.substr(keep);
  bool up = false;
  // Only a tie, a 5 followed by nothing but zeros, looks at the last kept digit. Example: 0.125 in
  // F5.2 keeps "012" and stays 0.12, while 0.375 keeps "037" and goes up to 0.38.
  if (!rest.empty()) {
    if (rest[0] > '5') {
      up = true;
    } else if (rest[0] == '5') {
      const bool above = rest.find_first_not_of('0', 1) != std::string::npos;
      const int last = digits.empty() ? 0 : digits.back() - '0';
      up = above || (last % 2 == 1);
    }
  }
  // The carry turns trailing 9s to 0 and adds a new leading 1 when every digit was 9. Example:
  // 9.96 in F4.1 keeps "99", which rounds to "100" and reads 10.0.
  if (up) {
    long i = static_cast<long>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits.insert(digits.begin(), '1');
    }
  }
  // The last `decimals` digits are the fraction; leading zeros of the integer part are dropped, so
  // a value below 1 has an empty integer part here.
  std::string intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  const std::string fracPart = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  const std::size_t firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);

  const std::string sign = negative ? "-" : "";
  const int needed = static_cast<int>(sign.size() + intPart.size() + 1 + fracPart.size());
  // A 0 is written before the point when it fits with the point and fraction, when there are no
  // decimals (so the field is never a bare point), or for width 0. Example: -0.04 in F4.1 rounds
  // to "-.0", which needs 3 columns, so it becomes "-0.0"; in F3.1 it stays "-.0". The minus sign
  // comes from signbit and stays even when the value rounds to zero.
  if (intPart.empty() && (decimals == 0 || width == 0 || needed + 1 <= width)) intPart = "0";
  const std::string text = sign + intPart + "." + fracPart;
  return width == 0 ? text : FitRight(text, width);
}

namespace {

// Appends `count` copies of c, or the text right-aligned in `width` columns (asterisks when it
// does not fit; width 0 or below: the text as it stands).
void AppendFitted(std::string& out, const char* text, std::size_t length, int width) {
  if (width <= 0) {
    out.append(text, length);
  } else if (length > static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width), '*');
  } else {
    out.append(static_cast<std::size_t>(width) - length, ' ');
    out.append(text, length);
  }
}

// Fw.d editing appended to out: the steps of EditFByStrings on one character buffer.
void AppendF(std::string& out, double value, int width, int decimals, int scale) {
  // Runs the algorithm of EditFByStrings on one stack buffer with no allocation. The kRoom bytes
  // before the digits take leading zeros from a negative scale and a carry digit; the room after
  // takes padding zeros. Scale factors beyond ±kRoom/2, decimals beyond kRoom/2, values that are
  // not finite and a to_chars failure all go to EditFByStrings.
  decimals = std::max(decimals, 0);
  constexpr int kRoom = 64;  // free characters before the digits (zeros, a carry) and after
  if (!std::isfinite(value) || scale < -kRoom / 2 || scale > kRoom / 2 || decimals > kRoom / 2) {
    out += EditFByStrings(value, width, decimals, scale);
    return;
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  // The exact decimal expansion of the magnitude (as ExactDecimal), point taken out.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  int precision = magnitude == 0.0 ? 0 : std::max(0, 53 - exponent);
  precision = std::min(precision, 1150);
  char buffer[kRoom + 1600 + 2 * kRoom];
  char* const start = buffer + kRoom;
  const auto written = std::to_chars(start, start + 1600, magnitude, std::chars_format::fixed, precision);
  if (written.ec != std::errc()) {
    out += EditFByStrings(value, width, decimals, scale);
    return;
  }
  // The point is squeezed out so the digits lie contiguous; integerDigits counts the digits before
  // it, or all of them when there is no point.
  long length = written.ptr - start;
  char* const dot = std::find(start, written.ptr, '.');
  const long integerDigits = dot - start;
  if (dot != written.ptr) {
    std::memmove(dot, dot + 1, static_cast<std::size_t>(written.ptr - dot - 1));
    --length;
  }

  // Move the decimal point by the scale factor.
  char* all = start;
  long point = integerDigits + scale;
  if (point < 0) {
    // A negative point moves the start of the digits back into the room before them and fills the
    // gap with zeros.
    all -= -point;
    std::memset(all, '0', static_cast<std::size_t>(-point));
    length += -point;
    point = 0;
  }
  if (point > length) {
    std::memset(all + length, '0', static_cast<std::size_t>(point - length));
    length = point;
  }
  const long keep = point + decimals;
  if (length < keep) {
    std::memset(all + length, '0', static_cast<std::size_t>(keep - length));
    length = keep;
  }

  // Round the exact value to nearest, ties to even.
  char* digits = all;
  long count = keep;
  bool up = false;
  if (length > keep) {
    const char first = all[keep];
    if (first > '5') {
      up = true;
    } else if (first == '5') {
      // Ties look past the first dropped digit for any non-zero digit, then at the parity of the
      // last kept digit, as in EditFByStrings.
      const bool above = std::find_if(all + keep + 1, all + length, [](char c) { return c != '0'; }) !=
                         all + length;
      const int last = keep == 0 ? 0 : all[keep - 1] - '0';
      up = above || (last % 2 == 1);
    }
  }
  if (up) {
    long i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      *--digits = '1';
      ++count;
    }
  }
  const long intEnd = count - decimals;
  long firstNonZero = 0;
  while (firstNonZero < intEnd && digits[firstNonZero] == '0') ++firstNonZero;
  const long intLength = intEnd - firstNonZero;

  const int needed = static_cast<int>((negative ? 1 : 0) + intLength + 1 + decimals);
  // Uses the same rule as EditFByStrings for writing a 0 before the point.
  const bool zero = intLength == 0 && (decimals == 0 || width == 0 || needed + 1 <= width);
  char text[kRoom + 1600 + 2 * kRoom + 4];
  std::size_t used = 0;
  if (negative) text[used++] = '-';
  if (zero) text[used++] = '0';
  std::memcpy(text + used, digits + firstNonZero, static_cast<std::size_t>(intLength));
  used += static_cast<std::size_t>(intLength);
  text[used++] = '.';
  std::memcpy(text + used, digits + intEnd, static_cast<std::size_t>(decimals));
  used += static_cast<std::size_t>(decimals);
  AppendFitted(out, text, used, width == 0 ? 0 : width);
}

// Sixteen characters hold any int32 with its sign. The text is fitted like every other field, with
// asterisks when it is wider than the width.
void AppendI(std::string& out, std::int32_t value, int width) {
  char text[16];
  const auto written = std::to_chars(text, text + sizeof text, value);
  AppendFitted(out, text, static_cast<std::size_t>(written.ptr - text), width == 0 ? 0 : width);
}

// Text at least as long as the width is cut to its first w characters; shorter text is
// right-aligned with leading blanks.
void AppendA(std::string& out, const std::string& text, int width) {
  if (width <= 0) {
    out += text;
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) {
    out.append(text, 0, w);
  } else {
    out.append(w - text.size(), ' ');
    out += text;
  }
}

}  // namespace

std::string EditF(double value, int width, int decimals, int scale) {
  std::string text;
  AppendF(text, value, width, decimals, scale);
  return text;
}

std::string EditI(std::int32_t value, int width) {
  const std::string text = std::to_string(value);
  return width == 0 ? text : FitRight(text, width);
}

std::string EditA(const std::string& text, int width) {
  if (width <= 0) return text;
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return text.substr(0, w);
  return std::string(w - text.size(), ' ') + text;
}

// ---------------------------------------------------------------------------------------------
// Mask parsing.

namespace {

FormatMask::Step MakeStep(FormatMask::Step::Op op) {
  FormatMask::Step step;
  step.op = op;
  return step;
}

// Recursive descent over the mask text: List reads items up to a matching ')', and groups and
// repeat counts are expanded as they are read, so the result is a flat list of steps. Errors throw
// FormatError with the 1-based column reached. The parser keeps a reference to the mask, which
// must outlive it.
class MaskParser {
 public:
  explicit MaskParser(const std::string& mask) : mask_(mask) {}

  std::vector<FormatMask::Step> Parse() {
    SkipBlanks();
    if (!Take('(')) Fail("a mask starts with '('");
    std::vector<FormatMask::Step> steps = List();
    SkipBlanks();
    if (pos_ != mask_.size()) Fail("text after the closing ')'");
    return steps;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw FormatError("format mask " + mask_ + ": " + why + " at column " + std::to_string(pos_ + 1));
  }
  void SkipBlanks() {
    while (pos_ < mask_.size() && mask_[pos_] == ' ') ++pos_;
  }
  bool Take(char c) {
    SkipBlanks();
    if (pos_ < mask_.size() && mask_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Skips blanks first and returns '\0' at the end of the mask, which List reports as a missing
  // ')'.
  char Peek() {
    SkipBlanks();
    return pos_ < mask_.size() ? mask_[pos_] : '\0';
  }
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
  bool PeekDigit() {
    const char c = Peek();
    return c >= '0' && c <= '9';
  }
  int Number() {
    if (!PeekDigit()) Fail("a number is expected");
    long value = 0;
    while (pos_ < mask_.size() && mask_[pos_] >= '0' && mask_[pos_] <= '9') {
      value = value * 10 + (mask_[pos_] - '0');
      if (value > 100000) Fail("number too large");
      ++pos_;
    }
    return static_cast<int>(value);
  }

  // Items up to the matching ')', which is consumed.
  std::vector<FormatMask::Step> List() {
    std::vector<FormatMask::Step> steps;
    for (;;) {
      const char c = Peek();
      if (c == '\0') Fail("missing ')'");
      if (c == ')') {
        ++pos_;
        return steps;
      }
      if (c == ',') {
        ++pos_;
        continue;
      }
      Item(steps);
    }
  }

  // Copies the unit count times, so nested counts multiply: "2(3I2)" gives six Integer steps.
  void Repeat(std::vector<FormatMask::Step>& out, const std::vector<FormatMask::Step>& unit, int count) {
    if (count < 1) Fail("a repeat count must be positive");
    for (int i = 0; i < count; ++i) out.insert(out.end(), unit.begin(), unit.end());
  }

  void Item(std::vector<FormatMask::Step>& out) {
    using Op = FormatMask::Step::Op;
    // A sign is allowed only before the number of a kP, and for P the leading number is the scale
    // factor, not a repeat count. Example: "-2P" gives a Scale step with decimals -2.
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = mask_[pos_] == '-';
      ++pos_;
      if (!PeekDigit()) Fail("a sign must precede a scale factor");
    }
    int count = -1;
    if (PeekDigit()) count = Number();
    const char c = Upper(Peek());
    if (negative && c != 'P') Fail("a sign must precede a scale factor");
    if (c == 'P') {
      if (count < 0) Fail("P needs a scale factor");
      ++pos_;
      FormatMask::Step step = MakeStep(Op::Scale);
      step.decimals = negative ? -count : count;
      out.push_back(step);
      return;
    }
    // nX takes its count as the number of blanks, 1 by default; 0X is rejected.
    if (c == 'X') {
      ++pos_;
      FormatMask::Step step = MakeStep(Op::Blanks);
      step.width = count < 0 ? 1 : count;
      if (step.width < 1) Fail("0X");
      out.push_back(step);
      return;
    }
    const int times = count < 0 ? 1 : count;
    if (c == '/') {
      ++pos_;
      Repeat(out, {MakeStep(Op::Slash)}, times);
      return;
    }
    if (c == '\'' || c == '"') {
      const char quote = mask_[pos_++];
      std::string text;
      // A doubled quote inside the text stands for one quote character, so 'IT''S' gives IT'S.
      for (;;) {
        if (pos_ >= mask_.size()) Fail("unterminated text");
        const char t = mask_[pos_++];
        if (t == quote) {
          if (pos_ < mask_.size() && mask_[pos_] == quote) {
            text += quote;
            ++pos_;
            continue;
          }
          break;
        }
        text += t;
      }
      FormatMask::Step step = MakeStep(Op::Text);
      step.text = text;
      Repeat(out, {step}, times);
      return;
    }
    if (c == '(') {
      ++pos_;
      const std::vector<FormatMask::Step> group = List();
      Repeat(out, group, times);
      return;
    }
    if (c == 'I' || c == 'F' || c == 'A') {
      ++pos_;
      FormatMask::Step step = MakeStep(c == 'I' ? Op::Integer : c == 'F' ? Op::Real : Op::Alpha);
      if (c == 'A') {
        step.width = PeekDigit() ? Number() : 0;
      } else {
        step.width = Number();
        if (c == 'F') {
          if (!Take('.')) Fail("F needs w.d");
          step.decimals = Number();
        }
      }
      Repeat(out, {step}, times);
      return;
    }
    Fail(std::string("unknown descriptor '") + mask_[pos_] + "'");
  }

  const std::string& mask_;
  std::size_t pos_ = 0;
};

}  // namespace

// hasData_ records whether any data descriptor exists; Fill uses it to decide whether the mask may
// start again for the remaining items.
FormatMask::FormatMask(const std::string& mask) {
  steps_ = MaskParser(mask).Parse();
  for (const Step& s : steps_) {
    if (s.op == Step::Op::Integer || s.op == Step::Op::Real || s.op == Step::Op::Alpha) hasData_ = true;
  }
}

void FormatMask::Fill(std::vector<std::string>& records, std::size_t& used,
                      const std::vector<FItem>& items) const {
  // Records are written into the strings already in `records` (they keep their room); `used`
  // counts those written.
  used = 0;
  // Hands out the next record string, cleared but keeping its capacity, and adds a new one when
  // records runs short.
  auto next = [&]() -> std::string& {
    if (used == records.size()) records.emplace_back();
    std::string& record = records[used++];
    record.clear();
    return record;
  };
  std::string* current = &next();
  int scale = 0;
  std::size_t item_index = 0;
  // Each pass walks every step, and a data step with no item left ends the write at once, after
  // the texts, blanks and slashes before it. When a pass ends with items left, a new record starts
  // and the mask is read again. A mask without data descriptors makes one pass only, since it
  // could never use up the items. The scale set by kP carries across passes. Example: "(I3)" with
  // items 1 and 2 gives the records "  1" and "  2".
  for (;;) {
    for (const Step& step : steps_) {
      switch (step.op) {
        case Step::Op::Text:
          *current += step.text;
          break;
        case Step::Op::Blanks:
          current->append(static_cast<std::size_t>(step.width), ' ');
          break;
        case Step::Op::Slash:
          current = &next();
          break;
        case Step::Op::Scale:
          scale = step.decimals;
          break;
        case Step::Op::Integer:
        case Step::Op::Real:
        case Step::Op::Alpha: {
          if (item_index >= items.size()) return;
          const FItem& item = items[item_index++];
          if (step.op == Step::Op::Integer) {
            // An item of the wrong kind for its descriptor throws FormatError; both float and
            // double items suit F.
            if (item.kind() != FItem::Kind::Integer) throw FormatError("I descriptor given a non-integer item");
            AppendI(*current, item.integer(), step.width);
          } else if (step.op == Step::Op::Real) {
            if (item.kind() != FItem::Kind::Single && item.kind() != FItem::Kind::Double) {
              throw FormatError("F descriptor given a non-real item");
            }
            AppendF(*current, item.real(), step.width, step.decimals, scale);
          } else {
            if (item.kind() != FItem::Kind::Text) throw FormatError("A descriptor given a non-text item");
            AppendA(*current, item.text(), step.width);
          }
          break;
        }
      }
    }
    if (item_index < items.size() && hasData_) {
      current = &next();
      continue;
    }
    break;
  }
}

std::vector<std::string> FormatMask::Apply(const std::vector<FItem>& items) const {
  std::vector<std::string> records;
  std::size_t used = 0;
  Fill(records, used, items);
  records.resize(used);
  return records;
}

namespace {

// Masks parsed once: listing code writes the same few dozen constant masks again and again.
// Entries are never removed, so a mask handed out stays valid; past kMostMasks a mask is no
// longer kept (nullptr) and the caller parses it itself.
const FormatMask* KeptMask(std::string_view mask) {
  // Each entry owns its mask text on the heap through a unique_ptr, so the string_view key that
  // points into it stays valid when the map rehashes, and lookups by string_view allocate nothing.
  // The map is thread_local, so each thread parses and keeps its own masks.
  struct Entry {
    std::string text;
    FormatMask parsed;
  };
  thread_local std::unordered_map<std::string_view, std::unique_ptr<Entry>> masks;
  if (const auto found = masks.find(mask); found != masks.end()) return &found->second->parsed;
  constexpr std::size_t kMostMasks = 512;
  if (masks.size() >= kMostMasks) return nullptr;
  auto entry = std::make_unique<Entry>(Entry{std::string(mask), FormatMask(std::string(mask))});
  const std::string_view key = entry->text;
  return &masks.emplace(key, std::move(entry)).first->second->parsed;
}

void WriteParsed(ListingSink& out, std::string_view mask, const std::vector<FItem>& items) {
  if (const FormatMask* kept = KeptMask(mask)) {
    WriteFormatted(out, *kept, items);
  } else {
    WriteFormatted(out, FormatMask(std::string(mask)), items);
  }
}

}  // namespace

// Records are filled into the thread's kept vector unless a write is already handing records to a
// sink. A sink that writes again from inside Record gets the local fresh vector instead, so the
// outer records are not overwritten while they are being sent. Only the outer call clears inUse,
// both on return and when Record throws.
void WriteFormatted(ListingSink& out, const FormatMask& mask, const std::vector<FItem>& items) {
  // The records' strings are kept from write to write; a sink that writes again while records
  // are being handed to it gets fresh ones.
  thread_local std::vector<std::string> room;
  thread_local bool inUse = false;
  std::vector<std::string> fresh;
  std::vector<std::string>& records = inUse ? fresh : room;
  const bool outer = !inUse;
  std::size_t used = 0;
  mask.Fill(records, used, items);
  inUse = true;
  try {
    for (std::size_t i = 0; i < used; ++i) out.Record(records[i]);
  } catch (...) {
    if (outer) inUse = false;
    throw;
  }
  if (outer) inUse = false;
}

void WriteFormatted(ListingSink& out, const std::string& mask, const std::vector<FItem>& items) {
  WriteParsed(out, mask, items);
}

void WriteFormatted(ListingSink& out, const char* mask, const std::vector<FItem>& items) {
  WriteParsed(out, mask, items);
}

// A text item gets a leading blank when it comes first or follows a number, and runs straight on
// after another text. Integers take 12 columns with no extra blank, while reals get a blank and
// then 16 or 25 columns. Example: the items "N=" and 5 give " N=" followed by 11 blanks and then
// 5.
std::string ListDirected(const std::vector<FItem>& items) {
  std::string line;
  bool previousText = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const FItem& item = items[i];
    switch (item.kind()) {
      case FItem::Kind::Text:
        if (i == 0 || !previousText) line += ' ';
        line += item.text();
        previousText = true;
        break;
      case FItem::Kind::Integer:
        AppendI(line, item.integer(), 12);
        previousText = false;
        break;
      case FItem::Kind::Single:
        line += ' ';
        line += ListReal(item.real(), 16, 9, 2);
        previousText = false;
        break;
      case FItem::Kind::Double:
        line += ' ';
        line += ListReal(item.real(), 25, 17, 3);
        previousText = false;
        break;
    }
  }
  return line;
}

}  // namespace kestrel::calc
