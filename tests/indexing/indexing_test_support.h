// Small builders for the indexing tests: input files from line lists and cards, report lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "indexing/ndxfile.h"

namespace kestrel::indexing::testing {

// An input job: title, the lines as written, an empty line, then the card text as given.
inline std::string Job(const std::string& title, const std::vector<std::string>& lines,
                       const std::string& card) {
  std::string t = title + "\r\n";
  for (const auto& l : lines) t += l + "\r\n";
  t += "\r\n" + card;
  return t;
}

// The window's default card (CHOICE=3: 2theta).
inline std::string DefaultCard() {
  std::string card;
  AddControlCard(card, false);
  return card.substr(2);  // without the empty line that ends the line list
}

// A report's lines without their CR LF ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

inline bool HasLine(const std::string& text, const std::string& line) {
  for (const auto& l : Lines(text))
    if (l == line) return true;
  return false;
}

}  // namespace kestrel::indexing::testing
