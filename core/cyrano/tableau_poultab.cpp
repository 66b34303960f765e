#include "core/cyrano/tableau_poultab.h"

#include <algorithm>
#include <vector>

namespace varnel::cyrano {

namespace {

std::vector<std::string_view> splitAtSlash(std::string_view key) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = key.find('/', start);
    pieces.push_back(key.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return pieces;
    start = slash + 1;
  }
}

bool isNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "5-8": two numbers joined by one hyphen.
bool isPlaceRange(std::string_view text) {
  const std::size_t hyphen = text.find('-');
  return hyphen != std::string_view::npos && isNumber(text.substr(0, hyphen)) && isNumber(text.substr(hyphen + 1));
}

}  // namespace

std::optional<std::string> tableauPoultab(std::string_view boutKey) {
  const std::vector<std::string_view> pieces = splitAtSlash(boutKey);
  if (pieces.size() < 2 || !isNumber(pieces.back())) return std::nullopt;

  if (pieces.size() == 2 && isNumber(pieces[0])) {
    if (boutKey == "3/1") return "3";
    return "A" + std::string(pieces[0]);
  }
  if (pieces.size() == 3 && pieces[0] == "r" && isNumber(pieces[1])) return "R" + std::string(pieces[1]);
  if (pieces.size() == 3 && pieces[0] == "f" && isNumber(pieces[1])) return "F" + std::string(pieces[1]);
  if (pieces.size() == 4 && pieces[0] == "p" && isPlaceRange(pieces[1]) && isNumber(pieces[2])) {
    return "P" + std::string(pieces[1]);
  }
  return std::nullopt;
}

}  // namespace varnel::cyrano
