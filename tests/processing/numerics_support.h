// Builders shared by the numerical-routine tests: the reference fixtures' number reader, the
// generator of their input sequences, and a pattern builder.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/state.h"

namespace kestrel::numerics_test {

// The fixtures' 64-bit linear congruential generator (see fixtures/make_fixtures.py): exact
// doubles k * 2^-53 in [0, 1).
inline std::vector<double> LcgValues(uint64_t seed, long count) {
  std::vector<double> out(static_cast<std::size_t>(count));
  uint64_t state = seed;
  for (auto& v : out) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    v = static_cast<double>(state >> 11) * 0x1p-53;
  }
  return out;
}

// Locale-independent number of a fixture word.
inline double Number(const std::string& word) {
  double v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) {
    throw std::runtime_error("not a number in fixture: " + word);
  }
  return v;
}

// The lines of a fixture under tests/processing/fixtures, comment lines dropped.
inline std::vector<std::string> FixtureLines(const std::string& name) {
  const std::string path = std::string(KESTREL_SOURCE_DIR) + "/tests/processing/fixtures/" + name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing fixture " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Sets the pattern length and step and fills a curve with f(i), i = 1..npts.
inline void SetPattern(Curve& curve, int16_t npts, const std::function<double(long)>& f,
                       float step = 0.02f) {
  S().Npts = npts;
  S().StepSize = step;
  for (long i = 1; i <= npts; ++i) curve(i) = static_cast<float>(f(i));
}

// Largest absolute difference over 1..npts from the expected function.
inline double MaxDeviation(const Curve& curve, long first, long last,
                           const std::function<double(long)>& expected) {
  double worst = 0;
  for (long i = first; i <= last; ++i) {
    const double d = std::abs(static_cast<double>(curve(i)) - expected(i));
    if (d > worst) worst = d;
  }
  return worst;
}

}  // namespace kestrel::numerics_test
