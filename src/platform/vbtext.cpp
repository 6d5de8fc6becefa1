// Number values of texts, integer rounding, digit masks, free/short/tight number forms, print
// zones and date masks; locale-independent throughout (std::from_chars / std::to_chars).
#include "platform/vbtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kestrel::platform {

// Numbers without a text of their own fall to the generic message.
std::string ErrorText(int number) {
  switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 67: return "Too many files";
    case 70: return "Permission denied";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Application-defined or object-defined error";
  }
}

// Always throws; it never returns.
void throwVbError(int number) { throw VbError(number, ErrorText(number)); }

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest number at the front of `s` (no blanks inside): sign, digits with at most one
// point, an exponent E/D with optional sign and at least one digit. Returns the text in the
// form std::from_chars accepts ("D" becomes "E", no "+"), and how many characters it used.
struct NumberScan {
  std::string text;       // "" when there is no number
  std::size_t used = 0;   // characters of the input taken
};

// For "-1.5D+3x": t = "-1.5e3" and used = 7. For "2E": the exponent has no digit, so only "2" is
// taken (used 1). "+." has no digit at all, so it gives "" and used 0. A second point ends the
// number.
NumberScan scanNumber(std::string_view s) {
  NumberScan out;
  std::size_t i = 0;
  std::string t;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') t += '-';
    ++i;
  }
  bool digits = false, point = false;
  while (i < s.size()) {
    if (isDigit(s[i])) {
      digits = true;
      t += s[i++];
    } else if (s[i] == '.' && !point) {
      point = true;
      t += s[i++];
    } else {
      break;
    }
  }
  if (!digits) return out;
  std::size_t end = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string e = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      if (s[j] == '-') e += '-';
      ++j;
    }
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j])) e += s[j++];
      t += e;
      end = j;
    }
  }
  out.text = std::move(t);
  out.used = end;
  return out;
}

// Value of a scanned number text. Overflow throws VbError(6); underflow gives 0.
double numberValue(const std::string& t) {
  if (t.empty()) return 0.0;
  double v = 0.0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // general accepts both fixed and exponent forms; scanNumber has already removed "+" and turned D
  // into e.
  auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  if (ec == std::errc()) return v;
  // The overflow/underflow decision works as follows. For "123e400": intDigits = 3, so position =
  // 2, and 2 + 400 > 0 throws 6. For "0.001e-400": leadingFracZeros = 2, position = -3, and the
  // total -403 gives 0.
  if (ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow by the decimal exponent of the first significant
    // digit: mantissa digits before the point plus the written exponent.
    std::size_t epos = t.find('e');
    std::string_view mant(t.data(), epos == std::string::npos ? t.size() : epos);
    long exp10 = 0;
    if (epos != std::string::npos) {
      std::size_t k = epos + 1;
      bool neg = false;
      if (k < t.size() && t[k] == '-') { neg = true; ++k; }
      for (; k < t.size(); ++k) {
        // The clamp keeps a long run of exponent digits from overflowing exp10. Any value that
        // large already decides the case.
        exp10 = std::min<long>(exp10 * 10 + (t[k] - '0'), 100000);
      }
      if (neg) exp10 = -exp10;
    }
    long position = 0;  // exponent of the first significant digit, before the written exponent
    bool seenPoint = false, found = false;
    long intDigits = 0, leadingFracZeros = 0;
    for (char c : mant) {
      if (c == '-') continue;
      if (c == '.') { seenPoint = true; continue; }
      if (!seenPoint) {
        if (found || c != '0') { found = true; ++intDigits; }
      } else if (!found) {
        if (c == '0') ++leadingFracZeros; else found = true;
      }
    }
    // An all-zero mantissa can only underflow, so it gives 0.
    if (!found) return 0.0;
    position = intDigits > 0 ? intDigits - 1 : -(leadingFracZeros + 1);
    if (position + exp10 > 0) throwVbError(6);
    // Underflow keeps the sign as a negative zero.
    return t[0] == '-' ? -0.0 : 0.0;
  }
  return 0.0;
}

}  // namespace

// Spaces, tabs and LF are removed everywhere before scanning, and text after the number is
// ignored. "1 2.5x" becomes "12.5x", giving 12.5; text with no number gives 0.
double Val(std::string_view text) {
  std::string packed;
  packed.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    packed += c;
  }
  return numberValue(scanNumber(packed).text);
}

// Only leading blanks are skipped, so an inner blank ends the number: "1 2" gives 1.
double DialogVal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return numberValue(scanNumber(text.substr(i)).text);
}

