// Helpers of the symmetry tests: operators written as text, whole-group expansion with centring
// and inversion, and the reference operator sets of the 230 space groups (made with gemmi).
#pragma once

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/stage1/jobblock.h"

namespace kestrel::calc::testing {

// An operator with integer rotation and the translation in 24ths, 0 <= t < 24: exact, ordered,
// so that whole groups compare as sets.
using Op24 = std::array<int, 12>;  // R11 R12 R13 R21 .. R33 T1 T2 T3
using OpSet = std::set<Op24>;

// Reads one operator written like "-x+1/2,y,x-y+1/3" (lower-case axis letters, one fraction
// per row, as the operators are printed in the tables). Test-side parser, independent of the
// card parser under test.
inline zerk::Operator ParseOp(const std::string& text) {
  zerk::Operator op;
  int row = 1;
  int sign = 1;
  std::size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (c == ',') {
      ++row;
      sign = 1;
      ++p;
    } else if (c == '+') {
      sign = 1;
      ++p;
    } else if (c == '-') {
      sign = -1;
      ++p;
    } else if (c == 'x' || c == 'y' || c == 'z') {
      op.R(row, c - 'x' + 1) = static_cast<float>(sign);
      sign = 1;
      ++p;
    } else if (c >= '0' && c <= '9') {
      const int n = c - '0';
      const int d = text[p + 2] - '0';
      op.T(row) = static_cast<float>(n) / static_cast<float>(d);
      if (sign < 0) op.T(row) = 1.0f - op.T(row);
      sign = 1;
      p += 3;
    } else {
      ++p;
    }
  }
  return op;
}

inline std::string OpText(const zerk::Operator& op) {
  std::ostringstream out;
  for (int i = 1; i <= 3; ++i) {
    if (i > 1) out << ", ";
    bool any = false;
    for (int j = 1; j <= 3; ++j) {
      const float r = op.R(i, j);
      if (r == 0.0f) continue;
      out << (r < 0 ? "-" : (any ? "+" : "")) << static_cast<char>('x' + j - 1);
      any = true;
    }
    if (op.T(i) != 0.0f) out << "+" << op.T(i);
  }
  return out.str();
}

// Exact centring vectors of a lattice letter, in 24ths.
inline std::vector<std::array<int, 3>> Centring24(char lattice) {
  switch (lattice) {
    case 'I': return {{0, 0, 0}, {12, 12, 12}};
    case 'R': return {{0, 0, 0}, {16, 8, 8}, {8, 16, 16}};
    case 'F': return {{0, 0, 0}, {12, 12, 0}, {0, 12, 12}, {12, 0, 12}};
    case 'A': return {{0, 0, 0}, {0, 12, 12}};
    case 'B': return {{0, 0, 0}, {12, 0, 12}};
    case 'C': return {{0, 0, 0}, {12, 12, 0}};
    default: return {{0, 0, 0}};
  }
}

// A translation in 24ths; false when it is no multiple of 1/24.
inline bool To24(float t, int& out) {
  const double scaled = static_cast<double>(t) * 24.0;
  const double nearest = std::nearbyint(scaled);
  if (std::fabs(scaled - nearest) > 1e-3) return false;
  out = static_cast<int>(nearest);
  out = ((out % 24) + 24) % 24;
  return true;
}

// The whole group: every operator with every centring vector and, when centric, its copy
// through the origin. `images` counts the operators made (duplicates included), so that a list
// holding one operation twice shows as images > set size.
inline OpSet Expand(const zerk::Operator* ops, int count, char lattice, bool centric, std::size_t* images = nullptr,
                    bool* exact = nullptr) {
  OpSet set;
  std::size_t made = 0;
  bool allExact = true;
  for (int n = 0; n < count; ++n) {
    for (const auto& c : Centring24(lattice)) {
      for (int s = 1; s >= (centric ? -1 : 1); s -= 2) {
        Op24 op{};
        for (int i = 1; i <= 3; ++i) {
          for (int j = 1; j <= 3; ++j) op[static_cast<std::size_t>(3 * (i - 1) + j - 1)] = s * static_cast<int>(ops[n].R(i, j));
          int t = 0;
          if (!To24(ops[n].T(i), t)) allExact = false;
          op[static_cast<std::size_t>(8 + i)] = (((s * t + c[static_cast<std::size_t>(i - 1)]) % 24) + 24) % 24;
        }
        set.insert(op);
        ++made;
      }
    }
  }
  if (images) *images = made;
  if (exact) *exact = allExact;
  return set;
}

struct ReferenceGroup {
  int number = 0;
  std::string shortSymbol;
  std::string fullSymbol;
  std::size_t count = 0;  // operators the file announces
  OpSet ops;
};

// The fixture symmetry_groups.txt (see symmetry_groups.py beside it).
inline std::vector<ReferenceGroup> ReadReferenceGroups(const std::string& path) {
  std::vector<ReferenceGroup> groups;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("group\t", 0) == 0) {
      std::istringstream fields(line);
      std::string tag, number, shortSymbol, fullSymbol, count;
      std::getline(fields, tag, '\t');
      std::getline(fields, number, '\t');
      std::getline(fields, shortSymbol, '\t');
      std::getline(fields, fullSymbol, '\t');
      std::getline(fields, count, '\t');
      ReferenceGroup g;
      g.number = std::stoi(number);
      g.shortSymbol = shortSymbol;
      g.fullSymbol = fullSymbol;
      g.count = static_cast<std::size_t>(std::stoi(count));
      groups.push_back(g);
      continue;
    }
    std::istringstream values(line);
    Op24 op{};
    for (int& v : op) values >> v;
    if (!groups.empty()) groups.back().ops.insert(op);
  }
  return groups;
}

}  // namespace kestrel::calc::testing
