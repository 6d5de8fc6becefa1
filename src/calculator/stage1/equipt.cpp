// Equivalent-position card (SY): one general position such as -X,Y+1/2,-Z+1/2 read into a
// symmetry operator.
//
// Characters taken: X Y Z (axis letters), "-", ",", blank, "+", "/" and the digits. A minus
// that an axis letter follows in the same coordinate belongs to that letter, wherever it
// stands ("-1/2+X" is -x + 1/2); a minus with no letter after it in its coordinate belongs to
// the translation ("X-1/4" is x + 3/4). A translation is a digit pair, numerator then
// denominator; a numerator left without its denominator at the end of a coordinate is refused,
// so that a digit of the next coordinate is never taken as its denominator.
#include <cstddef>

#include "calculator/stage1/symmetry.h"

namespace kestrel::calc::zerk {

namespace {

constexpr int kRows = 3;

bool IsAxisLetter(char c) { return c == 'X' || c == 'Y' || c == 'Z'; }

// Whether an axis letter follows position `from` before the end of its coordinate.
bool LetterFollows(const std::string& text, std::size_t from, std::size_t end) {
  for (std::size_t p = from; p < end && text[p] != ','; ++p) {
    if (IsAxisLetter(text[p])) return true;
  }
  return false;
}

void WrongCode(ListingSink& listing, char c) { listing.Record("0WRONG CODE OF EQUIPOINT=" + std::string(1, c)); }

}  // namespace

EquivalentPosition EQUIPT(std::string& cardText, ListingSink& listing) {
  EquivalentPosition position;
  std::array<bool, kRows> negative{};
  int row = 1;
  int sign = 1;
  bool expectNumerator = true;
  const std::size_t end = cardText.size() < static_cast<std::size_t>(kCardTextChars)
                              ? cardText.size()
                              : static_cast<std::size_t>(kCardTextChars);
  for (std::size_t p = 0; p < end; ++p) {
    const char c = cardText[p];
    // Rows beyond the third are read for their characters only; the card then fails below.
    const bool inRow = row <= kRows;
    const auto r = static_cast<std::size_t>(inRow ? row - 1 : 0);
    if (IsAxisLetter(c)) {
      if (inRow) position.coef[r][static_cast<std::size_t>(c - 'X')] = sign;
      sign = 1;
    } else if (c == '-') {
      if (LetterFollows(cardText, p + 1, end)) {
        sign = -1;
      } else if (inRow) {
        negative[r] = true;
      }
    } else if (c == ',') {
      if (!expectNumerator) {
        WrongCode(listing, c);
        return position;
      }
      ++row;
    } else if (c == ' ' || c == '+' || c == '/') {
      // separators
    } else if (c >= '0' && c <= '9') {
      if (inRow) (expectNumerator ? position.numerator : position.denominator)[r] = c - '0';
      expectNumerator = !expectNumerator;
    } else {
      WrongCode(listing, c);
      return position;
    }
    cardText[p] = ' ';
  }
  if (!expectNumerator) {
    // The card ended inside a fraction: its blank columns are where the denominator should be.
    WrongCode(listing, ' ');
    return position;
  }
  if (row != kRows) {
    listing.Record("0EQUIPOINT INCOMPLETE ");
    return position;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(kRows); ++i) {
    const int d = position.denominator[i];
    if (d == 0) continue;
    int n = position.numerator[i] % d;
    if (negative[i]) n = (d - n) % d;
    position.translation[i] = static_cast<float>(n) / static_cast<float>(d);
  }
  position.ok = true;
  return position;
}

}  // namespace kestrel::calc::zerk