// The whole trimmed text must be one number. " -3e2 " is true; "12abc", "2E" and "" are false.
bool IsNumberText(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
  if (a == b) return false;
  auto scan = scanNumber(text.substr(a, b - a));
  return !scan.text.empty() && scan.used == b - a;
}

// v - floor(v) is exact for a double, so the 0.5 test is exact. 2.5 gives 2 and 3.5 gives 4. For
// -2.5, f = -3 and fmod(-3, 2) = -1, so the result is -2.
double RoundHalfEven(double v) {
  if (!std::isfinite(v)) return v;
  const double f = std::floor(v);
  const double d = v - f;  // exact
  if (d > 0.5) return f + 1.0;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

// The range is checked after rounding, so 32767.5 rounds to 32768 and throws 6. An infinity passes
// through RoundHalfEven and fails the same test.
int16_t CInt(double v) {
  if (std::isnan(v)) throwVbError(6);
  const double r = RoundHalfEven(v);
  if (!(r >= -32768.0 && r <= 32767.0)) throwVbError(6);
  return static_cast<int16_t>(r);
}

int32_t CLng(double v) {
  if (std::isnan(v)) throwVbError(6);
  const double r = RoundHalfEven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throwVbError(6);
  return static_cast<int32_t>(r);
}

namespace {

// Exact decimal expansion of a finite non-negative double: whole-part digits (no leading
// zeros, "" for 0) and all fraction digits.
struct Exact {
  std::string whole;
  std::string frac;
};

// The lowest bit of a double is 2^(e2-53), which needs at most 53 - e2 decimals, so that precision
// prints the value exactly. Trailing zeros stay in frac; for 0.5, frac is "5" followed by zeros,
// and whole is "".
Exact exactDecimal(double a) {
  int e2 = 0;
  std::frexp(a, &e2);
  const int precision = std::clamp(53 - e2, 0, 1100);
  // Up to 309 whole digits, or "0." and 1100 decimals; not cleared first (reports format a lot).
  char chars[1500];
  const auto res = std::to_chars(chars, chars + sizeof chars, a, std::chars_format::fixed, precision);
  const std::string_view buf(chars, static_cast<std::size_t>(res.ptr - chars));
  Exact out;
  const std::size_t point = buf.find('.');
  out.whole = std::string(buf.substr(0, point));
  if (point != std::string_view::npos) out.frac = std::string(buf.substr(point + 1));
  const std::size_t nz = out.whole.find_first_not_of('0');
  out.whole = nz == std::string::npos ? std::string() : out.whole.substr(nz);
  return out;
}

// Adds one to a digit string; returns true when it grew by a leading digit.
bool incrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] == '9') {
      digits[k] = '0';
    } else {
      ++digits[k];
      return false;
    }
  }
  digits.insert(digits.begin(), '1');
  return true;
}

bool allZero(std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; }

struct MaskParts {
  int intPlaces = 0, minInt = 0;    // placeholders before the point; forced ones
  bool point = false;
  int fracPlaces = 0, minFrac = 0;  // placeholders after the point; forced ones
  bool exponent = false, expAlwaysSign = false;
  int minExpDigits = 0;
};

// minInt counts the placeholders from the first '0' on: "#0#" gives intPlaces 3 and minInt 2.
// minFrac is the place of the last '0' after the point: ".0#0#" gives fracPlaces 4 and minFrac 3.
// The exponent part needs a sign, and minExpDigits counts its '0's. Any other character throws
// invalid_argument.
MaskParts parseMask(std::string_view mask) {
  MaskParts m;
  std::size_t i = 0;
  bool seenZero = false;
  for (; i < mask.size() && mask[i] != '.' && mask[i] != 'E' && mask[i] != 'e'; ++i) {
    if (mask[i] == '#' || mask[i] == '0') {
      ++m.intPlaces;
      if (mask[i] == '0') seenZero = true;
      if (seenZero) ++m.minInt;
    } else {
      throw std::invalid_argument("unsupported mask character in \"" + std::string(mask) + "\"");
    }
  }
  if (i < mask.size() && mask[i] == '.') {
    m.point = true;
    for (++i; i < mask.size() && mask[i] != 'E' && mask[i] != 'e'; ++i) {
      if (mask[i] == '#' || mask[i] == '0') {
        ++m.fracPlaces;
        if (mask[i] == '0') m.minFrac = m.fracPlaces;
      } else {
        throw std::invalid_argument("unsupported mask character in \"" + std::string(mask) + "\"");
      }
    }
  }
  if (i < mask.size()) {  // exponent part
    m.exponent = true;
    ++i;
    if (i < mask.size() && (mask[i] == '+' || mask[i] == '-')) {
      m.expAlwaysSign = mask[i] == '+';
      ++i;
    } else {
      throw std::invalid_argument("exponent without sign in mask \"" + std::string(mask) + "\"");
    }
    for (; i < mask.size(); ++i) {
      if (mask[i] == '0') ++m.minExpDigits;
      else if (mask[i] != '#')
        throw std::invalid_argument("unsupported mask character in \"" + std::string(mask) + "\"");
    }
  }
  return m;
}

