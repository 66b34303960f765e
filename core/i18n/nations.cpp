#include "core/i18n/nations.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/i18n/embedded.h"

namespace varnel::i18n {

namespace {

std::vector<Nation> readTable() {
  const auto file = embeddedFile("nations");
  if (!file) throw std::logic_error("The nation table was not compiled in");
  std::vector<Nation> table;
  for (const auto& pair : nlohmann::json::parse(*file)) {
    table.push_back({pair.at(0).get<std::string>(), pair.at(1).get<std::string>()});
  }
  return table;
}

// Trimmed of spaces and upper-cased, as codes are typed and stored loosely.
std::string normalised(std::string_view code) {
  const auto first = code.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  code = code.substr(first, code.find_last_not_of(" \t\r\n") - first + 1);
  std::string upper(code);
  for (char& character : upper) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  return upper;
}

}  // namespace

std::span<const Nation> nations() {
  // Read once from the compiled-in file and never changed afterwards.
  static const std::vector<Nation> table = readTable();
  return table;
}

std::string flagOf(std::string_view code) {
  const std::string wanted = normalised(code);
  const auto found = std::ranges::find(nations(), wanted, &Nation::ioc);
  if (found == nations().end()) return {};
  std::string flag;
  for (const char letter : found->iso) {
    // U+1F1E6 REGIONAL INDICATOR SYMBOL LETTER A and the 25 after it, in UTF-8.
    const auto distance = static_cast<unsigned char>(letter - 'A');
    flag += "\xF0\x9F\x87";
    flag.push_back(static_cast<char>(0xA6 + distance));
  }
  return flag;
}

std::string iocFromIso(std::string_view iso) {
  const std::string wanted = normalised(iso);
  const auto found = std::ranges::find(nations(), wanted, &Nation::iso);
  return found == nations().end() ? std::string() : found->ioc;
}

}  // namespace varnel::i18n
