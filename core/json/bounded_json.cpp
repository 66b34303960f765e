#include "core/json/bounded_json.h"

#include <string>
#include <utility>
#include <vector>

namespace varnel::bounded {
namespace {

// Calls `open(depth, offset)` for each '[' or '{' outside strings, with the depth it opens
// (1 for the top value), and `close(depth, offset)` for each ']' or '}', with the depth it closes.
// A closing bracket with nothing open is left to the parser to refuse.
template <class Open, class Close>
void walkBrackets(std::string_view text, Open&& open, Close&& close) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char letter = text[at];
    if (inString) {
      if (letter == '\\') {
        ++at;  // the escaped character, whatever it is, ends nothing
      } else if (letter == '"') {
        inString = false;
      }
    } else if (letter == '"') {
      inString = true;
    } else if (letter == '[' || letter == '{') {
      open(++depth, at);
    } else if ((letter == ']' || letter == '}') && depth > 0) {
      close(depth--, at);
    }
  }
}

}  // namespace

std::size_t textDepth(std::string_view text) {
  std::size_t deepest = 0;
  walkBrackets(
      text, [&](std::size_t depth, std::size_t) { deepest = std::max(deepest, depth); },
      [](std::size_t, std::size_t) {});
  return deepest;
}

template <class Json>
Read<Json> read(std::string_view text) {
  if (textDepth(text) > maxDepth) return {Json(Json::value_t::discarded), true};
  return {Json::parse(text, nullptr, /*allow_exceptions=*/false), false};
}

template <class Json>
Json parseItems(std::string_view text, std::size_t itemDepth) {
  // The spans of the items to drop, found in one pass; an item's span ends at its closing bracket.
  std::vector<std::pair<std::size_t, std::size_t>> dropped;
  std::size_t itemStart = 0;
  bool itemTooDeep = false;
  walkBrackets(
      text,
      [&](std::size_t depth, std::size_t at) {
        if (depth == itemDepth) {
          itemStart = at;
          itemTooDeep = false;
        }
        if (depth > maxDepth) itemTooDeep = true;
      },
      [&](std::size_t depth, std::size_t at) {
        if (depth == itemDepth && itemTooDeep) dropped.emplace_back(itemStart, at + 1);
      });
  // An item left open at the end is malformed text: the parser refuses it as a whole.
  if (dropped.empty()) return read<Json>(text).value;

  std::string kept;
  kept.reserve(text.size());
  std::size_t from = 0;
  for (const auto& [start, end] : dropped) {
    kept.append(text.substr(from, start - from));
    kept.append("null");
    from = end;
  }
  kept.append(text.substr(from));
  return read<Json>(kept).value;
}

template <class Json>
bool nestsWithin(const Json& value, std::size_t depth) {
  // Each container still to look into, with the depth it opens.
  std::vector<std::pair<const Json*, std::size_t>> pending;
  if (value.is_structured()) pending.emplace_back(&value, 1);
  while (!pending.empty()) {
    const auto [container, opens] = pending.back();
    pending.pop_back();
    if (opens > depth) return false;
    for (const auto& element : *container) {
      if (element.is_structured()) pending.emplace_back(&element, opens + 1);
    }
  }
  return true;
}

template Read<nlohmann::json> read<nlohmann::json>(std::string_view);
template Read<nlohmann::ordered_json> read<nlohmann::ordered_json>(std::string_view);
template nlohmann::json parseItems<nlohmann::json>(std::string_view, std::size_t);
template nlohmann::ordered_json parseItems<nlohmann::ordered_json>(std::string_view, std::size_t);
template bool nestsWithin<nlohmann::json>(const nlohmann::json&, std::size_t);
template bool nestsWithin<nlohmann::ordered_json>(const nlohmann::ordered_json&, std::size_t);

}  // namespace varnel::bounded