// Drops trailing zeros but keeps at least minFrac digits.
std::string trimFraction(std::string frac, int minFrac) {
  while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();
  return frac;
}

}  // namespace

std::string FormatMask(double v, std::string_view mask) {
  if (!std::isfinite(v)) throwVbError(6);
  const MaskParts m = parseMask(mask);
  const bool negative = std::signbit(v);
  const Exact x = exactDecimal(std::fabs(v));
  std::string body;
  bool nonzero = false;

  // For 9.996 with "#.##": kept is "999", and the next digit is 6, so it becomes "1000". whole is
  // "10" and fracOut "00", which trims to "" (minFrac 0), giving "10.".
  if (!m.exponent) {
    // Round half away from zero at the mask's last decimal.
    std::string digits = x.whole;
    std::string frac = x.frac;
    if (frac.size() < static_cast<std::size_t>(m.fracPlaces)) frac.append(m.fracPlaces - frac.size(), '0');
    const bool up = frac.size() > static_cast<std::size_t>(m.fracPlaces) && frac[m.fracPlaces] >= '5';
    std::string kept = digits + frac.substr(0, m.fracPlaces);
    // kept is empty when |v| < 1 and there are no decimals. "0" gives the rounding a digit to
    // carry into, so 0.7 with "#" gives "1".
    if (kept.empty()) kept = "0";
    if (up) incrementDigits(kept);
    std::string whole = kept.substr(0, kept.size() - m.fracPlaces);
    std::string fracOut = kept.substr(kept.size() - m.fracPlaces);
    // Only a result that is not all zeros gets a minus: -0.004 with "0.00" gives "0.00".
    nonzero = !allZero(kept);
    const std::size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
    // A mask of only '#' leaves a zero whole part empty: 0.3 with "#" gives "".
    if (static_cast<int>(whole.size()) < m.minInt) whole.insert(0, m.minInt - whole.size(), '0');
    body = whole;
    if (m.point) body += "." + trimFraction(fracOut, m.minFrac);
  } else {
    // lead is the number of digits before the point (at least 1), and sig is the count of
    // significant digits kept.
    const int lead = std::max(1, m.intPlaces);
    const int sig = lead + m.fracPlaces;
    std::string all = (x.whole.empty() ? std::string("0") : x.whole) + x.frac;
    const int wholeDigits = x.whole.empty() ? 1 : static_cast<int>(x.whole.size());
    const std::size_t first = all.find_first_not_of('0');
    std::string mant;
    long exp10 = 0;
    // Zero gets an all-zero mantissa and exponent 0. nonzero stays false, so -0 prints without a
    // minus.
    if (first == std::string::npos) {
      mant.assign(sig, '0');
    } else {
      // e10 is the decimal exponent of the first significant digit. For 0.05: all = "005…",
      // wholeDigits = 1, first = 2, so e10 = -2.
      long e10 = wholeDigits - 1 - static_cast<long>(first);
      std::string s = all.substr(first);
      if (s.size() < static_cast<std::size_t>(sig)) s.append(sig - s.size(), '0');
      const bool up = s.size() > static_cast<std::size_t>(sig) && s[sig] >= '5';
      mant = s.substr(0, sig);
      // A carry out of the mantissa ("999" becomes "1000") drops the extra digit and raises the
      // exponent.
      if (up && incrementDigits(mant)) {
        mant.pop_back();
        ++e10;
      }
      // For 12345 with "0.00E+00": e10 = 4 and the mantissa is "123", giving "1.23E+04". With
      // "00.0E+0": lead is 2, exp10 is 3, giving "12.3E+3".
      exp10 = e10 - (lead - 1);
      nonzero = true;
    }
    body = mant.substr(0, lead);
    if (m.point) body += "." + trimFraction(mant.substr(lead), m.minFrac);
    std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
    if (static_cast<int>(e.size()) < m.minExpDigits) e.insert(0, m.minExpDigits - e.size(), '0');
    body += "E";
    if (exp10 < 0) body += "-";
    else if (m.expAlwaysSign) body += "+";
    body += e;
  }
  return (negative && nonzero ? "-" : "") + body;
}

