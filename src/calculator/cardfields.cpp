// Fixed-column fields of 80-column cards: reals with implied decimals, integers, text words.
#include "calculator/cardfields.h"

#include <charconv>
#include <limits>

namespace kestrel::calc {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithoutBlanks(const std::string& field) {
  std::string text;
  for (char c : field) {
    if (c != ' ') text += c;
  }
  return text;
}

}  // namespace

// Builds a blank string of the field's width and copies in each column that lies on the card, so
// columns before 1 or past the end stay blank and a width of 0 or less gives an empty string. The
// column is summed as a long so first + i cannot overflow. Example: card "ABC", first 2, width 4
// gives "BC  ".
std::string CardColumns(const std::string& card, int first, int width) {
  std::string text(static_cast<std::size_t>(width > 0 ? width : 0), ' ');
  for (int i = 0; i < width; ++i) {
    const long column = static_cast<long>(first) + i;  // 1-based
    if (column >= 1 && column <= static_cast<long>(card.size())) {
      text[static_cast<std::size_t>(i)] = card[static_cast<std::size_t>(column - 1)];
    }
  }
  return text;
}

// Gathers the mantissa digits without the point, then builds "digits e scale" text for from_chars,
// so implied decimals become a negative exponent. Example: "1234" with 2 decimals gives "1234e-2",
// which is 12.34; "12.5" ignores the decimals and gives "125e-1".
std::optional<float> ParseRealField(const std::string& field, int decimals) {
  const std::string text = WithoutBlanks(field);
  if (text.empty()) return 0.0f;
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  std::string digits;
  bool point = false;
  long fractionDigits = 0;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits += c;
      anyDigit = true;
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) {
    // A sign alone reads as zero, as formatted input reads it.
    if (i == text.size() && !point && (text == "+" || text == "-")) return negative ? -0.0f : 0.0f;
    return std::nullopt;
  }
  long exponent = 0;
  // Any text left after the digits must be an exponent: a letter with an optional sign, or a bare
  // sign as in "1.5-3" for 1.5E-3. A letter or sign with no digits after it is rejected.
  if (i < text.size()) {
    char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++i;
      if (i >= text.size()) return std::nullopt;
      c = text[i];
    }
    bool exponentNegative = false;
    if (c == '+' || c == '-') {
      exponentNegative = c == '-';
      ++i;
    }
    if (i >= text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return std::nullopt;
      // The exponent stops growing past 100000 so it cannot overflow a long; any such value
      // already lies far outside float.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  const long scale = exponent - (point ? fractionDigits : decimals);
  const std::string number = (negative ? "-" : "") + digits + "e" + std::to_string(scale);
  float value = 0.0f;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a number we can hold.
    if (exponent < 0 || scale < 0) return negative ? -0.0f : 0.0f;
    return std::nullopt;
  }
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
  return value;
}

// Accumulates in a long long and gives up once past INT32_MAX + 1, which leaves room for the most
// negative value: "-2147483648" reaches 2147483648 in the loop and fits once negated.
std::optional<std::int32_t> ParseIntegerField(const std::string& field) {
  const std::string text = WithoutBlanks(field);
  if (text.empty()) return 0;
  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i >= text.size()) return 0;  // a sign alone reads as zero
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string WordField(const std::string& card, int first, int width) {
  std::string word = CardColumns(card, first, width);
  if (word.size() < 4) word.append(4 - word.size(), ' ');
  return word;
}

}  // namespace kestrel::calc
