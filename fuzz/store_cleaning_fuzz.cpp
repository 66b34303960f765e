// Arbitrary bytes as texts, values and entries that the store cleans before keeping them: what
// comes out is clean (cleaning it again changes nothing) and prints as strict JSON, and a text
// that was clean comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json/bounded_json.h"
#include "host/store/text_cleaning.h"

namespace {

using namespace varnel;
using nlohmann::json;

void require(bool condition) {
  if (!condition) std::abort();
}

void checkText(std::string_view text) {
  const auto cleaned = store::cleanText(text);
  if (!cleaned) {
    require(text.find('\0') == std::string_view::npos);
    return;
  }
  require(cleaned->find('\0') == std::string::npos);
  require(!store::cleanText(*cleaned));
  (void)json(*cleaned).dump();  // strict: throws on a byte that is not UTF-8
}

void checkValue(const json& value) {
  const auto cleaned = store::cleanValue(value);
  const auto& clean = cleaned ? *cleaned : value;
  require(!store::cleanValue(clean));
  if (clean.is_object() || clean.is_array()) require(clean.size() <= value.size());
  (void)clean.dump();
}

// The input's lines as raw texts, taken in turn as member names and values of one object and as
// the elements of a list inside it, so that texts no JSON parser lets through reach the cleaning.
json rawValue(std::string_view text) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start <= text.size();) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  json value = json::object();
  json list = json::array();
  for (std::size_t place = 0; place + 1 < pieces.size(); place += 2) value[pieces[place]] = pieces[place + 1];
  for (const auto& piece : pieces) list.push_back(piece);
  value["list"] = std::move(list);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkText(text);

  const auto raw = rawValue(text);
  checkValue(raw);

  const auto parsed = bounded::parse(text);
  if (!parsed.is_discarded()) {
    require(bounded::nestsWithin(parsed, bounded::maxDepth));
    checkValue(parsed);
    const facts::LogEntry entry{.id = "d/000001", .key = std::string(text.substr(0, 40)), .value = parsed, .replaces = {}, .at = std::string(text.substr(0, 8))};
    if (const auto cleaned = store::cleanEntry(entry)) {
      require(cleaned->id == entry.id);
      require(!store::cleanEntry(*cleaned));
    }
  }
  return 0;
}