// Pads on the left only; it never truncates, and a width of 0 or less returns the text unchanged.
std::string PadLeft(std::string_view text, int width) {
  std::string out;
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

namespace {

// Magnitude text of the free form: |v| rounded to `digits` significant digits.
std::string magnitudeText(double a, int digits) {
  if (a == 0.0) return "0";
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::scientific, digits - 1);
  std::string_view t(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const std::size_t epos = t.find('e');
  std::string s;
  for (char c : t.substr(0, epos)) if (c != '.') s += c;
  int e10 = 0;
  // from_chars for an int rejects a leading '+', so it is stepped over.
  std::from_chars(t.data() + epos + 1 + (t[epos + 1] == '+' ? 1 : 0), t.data() + t.size(), e10);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (e10 >= digits || e10 < -5) {
    std::string out(1, s[0]);
    if (s.size() > 1) out += "." + s.substr(1);
    std::string e = std::to_string(e10 < 0 ? -e10 : e10);
    if (e.size() < 2) e.insert(0, 1, '0');
    return out + "E" + (e10 < 0 ? "-" : "+") + e;
  }
  if (e10 < 0) return "." + std::string(static_cast<std::size_t>(-e10 - 1), '0') + s;
  const std::size_t wholeDigits = static_cast<std::size_t>(e10) + 1;
  if (s.size() <= wholeDigits) return s + std::string(wholeDigits - s.size(), '0');
  return s.substr(0, wholeDigits) + "." + s.substr(wholeDigits);
}

// Sign character (blank or "-") and magnitude text of a value of the given kind.
std::pair<char, std::string> signedForm(double v, NumKind kind) {
  if (!std::isfinite(v)) throwVbError(6);
  switch (kind) {
    case NumKind::Single: {
      if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) throwVbError(6);
      const float f = static_cast<float>(v);
      const double a = std::fabs(static_cast<double>(f));
      return {(f < 0.0f) ? '-' : ' ', magnitudeText(a, 7)};
    }
    case NumKind::Double:
      return {(v < 0.0) ? '-' : ' ', magnitudeText(std::fabs(v), 15)};
    case NumKind::Integer: {
      const double r = RoundHalfEven(v);
      const Exact x = exactDecimal(std::fabs(r));
      return {(r < 0.0) ? '-' : ' ', x.whole.empty() ? std::string("0") : x.whole};
    }
  }
  return {' ', "0"};
}

}  // namespace

// 5 gives " 5 " and -2.5 gives "-2.5 ": a sign place, the magnitude and a trailing blank.
std::string FreeForm(double v, NumKind kind) {
  auto [sign, mag] = signedForm(v, kind);
  return std::string(1, sign) + mag + " ";
}

std::string ShortForm(double v, NumKind kind) {
  auto [sign, mag] = signedForm(v, kind);
  return std::string(1, sign) + mag;
}

// No blank for a positive sign: 5 gives "5" and -2.5 gives "-2.5".
std::string TightForm(double v, NumKind kind) {
  auto [sign, mag] = signedForm(v, kind);
  return sign == '-' ? "-" + mag : mag;
}

// Moves to the next multiple of 14, and a full 14 blanks at an exact multiple. A length of 20
// gives 8 blanks, reaching 28.
std::string ZoneStep(std::size_t currentLength) {
  constexpr std::size_t kZone = 14;
  return std::string(kZone - currentLength % kZone, ' ');
}

// The mask is cut into runs of one repeated character. The comparison is exact, so "Dd" is two
// runs of one. d/dd give the day, m/mm the month and yy/yyyy the year; other runs, such as "yyy",
// are copied unchanged. Day 5 gives "05" under dd and "5" under d.
std::string FormatDate(const DateTime& date, std::string_view mask) {
  auto two = [](int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
  };
  std::string out;
  std::size_t i = 0;
  while (i < mask.size()) {
    const char c = mask[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::size_t run = 1;
    while (i + run < mask.size() && (mask[i + run] == c)) ++run;
    if (lower == 'd' && run <= 2) {
      out += run == 2 ? two(date.day) : std::to_string(date.day);
    } else if (lower == 'm' && run <= 2) {
      out += run == 2 ? two(date.month) : std::to_string(date.month);
    } else if (lower == 'y' && (run == 2 || run == 4)) {
      // The double modulo keeps yy in 0..99 for negative years: -1 gives "99".
      out += run == 4 ? std::to_string(date.year) : two(((date.year % 100) + 100) % 100);
    } else {
      out.append(mask.substr(i, run));
    }
    i += run;
  }
  return out;
}

std::string ShortDate(const DateTime& date) { return FormatDate(date, "dd/mm/yyyy"); }

// Only spaces are trimmed; tabs are kept.
std::string Trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::string();
  const std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// Only ASCII a-z are raised; Latin-1 letters above 127 are left as they are.
std::string UCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace kestrel::platform
